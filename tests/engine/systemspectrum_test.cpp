#include "engine/checkedmath.h"
#include "enginefixture.h"
#include "support/projectbuilder.h"

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace drelm::engine {
namespace {

/// Root of the sum of squares of orders 2 to 50.
double distortionOf(const model::THarmonicSpectrum& spectrum) {
    double sum = 0;
    for (int h = 2; h <= model::HarmonicCount; ++h)
        sum += static_cast<double>(spectrum[h]) * spectrum[h];
    return std::sqrt(sum);
}

/// Entries of one 10 HP six-pulse drive measured at several supply short-circuit currents; each entry's fit
/// gives a constant current distortion, so the rescaled distortion names the fit used.
class SystemSpectrumTest : public test::CalculationTest {
protected:
    int addMeasurement(float isc, float h5, float h7, float fittedThd) {
        model::TDriveRecord drive = test::Drive("M", 10, 1, isc, test::Spectrum({{5, h5}, {7, h7}}));
        drive.IxC = fittedThd;
        return addDrive(drive);
    }
    /// The system's spectrum built from the drive search at the customer transformer's short-circuit current
    /// T.
    model::TSystemRecord builtAt(float T) {
        model::TSystemRecord built = system;
        const DriveLookup lookup = lookUp(480, built.ApplicationType, built.PowerHP);
        BuildSystemSpectrum(drives, lookup.Candidates, lookup.Selected, T, built);
        return built;
    }
    model::THarmonicSpectrum spectrumAt(float T) { return builtAt(T).Spectrum; }

    model::TSystemRecord system = test::SystemOf(1, 10, 0.9f);
};

struct Measurement {
    float isc, h5, h7, fittedThd;
};

struct BracketCase {
    const char* name;
    std::vector<Measurement> entries;
    float T;
    /// The distortion of the entry whose fit is used, and the ratio of orders 5 and 7 of the spectrum taken.
    double distortion;
    double ratio5to7;
};

class SystemSpectrumBracketTest : public SystemSpectrumTest,
                                  public ::testing::WithParamInterface<BracketCase> {};

TEST_P(SystemSpectrumBracketTest, TakesTheEntriesThatBracketTAndTheLowersFit) {
    for (const Measurement& entry : GetParam().entries)
        addMeasurement(entry.isc, entry.h5, entry.h7, entry.fittedThd);
    const model::THarmonicSpectrum spectrum = spectrumAt(GetParam().T);
    EXPECT_EQ(spectrum[1], 100.0f);
    EXPECT_NEAR(distortionOf(spectrum), GetParam().distortion, 1e-5);
    EXPECT_NEAR(spectrum[5] / spectrum[7], GetParam().ratio5to7, 1e-6);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Keys, SystemSpectrumBracketTest, ::testing::Values(
    // Between 5000 and 20000 A at 8000 A: order 5 30 + 0.2 x (15 - 30) = 27, order 7 17; then scaled to the
    // 5000 A entry's 20 %.
    BracketCase{"Between",      {{1000, 40, 30, 10}, {5000, 30, 20, 20}, {20000, 15, 5, 30}},  8000, 20, 27.0 / 17.0},
    BracketCase{"OnAKey",       {{5000, 30, 20, 20}, {20000, 15, 5, 30}},                      5000, 20, 1.5},
    // Below every key the lowest entry, above every key the highest, each scaled by its own fit.
    BracketCase{"BelowEveryKey", {{5000, 30, 20, 20}, {20000, 15, 5, 30}},                     2000, 20, 1.5},
    BracketCase{"AboveEveryKey", {{1000, 40, 30, 10}, {20000, 15, 5, 30}, {5000, 30, 20, 20}}, 30000, 30, 3.0}),
    [](const auto& testCase) { return std::string(testCase.param.name); });
// clang-format on

TEST_F(SystemSpectrumTest, SingleCandidateIsCopiedUnscaledWithItsCatalogNumberAndChoke) {
    const int drive = addMeasurement(1000, 40, 30, 10);
    drives.modify(drive, [](model::TDriveRecord& entry) { entry.DcLinkFlag = true; });
    const model::TSystemRecord built = builtAt(31377);
    EXPECT_EQ(built.Spectrum, drives[drive].Spectrum);
    EXPECT_EQ(built.CatalogNumber, u"M"_s);
    EXPECT_TRUE(built.DcLinkFlag);
}

TEST_F(SystemSpectrumTest, FittedDistortionIsLimitedToZeroAndOneHundred) {
    addMeasurement(1000, 40, 30, -3);
    addMeasurement(5000, 30, 20, -3);
    const model::THarmonicSpectrum none = spectrumAt(2000);
    EXPECT_EQ(none[5], 0.0f);
    EXPECT_EQ(none[7], 0.0f);
    EXPECT_EQ(none[1], 100.0f);

    drives.modify(1, [](model::TDriveRecord& entry) { entry.IxC = 140; });
    EXPECT_NEAR(distortionOf(spectrumAt(1000)), 100.0, 1e-4);
}

// The fit 1e-8 T^2 - 1e-3 T + 40 of a drive measured from 1000 to 50000 A is evaluated at T inside that
// span and at the nearest key outside it, where the unlimited quadratic would turn and climb to 100 %.
TEST_F(SystemSpectrumTest, QuadraticFitIsEvaluatedAtTWithinTheKeySpan) {
    for (const float key : {1000.0f, 50000.0f}) {
        drives.modify(addMeasurement(key, 40, 30, 0), [](model::TDriveRecord& fitted) {
            fitted.IxA = 1e-8f;
            fitted.IxB = -1e-3f;
            fitted.IxC = 40;
        });
    }
    struct Case {
        float T;
        double distortion;
    };
    const Case cases[] = {
        {10000, 31.0},  // 1e-8 x 10000^2 - 1e-3 x 10000 + 40
        {1000, 39.01},  // the smallest key itself
        {1, 39.01},     // below the smallest key: the fit at 1000 A
        {50000, 15.0},  // the largest key itself
        {60000, 15.0},  // above the largest key: the fit at 50000 A (unlimited 16 %)
        {150000, 15.0}, // unlimited 115 %, limited to 100 %
    };
    for (const Case& c : cases)
        EXPECT_NEAR(distortionOf(spectrumAt(c.T)), c.distortion, 1e-3) << c.T;
}

TEST_F(SystemSpectrumTest, KeysAllAboveTheLimitGiveNoSpectrum) {
    addMeasurement(2.0e9f, 40, 30, 10);
    addMeasurement(3.0e9f, 30, 20, 20);
    const model::TSystemRecord built = builtAt(31377);
    EXPECT_EQ(built.Spectrum, model::THarmonicSpectrum{});
    EXPECT_EQ(built.CatalogNumber, u"M"_s);
}

TEST_F(SystemSpectrumTest, ALinearLoadOrNoMatchGivesNoSpectrumAndKeepsTheRecordsCatalogNumber) {
    addMeasurement(1000, 40, 30, 10);
    system.CatalogNumber = u"Typed"_s;
    system.PowerHP = 500; // no 500 HP entry
    const model::TSystemRecord unmatched = builtAt(31377);
    EXPECT_EQ(unmatched.Spectrum, model::THarmonicSpectrum{});
    EXPECT_EQ(unmatched.CatalogNumber, u"Typed"_s);

    system.PowerHP = 10;
    const DriveLookup lookup = lookUp(480, 1, 10);
    model::TSystemRecord linear = test::SystemOf(model::apptype::Linear, 10, 0.9f);
    BuildSystemSpectrum(drives, lookup.Candidates, lookup.Selected, 31377, linear);
    EXPECT_EQ(linear.Spectrum, model::THarmonicSpectrum{});
    EXPECT_TRUE(linear.CatalogNumber.isEmpty());
}

// A drive without harmonics has nothing to rescale: the build stops with the copied spectrum, and the
// calculation goes on with it without telling the user of a failure.
TEST_F(SystemSpectrumTest, RescalingNoHarmonicsFailsWithTheCopiedSpectrumAndTheCalculationGoesOn) {
    addMeasurement(1000, 0, 0, 10);
    addMeasurement(5000, 0, 0, 10);
    const DriveLookup lookup = lookUp(480, 1, 10);
    model::TSystemRecord built = system;
    EXPECT_THROW(BuildSystemSpectrum(drives, lookup.Candidates, lookup.Selected, 1000, built),
                 CalculationFailure);
    EXPECT_EQ(built.Spectrum, test::Spectrum({}));
    EXPECT_EQ(built.CatalogNumber, u"M"_s);

    const ProjectResults results = calculate(test::ProjectOf({system}));
    EXPECT_TRUE(results.Errors.isEmpty());
    ASSERT_EQ(results.Systems.size(), 1u);
    EXPECT_EQ(results.Systems[0].Record.Spectrum, test::Spectrum({}));
    EXPECT_EQ(results.Systems[0].Summary.HarmonicAmps[2], 0.0f);
}

} // namespace
} // namespace drelm::engine
