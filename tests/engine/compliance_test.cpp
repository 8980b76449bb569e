/*
 * Tests the compliance engine's band lookup, limit tables, percent rounding and the
 * RunComplianceTests pass that fills counters and verdicts. Parameterised suites fix the expected
 * band and IEC limits at chosen ratios. The table tests check harmonic limits by order and band.
 * The rounding tests compare RoundedPercent with a two-decimal fixed conversion. The fixture
 * copies one set of inputs to every PCC and calls RunComplianceTests; each test changes fields and
 * calls run() again, so later runs see earlier changes.
 */
#include "engine/compliance.h"
#include "enginefixture.h"
#include "model/units.h"

#include <cmath>
#include <limits>
#include <random>

namespace drelm::engine {
namespace {

// A ratio, the band Ieee519BandOf should give for it, and the TDD limit of that band.
struct BandCase {
    float ratio;
    std::uint16_t band;
    float tddLimit;
};

class Ieee519BandTest : public ::testing::TestWithParam<BandCase> {};

// The cases show lower bounds are inclusive (20.0 is band 3, 19.99 band 2), and negative or NaN
// ratios land in band 6 with the highest ratios.
TEST_P(Ieee519BandTest, LowerBoundBelongsToTheBand) {
    EXPECT_EQ(Ieee519BandOf(GetParam().ratio), GetParam().band);
    EXPECT_EQ(Ieee519TddLimit(Ieee519BandOf(GetParam().ratio)), GetParam().tddLimit);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Bounds, Ieee519BandTest, ::testing::Values(
    BandCase{0.0f,     2,  5.0f},
    BandCase{19.99f,   2,  5.0f},
    BandCase{20.0f,    3,  8.0f},
    BandCase{49.99f,   3,  8.0f},
    BandCase{50.0f,    4, 12.0f},
    BandCase{100.0f,   5, 15.0f},
    BandCase{999.9f,   5, 15.0f},
    BandCase{1000.0f,  6, 20.0f},
    BandCase{-0.5f,    6, 20.0f},
    BandCase{std::numeric_limits<float>::quiet_NaN(), 6, 20.0f}));
// clang-format on

TEST(Ieee519HarmonicLimits, FollowTheStandardsTablePerOrder) {
    EXPECT_EQ(Ieee519HarmonicLimit(1, 2), 100.0f);
    EXPECT_EQ(Ieee519HarmonicLimit(5, 6), 15.0f);
    EXPECT_EQ(Ieee519HarmonicLimit(11, 2), 2.0f);
    EXPECT_EQ(Ieee519HarmonicLimit(12, 3), 0.88f);
    EXPECT_EQ(Ieee519HarmonicLimit(35, 6), 1.4f);
    EXPECT_EQ(Ieee519HarmonicLimit(36, 2), 0.08f);
    EXPECT_EQ(Ieee519HarmonicLimit(50, 6), 0.35f);
    // Column 0 of each row holds the order itself, so row h-1 is order h.
    for (int h = 1; h <= 50; ++h)
        EXPECT_EQ(Ieee519HarmonicLimits[static_cast<std::size_t>(h - 1)][0], static_cast<float>(h));
}

TEST(Ieee519HarmonicLimits, EvenOrderIsAQuarterOfItsRangesOddLimitRoundedHalfUp) {
    for (int h = 2; h <= 50; h += 2) {
        const int odd = h == 2 ? 3 : h - 1; // the odd order of the same range
        for (std::uint16_t band = 2; band <= 6; ++band) {
            // In hundredths of a percent, so that 0.175 is the exact half it stands for.
            const long oddHundredths = std::lround(Ieee519HarmonicLimit(odd, band) * 100.0);
            // Adding 50 before dividing by 100 rounds the quarter half up: an odd limit of 0.7 is
            // 70 hundredths, (1750 + 50) / 100 = 18, so 0.18.
            const long quarter = (oddHundredths * 25 + 50) / 100;
            EXPECT_EQ(Ieee519HarmonicLimit(h, band), static_cast<float>(quarter / 100.0))
                << "order " << h << ", band " << band;
        }
    }
}

// A ratio with the six IEC limits expected for it.
struct IecCase {
    float ratio;
    std::array<float, IecQuantityCount> limits; // THC, PWHC, I5, I7, I11, I13
};

class IecLimitsTest : public ::testing::TestWithParam<IecCase> {};

// Ratio -1 expects column 0 and 350 expects column 5, while ratios 0 to 349.9 expect values on a
// line rather than table columns.
TEST_P(IecLimitsTest, TableEndsOutsideTheStraightLineBetween) {
    const std::array<float, IecQuantityCount> limits = IecLimitsOf(GetParam().ratio);
    for (std::size_t q = 0; q < IecQuantityCount; ++q)
        EXPECT_FLOAT_EQ(limits[q], GetParam().limits[q]) << "quantity " << q;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Ratios, IecLimitsTest, ::testing::Values(
    IecCase{-1.0f,  {13.0f,   22.0f,   10.7f,   7.2f,   3.1f,   2.0f}},     // column 0
    IecCase{0.0f,   { 9.0f,   20.0f,    8.0f,   5.0f,   2.0f,   1.2f}},     // the line at 0
    IecCase{33.0f,  {12.63f,  22.31f,  10.97f,  6.98f,  3.32f,  2.025f}},   // the line, not column 1
    IecCase{349.9f, {47.489f, 44.493f, 39.491f, 25.994f, 15.996f, 9.9475f}},
    IecCase{350.0f, {48.0f,   45.0f,   40.0f,  25.0f,  15.0f,  10.0f}}));   // column 5
// clang-format on

TEST(RoundedPercent, RoundsHalfAwayFromZeroToTwoDecimals) {
    EXPECT_EQ(RoundedPercent(0.884f), 0.88f);
    EXPECT_EQ(RoundedPercent(0.886f), 0.89f);
    // 0.875 and -0.125 are exact in float, so these cases hit a true half and show it goes away
    // from zero.
    EXPECT_EQ(RoundedPercent(0.875f), 0.88f);
    EXPECT_EQ(RoundedPercent(-0.125f), -0.13f);
    EXPECT_EQ(RoundedPercent(100.0f), 100.0f);
}

TEST(RoundedPercent, EqualsTheTwoDecimalTextReadBack) {
    // A fixed seed makes every run check the same values.
    std::mt19937 random(519);
    std::uniform_real_distribution<float> magnitude(0.0f, 200.0f);
    for (int i = 0; i < 20000; ++i) {
        // Every third value sits on a half of the last decimal, where the rounding direction shows.
        const float value = i % 3 == 0 ? static_cast<float>(i / 3) / 200.0f : magnitude(random);
        // The reference rounds through the model's two-decimal fixed type and back.
        EXPECT_EQ(RoundedPercent(value), model::FloatToFixed(2, value).toFloat()) << value;
    }
}

/// One PCC's inputs repeated at all three PCCs.
class ComplianceTestsTest : public ::testing::Test {
protected:
    // Each PCC gets pointers to the fixture's spectra, so edits to percent or pwhcTerms show in
    // the next run.
    void run() {
        for (int p = 1; p <= PccCount; ++p) {
            ieee519[p] = {&percent, tdd, vthd, ratio};
            iec[p] = {&percent, &pwhcTerms, thc, ratio};
        }
        RunComplianceTests(limits, ieee519, iec, counters, verdicts);
    }
    // Reads the verdict of class c at PCC index 2.
    bool ieee519Compliant(VoltageLimitClass c) const { return verdicts.Ieee519[c][2]; }

    VoltageLimits limits;
    model::THarmonicSpectrum percent = test::Spectrum({});
    model::THarmonicSpectrum pwhcTerms{};
    float tdd = 0;
    float vthd = 0;
    float thc = 0;
    float ratio = 30; // band 3, IEC limits on the line
    PccArray<TIeee519Inputs> ieee519{};
    PccArray<TIecInputs> iec{};
    TComplianceCounters counters;
    TComplianceVerdicts verdicts;
};

TEST_F(ComplianceTestsTest, AnOrderCountsOnlyWhenItsRoundedPercentExceedsItsLimit) {
    percent[12] = 0.884f; // limit 0.88 in band 3
    run();
    // 0.884 rounds to 0.88, which equals the limit and is not counted; 0.886 rounds to 0.89 and
    // is.
    EXPECT_EQ(counters.Current[2], 0);
    EXPECT_TRUE(ieee519Compliant(General));

    percent[12] = 0.886f;
    run();
    EXPECT_EQ(counters.Current[2], 1);
    EXPECT_FALSE(ieee519Compliant(Special));
    EXPECT_FALSE(ieee519Compliant(General));
    EXPECT_FALSE(ieee519Compliant(Dedicated));
}

TEST_F(ComplianceTestsTest, TddFailsOnlyAboveTheBandsLimit) {
    tdd = 8.0f; // band 3 limit
    run();
    EXPECT_TRUE(ieee519Compliant(Dedicated));
    tdd = 8.01f;
    run();
    EXPECT_FALSE(ieee519Compliant(Dedicated));
    // Every PCC has the same inputs, so their counters match.
    EXPECT_EQ(counters.Current[3], counters.Current[2]);
}

TEST_F(ComplianceTestsTest, VoltageDistortionAgainstEachClassLimit) {
    vthd = 4.0f; // default limits 3, 5 and 10 %
    run();
    // 4 % is above Special's 3 % but within General's 5 % and Dedicated's 10 %; at exactly 5 %
    // General still passes.
    EXPECT_FALSE(ieee519Compliant(Special));
    EXPECT_TRUE(ieee519Compliant(General));
    EXPECT_TRUE(ieee519Compliant(Dedicated));
    vthd = 5.0f;
    run();
    EXPECT_TRUE(ieee519Compliant(General));
}

TEST_F(ComplianceTestsTest, IecCountsEachQuantityAboveItsLimit) {
    // At Rsce 30: THC 12.3, PWHC 22.1, I5 10.7, I7 6.8, I11 3.2, I13 1.95.
    thc = 12.3f;
    percent[5] = 10.7f;
    pwhcTerms[13] = 1000.0f; // outside orders 14 to 40
    pwhcTerms[41] = 1000.0f;
    run();
    // A THC and I5 equal to their limits count nothing, and PWHC terms outside 14 to 40 are
    // ignored.
    EXPECT_EQ(counters.Iec[1], 0);
    EXPECT_TRUE(verdicts.Iec[1]);

    // THC 12.31 > 12.3, I13 1.96 > 1.95 and PWHC 22.36 > 22.1 give three counts, while I5 stays at
    // its limit.
    thc = 12.31f;
    percent[13] = 1.96f;
    pwhcTerms[14] = 300.0f;
    pwhcTerms[40] = 200.0f; // sqrt(500) = 22.36
    run();
    EXPECT_EQ(counters.Iec[3], 3);
    EXPECT_FALSE(verdicts.Iec[3]);
}

} // namespace
} // namespace drelm::engine
