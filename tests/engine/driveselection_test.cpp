/*
 * Tests FindDrive and the editor refreshes built on it, over the drive table held in the shared
 * globals. FindDrive leaves its answer in shared state: the candidates in globals->DriveCandidates
 * and the selection in calc->SelectedDrive. Each check therefore reads those after the call, and a
 * failed search must clear what a successful one left behind. The search cases and the seeded
 * comparison with referenceSearch mirror those of drivelookup_test.cpp. The LookupRefreshTest
 * cases run VoltageClassChange and VoltageClassChange2 through a fake editor and read back control
 * text, visibility and enabled state.
 */
#include "engine/driveselection.h"
#include "enginefixture.h"
#include "model/units.h"

#include <cmath>
#include <random>

using namespace Qt::Literals::StringLiterals;

namespace drelm::engine {
namespace {

using test::EngineTest;
using test::FakeEditor;

/// The search as two plain passes over the whole table, to hold the indexed search to.
struct ReferenceResult {
    std::vector<std::int32_t> candidates;
    std::int32_t selected = 0;
};

// Two plain passes: settle the rating (exact, or the smallest larger one within twice the
// request), then take every entry of it. For 12 HP at 480 V, type 1, the 460 V entry's 12 HP never
// matches and 15 is the smallest larger rating. Since 24 is at least 15, the result is entry 5.
ReferenceResult referenceSearch(const model::TDriveTable& table, std::uint16_t voltage, std::int32_t type,
                                double motorHp) {
    const std::int32_t voltageClass = VoltageClassOf(voltage);
    auto matches = [&](const model::TDriveRecord& d) {
        // Rounds the entry voltage to whole volts; 480.5 and 479.5 both land on class 480 under
        // the default rounding mode.
        return d.ApplicationType == type && std::nearbyint(static_cast<double>(d.Voltage)) == voltageClass;
    };
    auto rating = [](const model::TDriveRecord& d) { return model::FloatToFixed(2, d.PowerHP).toDouble(); };
    bool exact = false;
    double kept = 9999.0;
    // Stops at the first exact rating, since no larger one is then needed.
    for (int n = 1; n <= table.DriveCount() && !exact; ++n) {
        if (!matches(table[n]))
            continue;
        exact = rating(table[n]) == motorHp;
        if (!exact && rating(table[n]) > motorHp && rating(table[n]) < kept)
            kept = rating(table[n]);
    }
    // For 10.0536 HP nothing matches exactly; 15 is the smallest larger rating and 20.1 is at
    // least 15, so 15 HP is searched.
    if (!exact && 2 * motorHp >= kept)
        motorHp = kept;
    ReferenceResult result;
    // The whole table is scanned again, so selected keeps moving to later matches after the fifth
    // candidate.
    for (int n = 1; n <= table.DriveCount(); ++n) {
        if (matches(table[n]) && rating(table[n]) == motorHp) {
            if (result.candidates.size() < 5)
                result.candidates.push_back(n);
            result.selected = n;
        }
    }
    return result;
}

// Entries are numbered 1 to 8 as the trailing comments show, each pair differing in one thing:
// voltage for 3 and 6, type for 7 and 8, Isc for the 10 HP pair 2 and 4.
class DriveSelectionTest : public EngineTest {
protected:
    DriveSelectionTest() {
        const model::THarmonicSpectrum spectrum = test::Spectrum({{5, 35.0f}});
        addDrive(test::Drive("D7.5", 7.5f, 1, 1000, spectrum));          // 1
        addDrive(test::Drive("D10a", 10.0f, 1, 1000, spectrum));         // 2
        addDrive(test::Drive("D10-230", 10.0f, 1, 1000, spectrum, 230)); // 3
        addDrive(test::Drive("D10b", 10.0f, 1, 5000, spectrum));         // 4
        addDrive(test::Drive("D15", 15.0f, 1, 1000, spectrum));          // 5
        addDrive(test::Drive("D12-460", 12.0f, 1, 1000, spectrum, 460)); // 6
        addDrive(test::Drive("D10-type2", 10.0f, 2, 1000, spectrum));    // 7
        addDrive(test::Drive("D20-type10", 20.0f, 10, 1000, spectrum));  // 8
    }
    void setDcLink(int drive) {
        globals->Drives.DriveTable.modify(drive, [](model::TDriveRecord& entry) { entry.DcLinkFlag = true; });
    }
    // Reads the shared candidate list, so it reflects only the latest FindDrive.
    std::vector<std::int32_t> candidates() const {
        std::vector<std::int32_t> found;
        for (int k = 1; k <= globals->DriveCandidates.filledCount(); ++k)
            found.push_back(globals->DriveCandidates.DriveIndex[k]);
        return found;
    }
};

struct SearchCase {
    std::uint16_t voltage;
    std::int32_t type;
    double hp;
    std::vector<std::int32_t> candidates;
    std::int32_t selected;
};

class DriveSearchTest : public DriveSelectionTest, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(DriveSearchTest, FindsTheExactOrNextLargerRating) {
    const SearchCase& c = GetParam();
    // The return value reports whether an entry was selected.
    EXPECT_EQ(FindDrive(ctx, c.voltage, 60, c.type, c.hp), c.selected != 0);
    EXPECT_EQ(candidates(), c.candidates);
    EXPECT_EQ(calc->SelectedDrive, c.selected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Ratings, DriveSearchTest, ::testing::Values(
    SearchCase{480, 1,  10.0, {2, 4}, 4},  // exact
    SearchCase{480, 1,  12.0, {5},    5},  // 15 HP: 24 is at least 15
    SearchCase{480, 1,   7.0, {1},    1},  // 7.5 HP
    SearchCase{480, 1,   6.0, {1},    1},  // 7.5 HP is within twice 6
    SearchCase{480, 1,   3.0, {},     0},  // 6 is below 7.5
    SearchCase{460, 1,  10.0, {2, 4}, 4},  // 460 V is class 480
    SearchCase{480, 1,  11.9, {5},    5},  // the 460 V entry's 12 HP is never seen
    SearchCase{208, 1,  10.0, {},     0},
    SearchCase{230, 1,  10.0, {3},    3},
    SearchCase{480, 2,  10.0, {7},    7},
    SearchCase{480, 10,  9.0, {},     0},  // 18 is below 20
    SearchCase{480, 1,  10.0536, {5}, 5})); // 7.5 kW: matches no 10 HP entry exactly
// clang-format on

TEST_F(DriveSelectionTest, KeepsTheFirstFiveMatchesAndSelectsTheLast) {
    model::TDriveTable& table = globals->Drives.DriveTable;
    table.clear();
    // Seven equal 10 HP entries, told apart by Isc from 1000 to 7000.
    for (int i = 1; i <= 7; ++i)
        addDrive(test::Drive("D10", 10.0f, 1, 1000.0f * static_cast<float>(i), test::Spectrum({})));
    EXPECT_TRUE(FindDrive(ctx, 480, 60, 1, 10));
    EXPECT_EQ(candidates(), (std::vector<std::int32_t>{1, 2, 3, 4, 5}));
    // The fifth candidate keeps entry 5's Isc as its key.
    EXPECT_EQ(globals->DriveCandidates.Key[5], 5000.0f);
    // Entry 7 is selected even though only five candidates fit.
    EXPECT_EQ(calc->SelectedDrive, 7);

    // Nothing rates above 500 HP, so this search fails right after a successful one.
    EXPECT_FALSE(FindDrive(ctx, 480, 60, 1, 500));
    // The failure resets the selection and clears the candidates that the previous search left in
    // shared state.
    EXPECT_EQ(calc->SelectedDrive, 0);
    EXPECT_EQ(globals->DriveCandidates.Key[1], 0.0f);
    EXPECT_TRUE(candidates().empty());
}

TEST_F(DriveSelectionTest, IndexedSearchEqualsTwoPlainPassesOverAVariedTable) {
    std::mt19937 random(2107);
    const float ratings[] = {0.5f, 0.75f, 1,  1.5f, 2,  3,  5,  7.5f, 10,  15,
                             20,   25,    30, 40,   50, 60, 75, 100,  125, 150};
    const float voltages[] = {208, 230, 240, 460, 480, 575, 600, 480.5f, 479.5f};
    model::TDriveTable& table = globals->Drives.DriveTable;
    table.clear();
    for (int i = 0; i < 600; ++i) {
        addDrive(test::Drive("X", ratings[random() % std::size(ratings)],
                             static_cast<std::int32_t>(random() % 13), static_cast<float>(random() % 50000),
                             test::Spectrum({}), voltages[random() % std::size(voltages)]));
    }
    // No entry has exactly 200, 235 or 481 V, so for these requests only the class can match.
    const std::uint16_t requests[] = {200, 208, 230, 235, 240, 460, 480, 481, 575, 600};
    for (int i = 0; i < 2000; ++i) {
        const std::uint16_t voltage = requests[random() % std::size(requests)];
        const auto type = static_cast<std::int32_t>(random() % 13);
        const double hp =
            (random() % 2 == 0) ? ratings[random() % std::size(ratings)] : (random() % 20000) / 100.0;
        const ReferenceResult expected = referenceSearch(table, voltage, type, hp);
        // The return value is not checked here; the shared results are compared instead.
        FindDrive(ctx, voltage, 60, type, hp);
        ASSERT_EQ(candidates(), expected.candidates) << voltage << " V, type " << type << ", " << hp << " HP";
        ASSERT_EQ(calc->SelectedDrive, expected.selected);
    }
}

TEST_F(DriveSelectionTest, SeesEntriesAddedAfterAnEarlierSearch) {
    // This search runs against a table with no type-3 entry.
    EXPECT_FALSE(FindDrive(ctx, 480, 60, 3, 10));
    const int added = addDrive(test::Drive("Late", 10, 3, 1000, test::Spectrum({})));
    EXPECT_TRUE(FindDrive(ctx, 480, 60, 3, 10));
    EXPECT_EQ(calc->SelectedDrive, added);
}

TEST_F(DriveSelectionTest, SeesAnEntryChangedAfterAnEarlierSearch) {
    // No writable entry is handed out, which a change after a later search could leave unseen.
    static_assert(std::is_const_v<std::remove_reference_t<decltype(globals->Drives.DriveTable[1])>>);
    EXPECT_FALSE(FindDrive(ctx, 480, 60, 3, 10));
    // The change goes through modify, after a type-3 search that found nothing.
    globals->Drives.DriveTable.modify(2, [](model::TDriveRecord& entry) { entry.ApplicationType = 3; });
    EXPECT_TRUE(FindDrive(ctx, 480, 60, 3, 10));
    EXPECT_EQ(calc->SelectedDrive, 2);
}

TEST_F(DriveSelectionTest, IntegratedChokeSetsTheChokeSelectorBackToNo) {
    setDcLink(7);
    editor[u"DCLINKBOX"_s].comboIndex = 1; // "3%"
    // Entry 7 is the only 10 HP type-2 entry at 480 V and carries the flag, so the selector goes
    // back to index 0.
    EXPECT_TRUE(FindDrive(ctx, 480, 60, 2, 10));
    EXPECT_EQ(editor[u"DCLINKBOX"_s].comboIndex, 0);

    setDcLink(2);
    editor[u"DCLINKBOX"_s].comboIndex = 2;
    EXPECT_TRUE(FindDrive(ctx, 480, 60, 1, 10)); // a type without a chosen choke keeps the selector
    EXPECT_EQ(editor[u"DCLINKBOX"_s].comboIndex, 2);
}

struct VoltageClassCase {
    std::int32_t volts;
    std::int32_t voltageClass;
};

class VoltageClassTest : public ::testing::TestWithParam<VoltageClassCase> {};

TEST_P(VoltageClassTest, MapsTheVoltage) {
    EXPECT_EQ(VoltageClassOf(GetParam().volts), GetParam().voltageClass);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Ranges, VoltageClassTest, ::testing::Values(
    VoltageClassCase{175, 175}, VoltageClassCase{176, 208}, VoltageClassCase{219, 208},
    VoltageClassCase{220, 230}, VoltageClassCase{230, 230}, VoltageClassCase{231, 240},
    VoltageClassCase{265, 240}, VoltageClassCase{266, 266}, VoltageClassCase{339, 339},
    VoltageClassCase{340, 480}, VoltageClassCase{528, 480}, VoltageClassCase{529, 575},
    VoltageClassCase{632, 575}, VoltageClassCase{633, 633}));
// clang-format on

class LookupRefreshTest : public DriveSelectionTest {
protected:
    // Each refresh test starts from 10.00 in A109 (the power searched), 0.50 in A112 and
    // application type 1.
    LookupRefreshTest() {
        editor[u"A109"_s].text = u"10.00"_s;
        editor[u"A112"_s].text = u"0.50"_s;
        editor.applicationType = 1;
    }
    // Looks up a fake-editor control by its Latin-1 name.
    const FakeEditor::Control& control(const char* name) { return editor[QString::fromLatin1(name)]; }
};

TEST_F(LookupRefreshTest, FoundDriveShowsItsCatalogNumber) {
    globals->Drives.DriveTable.modify(4, [](model::TDriveRecord& entry) { entry.DcLinkFlag = true; });
    VoltageClassChange(ctx);
    // Entries 2 and 4 both rate 10 HP; the refresh shows the later one.
    EXPECT_EQ(control("CatNumber").text, u"D10b"_s);
    EXPECT_FALSE(control("CatNumber").enabled);
    EXPECT_FALSE(control("NOT_FOUND").visible);
    // The label shows because the selected entry 4 has the DC-link flag.
    EXPECT_TRUE(control("DCLINK_LABEL").visible);
    EXPECT_EQ(control("A112").text, u"0.50"_s); // the plain refresh proposes no efficiency
}

TEST_F(LookupRefreshTest, MetricPowerIsSearchedInHp) {
    globals->MetricUnits = true;
    editor[u"A109"_s].text = u"7.50"_s; // 10.05 HP
    VoltageClassChange(ctx);
    // 10.05 HP matches no 10 HP entry, and 15 is within twice it, so the 15 HP entry is shown.
    EXPECT_EQ(control("CatNumber").text, u"D15"_s);
}

TEST_F(LookupRefreshTest, MissingDriveIsNotedExceptForALinearLoad) {
    // No type-1 480 V entry rates 100 HP or more, so the search fails.
    editor[u"A109"_s].text = u"100.00"_s;
    VoltageClassChange(ctx);
    EXPECT_TRUE(control("NOT_FOUND").visible);
    EXPECT_TRUE(control("CatNumber").enabled);
    EXPECT_EQ(control("CatNumber").text, QString());
    EXPECT_FALSE(control("DCLINK_LABEL").visible);

    // A linear load hides the note and keeps the catalog field disabled even when nothing is
    // found.
    editor.applicationType = model::apptype::Linear;
    VoltageClassChange(ctx);
    EXPECT_FALSE(control("NOT_FOUND").visible);
    EXPECT_FALSE(control("CatNumber").enabled);
}

TEST_F(LookupRefreshTest, DoesNothingWithoutDrivesOrAutomaticSearch) {
    // Neither call writes any text: the first because automatic search is off, the second because
    // the table is empty.
    editor[u"AutoSearch"_s].checked = false;
    VoltageClassChange2(ctx);
    globals->Drives.DriveTable.clear();
    editor[u"AutoSearch"_s].checked = true;
    VoltageClassChange2(ctx);
    EXPECT_TRUE(editor.textsWritten().empty());
}

TEST_F(LookupRefreshTest, ProposesTheDefaultEfficiencyUnlessTheUserTypedOne) {
    editor[u"A109"_s].text = u"20.00"_s;
    VoltageClassChange2(ctx);
    EXPECT_EQ(control("A112").text, u"0.94"_s); // 0.936
    // With KeepUserEfficiency set, the text from the first call stays in place at 300 HP.
    globals->KeepUserEfficiency = true;
    editor[u"A109"_s].text = u"300.00"_s;
    VoltageClassChange2(ctx);
    EXPECT_EQ(control("A112").text, u"0.94"_s);
}

// A power text, the linear-load flag, and the two-decimal efficiency text expected in A112.
struct EfficiencyCase {
    const char* power;
    bool linearLoad;
    const char* proposed;
};

class DefaultEfficiencyTest : public EngineTest, public ::testing::WithParamInterface<EfficiencyCase> {};

// The proposal rises in steps with power: 5.00 gives 0.88 but 5.01 gives 0.92, and 200.00 gives
// 0.95 but 200.50 gives 0.96. At 200.50 a linear load gets 0.88 instead.
TEST_P(DefaultEfficiencyTest, WritesTwoDecimals) {
    editor[u"A109"_s].text = QString::fromLatin1(GetParam().power);
    editor[u"LINEARLOAD"_s].checked = GetParam().linearLoad;
    UpdateDefaultEfficiency(ctx);
    EXPECT_EQ(label("A112"), QString::fromLatin1(GetParam().proposed));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Powers, DefaultEfficiencyTest, ::testing::Values(
    EfficiencyCase{"5.00",   false, "0.88"},   // 0.879
    EfficiencyCase{"5.01",   false, "0.92"},   // 0.915
    EfficiencyCase{"100.00", false, "0.94"},   // 0.945 is held just below the half
    EfficiencyCase{"200.00", false, "0.95"},
    EfficiencyCase{"200.50", false, "0.96"},
    EfficiencyCase{"200.50", true,  "0.88"})); // a linear load's power factor
// clang-format on

} // namespace
} // namespace drelm::engine
