/*
 * Checks the drive lookup that the calculation fixture runs over its own drive table and index. A
 * parameterised table of requests over eight fixed entries pins the exact-or-next-larger rule.
 * Seven equal entries pin the five-candidate cap, and a seeded random table holds the indexed
 * search to referenceSearch. Every lookUp call reuses the fixture's one index, so later searches
 * in a test run against state left by earlier ones; the tests of added and changed entries depend
 * on this.
 */
#include "enginefixture.h"
#include "model/units.h"

#include <cmath>
#include <random>

namespace drelm::engine {
namespace {

using test::CalculationTest;

/// The search as two plain passes over the whole table, to hold the indexed search to.
struct ReferenceResult {
    // Numbers of the first five matching entries, in table order.
    std::vector<std::int32_t> candidates;
    // Number of the last matching entry, which can lie past the five kept; 0 when nothing matches.
    std::int32_t selected = 0;
};

// First settles the rating to look for, then collects every entry of that rating. For 6 HP at 480
// V, type 1, over the fixture's entries: no entry rates 6, 7.5 is the smallest larger rating, and
// 12 is at least 7.5. The search therefore becomes 7.5 HP and yields entry 1.
ReferenceResult referenceSearch(const model::TDriveTable& table, std::uint16_t voltage, std::int32_t type,
                                double motorHp) {
    const std::int32_t voltageClass = VoltageClassOf(voltage);
    auto matches = [&](const model::TDriveRecord& d) {
        // The entry's voltage is rounded to whole volts first. Under the default rounding mode
        // 480.5 and 479.5 both give 480, while a 460 V entry never equals the class 480 that a 460
        // V request maps to.
        return d.ApplicationType == type && std::nearbyint(static_cast<double>(d.Voltage)) == voltageClass;
    };
    // Ratings pass through two-decimal text but the requested power is not rounded, so 10.0536 HP
    // equals no 10.00 rating.
    auto rating = [](const model::TDriveRecord& d) { return model::FloatToFixed(2, d.PowerHP).toDouble(); };
    bool exact = false;
    double kept = 9999.0;
    // The scan ends at the first exact rating, and kept is then not used.
    for (int n = 1; n <= table.DriveCount() && !exact; ++n) {
        if (!matches(table[n]))
            continue;
        exact = rating(table[n]) == motorHp;
        if (!exact && rating(table[n]) > motorHp && rating(table[n]) < kept)
            kept = rating(table[n]);
    }
    // A larger rating is taken only when it is at most twice the request. For 3 HP, 6 is below
    // 7.5, so the request stays 3 HP and the second pass finds nothing.
    if (!exact && 2 * motorHp >= kept)
        motorHp = kept;
    ReferenceResult result;
    // Scans the whole table again, so the selection keeps moving to later matches after five
    // candidates are kept.
    for (int n = 1; n <= table.DriveCount(); ++n) {
        if (matches(table[n]) && rating(table[n]) == motorHp) {
            if (result.candidates.size() < 5)
                result.candidates.push_back(n);
            result.selected = n;
        }
    }
    return result;
}

// The candidate list counts from 1 up to filledCount.
std::vector<std::int32_t> candidatesOf(const DriveLookup& lookup) {
    std::vector<std::int32_t> found;
    for (int k = 1; k <= lookup.Candidates.filledCount(); ++k)
        found.push_back(lookup.Candidates.DriveIndex[k]);
    return found;
}

// Entries are numbered as the trailing comments show. 2 and 4 share 10 HP at 480 V with different
// Isc, 3 and 6 differ in voltage, and 7 and 8 differ in type.
class DriveLookupTest : public CalculationTest {
protected:
    DriveLookupTest() {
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
    // Entries change only through modify, since indexing hands out const references.
    void setDcLink(int drive) {
        drives.modify(drive, [](model::TDriveRecord& entry) { entry.DcLinkFlag = true; });
    }
};

struct SearchCase {
    std::uint16_t voltage;
    std::int32_t type;
    double hp;
    std::vector<std::int32_t> candidates;
    std::int32_t selected;
};

class DriveSearchTest : public DriveLookupTest, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(DriveSearchTest, FindsTheExactOrNextLargerRating) {
    const SearchCase& c = GetParam();
    const DriveLookup lookup = lookUp(c.voltage, c.type, c.hp);
    EXPECT_EQ(lookup.found(), c.selected != 0);
    EXPECT_EQ(candidatesOf(lookup), c.candidates);
    EXPECT_EQ(lookup.Selected, c.selected);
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

TEST_F(DriveLookupTest, KeepsTheFirstFiveMatchesAndSelectsTheLast) {
    // Emptying the table restarts the numbering, so the seven entries below are 1 to 7.
    drives.clear();
    for (int i = 1; i <= 7; ++i)
        addDrive(test::Drive("D10", 10.0f, 1, 1000.0f * static_cast<float>(i), test::Spectrum({})));
    const DriveLookup lookup = lookUp(480, 1, 10);
    EXPECT_EQ(candidatesOf(lookup), (std::vector<std::int32_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(lookup.Candidates.Key[5], 5000.0f);
    EXPECT_EQ(lookup.Candidates.Spectrum[5], drives[5].Spectrum);
    EXPECT_EQ(lookup.Selected, 7);

    // No type-1 entry rates above 500 HP, so the larger rating stays 9999, and 1000 is below it.
    const DriveLookup nothing = lookUp(480, 1, 500);
    EXPECT_FALSE(nothing.found());
    // A failed lookup leaves the first key at zero.
    EXPECT_EQ(nothing.Candidates.Key[1], 0.0f);
    EXPECT_TRUE(candidatesOf(nothing).empty());
}

TEST_F(DriveLookupTest, IndexedSearchEqualsTwoPlainPassesOverAVariedTable) {
    // A fixed seed gives the same table and requests on each run.
    std::mt19937 random(2107);
    const float ratings[] = {0.5f, 0.75f, 1,  1.5f, 2,  3,  5,  7.5f, 10,  15,
                             20,   25,    30, 40,   50, 60, 75, 100,  125, 150};
    // Half volts above and below 480 exercise the rounding in the voltage match.
    const float voltages[] = {208, 230, 240, 460, 480, 575, 600, 480.5f, 479.5f};
    drives.clear();
    for (int i = 0; i < 600; ++i) {
        addDrive(test::Drive("X", ratings[random() % std::size(ratings)],
                             static_cast<std::int32_t>(random() % 13), static_cast<float>(random() % 50000),
                             test::Spectrum({}), voltages[random() % std::size(voltages)]));
    }
    const std::uint16_t requests[] = {200, 208, 230, 235, 240, 460, 480, 481, 575, 600};
    for (int i = 0; i < 2000; ++i) {
        const std::uint16_t voltage = requests[random() % std::size(requests)];
        const auto type = static_cast<std::int32_t>(random() % 13);
        // Half the requests hit a table rating; the rest are hundredths up to 199.99 that mostly
        // fall between ratings.
        const double hp =
            (random() % 2 == 0) ? ratings[random() % std::size(ratings)] : (random() % 20000) / 100.0;
        const ReferenceResult expected = referenceSearch(drives, voltage, type, hp);
        const DriveLookup lookup = lookUp(voltage, type, hp);
        ASSERT_EQ(candidatesOf(lookup), expected.candidates)
            << voltage << " V, type " << type << ", " << hp << " HP";
        ASSERT_EQ(lookup.Selected, expected.selected);
    }
}

TEST_F(DriveLookupTest, SeesEntriesAddedAfterAnEarlierSearch) {
    // This search runs before the entry exists, so the index is built without it.
    EXPECT_FALSE(lookUp(480, 3, 10).found());
    const int added = addDrive(test::Drive("Late", 10, 3, 1000, test::Spectrum({})));
    EXPECT_EQ(lookUp(480, 3, 10).Selected, added);
}

TEST_F(DriveLookupTest, SeesAnEntryChangedAfterAnEarlierSearch) {
    // No writable entry is handed out, which a change after a later search could leave unseen.
    static_assert(std::is_const_v<std::remove_reference_t<decltype(drives[1])>>);
    EXPECT_FALSE(lookUp(480, 3, 10).found());
    // Entry 2 moves from type 1 to type 3 after a type-3 search came back empty.
    drives.modify(2, [](model::TDriveRecord& entry) { entry.ApplicationType = 3; });
    EXPECT_EQ(lookUp(480, 3, 10).Selected, 2);
}

// The system page sets its DC-link choke selector back to "No" when the drive found has one built in, but
// only for a type that names a choke.
TEST_F(DriveLookupTest, AChokeIsBuiltIntoADriveOfAChokeTypeWithOne) {
    // The lookup selects entry 7, the only 10 HP type-2 entry at 480 V.
    EXPECT_FALSE(ChokeBuiltIntoDrive(drives, lookUp(480, 2, 10), 2)); // no flag on the entry
    setDcLink(7);
    EXPECT_TRUE(ChokeBuiltIntoDrive(drives, lookUp(480, 2, 10), 2));
    setDcLink(4);
    // Entry 4 carries the flag and is selected, yet type 1 gives false.
    EXPECT_FALSE(ChokeBuiltIntoDrive(drives, lookUp(480, 1, 10), 1));  // type 1 has no choke to set back
    EXPECT_FALSE(ChokeBuiltIntoDrive(drives, lookUp(480, 2, 500), 2)); // nothing found
}

struct VoltageClassCase {
    std::int32_t volts;
    std::int32_t voltageClass;
};

// Each case pins the edge of a band: 176 to 219 give 208, 220 to 230 give 230, 231 to 265 give
// 240, 340 to 528 give 480 and 529 to 632 give 575. The values 175, 266, 339 and 633, just outside
// these bands, come back unchanged.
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

} // namespace
} // namespace drelm::engine
