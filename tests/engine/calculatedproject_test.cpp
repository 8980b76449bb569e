/*
 * Checks that CalculatedProject keeps its results in step with the project and the program
 * settings, emitting calculated once per change that affects a result. The fixture counts those
 * signals and gives the drive table one six-pulse drive, "S6-20", so that a matching system finds
 * it. Value changes, a new voltage limit, and opening or starting a project each recalculate;
 * texts, notes and other options do not.
 */
#include "engine/calculatedproject.h"
#include "enginefixture.h"
#include "model/programoptions.h"
#include "model/project.h"

using namespace Qt::Literals::StringLiterals;

namespace drelm::engine {
namespace {

/// The open project's results over a drive database of one six-pulse drive, counting the announcements.
class CalculatedProjectTest : public ::testing::Test {
protected:
    // startNew runs before the signal is connected, so whatever it triggers is not counted and
    // each test starts at zero.
    CalculatedProjectTest() {
        drives.append(test::Drive("S6-20", 20, 1, 30000, test::Spectrum({{5, 35}, {7, 20}})));
        project.startNew(false);
        QObject::connect(&calculated, &CalculatedProject::calculated, [this] { ++announced; });
    }

    model::TDriveTable drives;
    model::Project project;
    model::ProgramSettings settings;
    // Members are built in declaration order, so the project, drive table and settings exist
    // before calculated is built from them.
    CalculatedProject calculated{project, drives, settings};
    int announced = 0;
};

TEST_F(CalculatedProjectTest, EveryChangeOfAValueCalculatesTheProjectAgain) {
    const int number = project.addSystem(test::SystemOf(1, 20, 0.93f, 2));
    EXPECT_EQ(announced, 1);
    ASSERT_NE(calculated.results().system(number), nullptr);
    EXPECT_EQ(calculated.results().system(number)->Record.CatalogNumber, u"S6-20"_s);

    project.setValue(model::Project::Value::UserKva, 2000);
    EXPECT_EQ(announced, 2);
    DriveIndex index;
    // The expected results come from a direct calculation over a fresh drive index, with the same
    // limits the settings hold.
    const ProjectResults expected =
        CalculateProject(project.data(), {drives, index}, settings.options().Limits);
    EXPECT_EQ(calculated.results().Transformers.UserRatedAmps, expected.Transformers.UserRatedAmps);
    EXPECT_EQ(calculated.results().UserLoadPercent, expected.UserLoadPercent);

    project.removeSystem(number);
    EXPECT_EQ(announced, 3);
    EXPECT_FALSE(calculated.results().hasSystems());
}

TEST_F(CalculatedProjectTest, TextsAndNotesTakeNoPartInAnyResult) {
    project.setText(model::Project::Text::ProjectName, u"Mill"_s);
    project.setNotes(u"A note"_s);
    EXPECT_EQ(announced, 0);
}

TEST_F(CalculatedProjectTest, NewVoltageLimitsCalculateTheVerdictsAgainOtherOptionsDoNot) {
    model::TProgramOptions options = settings.options();
    // Flipping a display option changes no result, so nothing is announced; changing
    // Limits.General does, and the new limit shows up in the results.
    options.ShowTransformerLoad = !options.ShowTransformerLoad;
    settings.setOptions(options);
    EXPECT_EQ(announced, 0);
    options.Limits.General = 4;
    settings.setOptions(options);
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(calculated.results().Limits.General, 4.0f);
}

TEST_F(CalculatedProjectTest, ANewOrOpenedProjectIsCalculatedWhole) {
    model::ProjectData data = model::NewProjectData(true);
    data.Systems.push_back({7, test::SystemOf(model::apptype::Linear, 10, 0.9f)});
    project.open(data, u"/tmp/mill.DRELMProj"_s);
    EXPECT_EQ(announced, 1);
    ASSERT_NE(calculated.results().system(7), nullptr);
    project.startNew(false);
    EXPECT_EQ(announced, 2);
    EXPECT_FALSE(calculated.results().hasSystems());
}

} // namespace
} // namespace drelm::engine
