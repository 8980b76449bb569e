#include "model/pcc1rule.h"
#include "model/programoptions.h"
#include "model/project.h"

#include <gtest/gtest.h>

namespace drelm::model {
namespace {

/// An open project with a utility transformer of its own, PCC1 specified.
class Pcc1RuleTest : public ::testing::Test {
protected:
    Pcc1RuleTest() {
        setPcc1(true);
        ProjectData data = NewProjectData(false);
        data.Record.UtilityKva = 25000;
        data.Record.UtilityVoltage = 4160;
        data.Record.UtilityImpedance = 6.5f;
        data.Record.UtilityIsc = 20000;
        project.open(data, QStringLiteral("/tmp/mill.DRELMProj"));
    }
    void setPcc1(bool enabled) {
        TProgramOptions options = settings.options();
        options.Pcc1Enabled = enabled;
        settings.setOptions(options);
    }
    bool hasDefaultUtilityTransformer() const {
        const TProjectRecord defaults = NewProjectData(false).Record;
        const TProjectRecord& record = project.record();
        return record.UtilityKva == defaults.UtilityKva && record.UtilityVoltage == defaults.UtilityVoltage &&
               record.UtilityImpedance == defaults.UtilityImpedance &&
               record.UtilityIsc == defaults.UtilityIsc;
    }

    ProgramSettings settings;
    Project project;
    Pcc1Rule rule{settings, project};
};

TEST_F(Pcc1RuleTest, SwitchingPcc1OffGivesTheDefaultUtilityTransformer) {
    setPcc1(false);
    EXPECT_TRUE(hasDefaultUtilityTransformer());
    EXPECT_TRUE(project.isModified());
    // The customer transformer is the project's own.
    EXPECT_EQ(project.record().UserKva, 1500.0f);
}

TEST_F(Pcc1RuleTest, OnlyTheSwitchChangesTheProject) {
    setPcc1(true); // already on
    TProgramOptions options = settings.options();
    options.Limits.General = 4;
    settings.setOptions(options);
    EXPECT_FALSE(hasDefaultUtilityTransformer());

    setPcc1(false);
    ProjectData data = project.data();
    data.Record.UtilityKva = 25000;
    project.open(data, QStringLiteral("/tmp/mill.DRELMProj")); // opened while PCC1 is off
    setPcc1(false);
    options = settings.options();
    options.Limits.General = 6;
    settings.setOptions(options);
    EXPECT_EQ(project.record().UtilityKva, 25000.0f);
    EXPECT_FALSE(project.isModified());
    setPcc1(true);
    EXPECT_EQ(project.record().UtilityKva, 25000.0f);
}

TEST_F(Pcc1RuleTest, NoProjectOpenNothingChanges) {
    project.close();
    setPcc1(false);
    EXPECT_FALSE(hasDefaultUtilityTransformer());
    EXPECT_FALSE(project.isModified());
}

} // namespace
} // namespace drelm::model
