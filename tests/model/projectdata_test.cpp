/*
 * Tests the data types and free functions behind a project: fixed-length texts that cut what they
 * are given, the default caption of a system, the grouping of application types into categories,
 * the defaults of a new project, the mapping of a voltage to its class, and the test for a
 * pre-existing load. The last tests follow ArrangedAsOpened, which turns data as read from a file
 * into the project that opens. It groups the systems by category while keeping their file order
 * and numbers, replaces the user voltage by its class, and keeps the pre-existing load only for
 * project type 1. readFrom builds that input the way the file reader numbers it.
 */
#include "model/parameterlists.h"
#include "model/projectdata.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace drelm::model {
namespace {

// An empty name leaves the identification empty, so the system's caption falls back to its number.
TSystemRecord systemOfType(std::int32_t type, const char* name = "") {
    TSystemRecord record;
    record.ApplicationType = type;
    record.SystemIdentification = QString::fromLatin1(name);
    return record;
}

// State holds two characters, AreaCode three and a system identification 45; a longer text keeps
// only its start, with no error.
TEST(FixedText, CutsLongerTextsSilently) {
    TProjectRecord record;
    record.State = u"Texas"_s;
    record.AreaCode = u"5551"_s;
    EXPECT_EQ(record.State.text(), u"Te"_s);
    EXPECT_EQ(record.AreaCode.text(), u"555"_s);
    TSystemRecord system;
    system.SystemIdentification = QString(60, u'x');
    EXPECT_EQ(system.SystemIdentification.text().size(), 45);
    // A character beyond the basic plane takes two units; it is never cut in half.
    const QString clef = QStringLiteral(u"\U0001D11E");
    system.SystemIdentification = QString(44, u'x') + clef;
    // 44 units plus a two-unit character would make 46, one over the limit, so the whole character
    // is dropped, leaving 44.
    EXPECT_EQ(system.SystemIdentification.text(), QString(44, u'x'));
    system.SystemIdentification = QString(43, u'x') + clef + clef;
    // 43 units plus one clef make 45 and fit; the second clef would reach 47, so it is dropped.
    EXPECT_EQ(system.SystemIdentification.text(), QString(43, u'x') + clef);
}

// With no identification the caption is the number padded with zeros to three digits, so 7 shows
// as 007 and 1234 keeps all four digits; a non-empty identification replaces the caption entirely.
TEST(SystemCaption, IsTheNameOrTheNumberWithThreeDigits) {
    EXPECT_EQ(SystemCaption({7, systemOfType(1)}), u"Load System: 007"_s);
    EXPECT_EQ(SystemCaption({250, systemOfType(1)}), u"Load System: 250"_s);
    EXPECT_EQ(SystemCaption({1234, systemOfType(1)}), u"Load System: 1234"_s);
    EXPECT_EQ(SystemCaption({3, systemOfType(1, "Fans")}), u"Fans"_s);
}

// Category 0 is the linear load, 1 every type from SixPulse up to but not including TwelvePulse, 2
// the twelve-pulse drive and 3 the eighteen-pulse drive; 12 and -1 belong to none and give -1.
TEST(SystemCategory, GroupsTheApplicationTypes) {
    EXPECT_EQ(SystemCategory(apptype::Linear), 0);
    for (std::int32_t type = apptype::SixPulse; type < apptype::TwelvePulse; ++type)
        EXPECT_EQ(SystemCategory(type), 1) << type;
    EXPECT_EQ(SystemCategory(apptype::TwelvePulse), 2);
    EXPECT_EQ(SystemCategory(apptype::EighteenPulse), 3);
    EXPECT_EQ(SystemCategory(12), -1);
    EXPECT_EQ(SystemCategory(-1), -1);
}

// A new project is of type 1 with the given unit choice and the listed supply defaults, and holds
// no systems, notes, name or pre-existing load.
TEST(NewProjectData, HasTheListsDefaultsAndNoLoad) {
    const ProjectData project = NewProjectData(true);
    EXPECT_TRUE(project.MetricUnits);
    EXPECT_TRUE(project.Systems.empty());
    EXPECT_TRUE(project.Notes.isEmpty());
    EXPECT_EQ(project.Record.ProjectType, 1);
    EXPECT_EQ(project.Record.TransformerSpecMode, 0);
    EXPECT_EQ(project.Record.UtilityKva, 50000.0f);
    EXPECT_EQ(project.Record.UserVoltage, 480.0f);
    EXPECT_EQ(project.Record.UserImpedance, 5.75f);
    EXPECT_EQ(project.Record.SourceFrequency, 60.0f);
    EXPECT_FALSE(PreExistingSystemDefined(project.Record));
    EXPECT_TRUE(project.Record.ProjectName.isEmpty());
}

// A voltage and the class VoltageClassVoltage must give for it.
struct VoltageCase {
    float voltage;
    float voltageClass;
};

class VoltageClassVoltageTest : public ::testing::TestWithParam<VoltageCase> {};

// The table checks the ends of each range: 176 to just under 220 gives 208, 220 and 230 give 230,
// 240 and 265 give 240, and 175, 235, 266 and 600 give 480.
TEST_P(VoltageClassVoltageTest, IsOneTheSelectorOffers) {
    EXPECT_EQ(VoltageClassVoltage(GetParam().voltage), GetParam().voltageClass);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Ranges, VoltageClassVoltageTest, ::testing::Values(
    VoltageCase{175, 480}, VoltageCase{176, 208}, VoltageCase{219.9f, 208}, VoltageCase{220, 230},
    VoltageCase{230, 230}, VoltageCase{235, 480},  // between the classes
    VoltageCase{240, 240}, VoltageCase{265, 240}, VoltageCase{266, 480}, VoltageCase{600, 480}));
// clang-format on

struct PreExistingCase {
    // The three pre-existing load values, and whether the load counts as defined.
    float vthd, ithd, irms;
    bool defined;
};

class PreExistingSystemDefinedTest : public ::testing::TestWithParam<PreExistingCase> {};

TEST_P(PreExistingSystemDefinedTest, CountsValuesThatRoundAwayFromZero) {
    TProjectRecord record;
    record.ExistingVthd = GetParam().vthd;
    record.ExistingIthd = GetParam().ithd;
    record.ExistingIrms = GetParam().irms;
    EXPECT_EQ(PreExistingSystemDefined(record), GetParam().defined);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Values, PreExistingSystemDefinedTest, ::testing::Values(
    //             vthd  ithd  irms  defined
    PreExistingCase{0.4f, 0.5f, 0.0f, false},  // 0.5 rounds to the even 0
    PreExistingCase{0.6f, 0.0f, 0.0f, true},
    PreExistingCase{0.0f, 0.0f, 1.5f, true},
    PreExistingCase{0.0f, 0.0f, -0.6f, true}));
// clang-format on

/// A project as a file gives it: numbered in the file's order, of the type and voltage given.
ProjectData readFrom(std::int32_t projectType, float userVoltage, const std::vector<TSystemRecord>& systems) {
    // Starts from new-project defaults and sets a nonzero pre-existing load, so a test can see
    // whether ArrangedAsOpened keeps or clears it.
    ProjectData read = NewProjectData(false);
    read.Record.ProjectType = projectType;
    read.Record.UserVoltage = userVoltage;
    read.Record.ExistingVthd = 2.5f;
    read.Record.ExistingIthd = 12;
    read.Record.ExistingIrms = 150;
    // Numbers run from 1 in the given order, as the reader assigns them.
    int number = 0;
    for (const TSystemRecord& system : systems)
        read.Systems.push_back({++number, system});
    return read;
}

// The tree groups the systems by category and keeps the file's order within each; each system keeps the
// number of its place in the file, which its default caption shows.
TEST(ArrangedAsOpened, GroupsTheSystemsByCategoryKeepingTheirFileNumbers) {
    // The result puts the two type 0 systems first, then types 1 and 4, then the two of type 10,
    // then type 11, each group in file order: c(3), f(6), b(2), e(5), a(1), g(7), d(4).
    const ProjectData opened = ArrangedAsOpened(
        readFrom(1, 480,
                 {systemOfType(10, "a"), systemOfType(1, "b"), systemOfType(0, "c"), systemOfType(11, "d"),
                  systemOfType(4, "e"), systemOfType(0, "f"), systemOfType(10, "g")}));
    std::vector<std::pair<int, QString>> order;
    for (const ProjectSystem& system : opened.Systems)
        order.emplace_back(system.Number, system.Record.SystemIdentification.text());
    const std::vector<std::pair<int, QString>> expected{{3, u"c"_s}, {6, u"f"_s}, {2, u"b"_s}, {5, u"e"_s},
                                                        {1, u"a"_s}, {7, u"g"_s}, {4, u"d"_s}};
    EXPECT_EQ(order, expected);
}

TEST(ArrangedAsOpened, TakesTheVoltageAsItsClassAndKeepsAProjectsPreExistingLoad) {
    // 235 lies between the classes and becomes 480, and 220 becomes 230, as VoltageClassVoltage
    // maps them; project type 1 keeps the ithd of 12 and irms of 150 that readFrom set.
    const ProjectData opened = ArrangedAsOpened(readFrom(1, 235, {}));
    EXPECT_EQ(opened.Record.UserVoltage, 480.0f);
    EXPECT_EQ(opened.Record.ExistingIthd, 12.0f);
    EXPECT_EQ(opened.Record.ExistingIrms, 150.0f);
    EXPECT_TRUE(PreExistingSystemDefined(opened.Record));
    EXPECT_EQ(ArrangedAsOpened(readFrom(1, 220, {})).Record.UserVoltage, 230.0f);
}

// Only a project of type 1 has a pre-existing load; a file of another type, or of none, opens with none and
// becomes a project of type 1.
TEST(ArrangedAsOpened, AFileOfAnotherTypeHasNoPreExistingLoad) {
    // Types 0 and -1 both become 1, and their pre-existing values are replaced by the new-project
    // defaults.
    for (const std::int32_t type : {0, -1}) {
        SCOPED_TRACE(type);
        const ProjectData opened = ArrangedAsOpened(readFrom(type, 480, {}));
        EXPECT_EQ(opened.Record.ProjectType, 1);
        EXPECT_FALSE(PreExistingSystemDefined(opened.Record));
        const TProjectRecord defaults = NewProjectData(false).Record;
        EXPECT_EQ(opened.Record.ExistingVthd, defaults.ExistingVthd);
        EXPECT_EQ(opened.Record.ExistingIthd, defaults.ExistingIthd);
        EXPECT_EQ(opened.Record.ExistingIrms, defaults.ExistingIrms);
    }
}

} // namespace
} // namespace drelm::model
