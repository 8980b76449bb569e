#include "harmonicanalysis.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <vector>

namespace drelm::drivedb {
namespace {

// One period of 10 sin(wt) + 3 sin(5wt + 0.4) + 1.5 cos(49wt): the analysis returns the amplitudes whatever
// their phase, up to the highest order it reports.
TEST(HarmonicAnalysisTest, RecoversAmplitudesOfASampledPeriod) {
    constexpr int Samples = 512;
    std::vector<double> period(Samples);
    for (int k = 0; k < Samples; ++k) {
        const double angle = 2 * std::numbers::pi * k / Samples;
        period[static_cast<std::size_t>(k)] =
            10 * std::sin(angle) + 3 * std::sin(5 * angle + 0.4) + 1.5 * std::cos(49 * angle);
    }
    const HarmonicMagnitudes amplitudes = HarmonicAmplitudes(period);
    EXPECT_NEAR(amplitudes[0], 10, 1e-9);
    EXPECT_NEAR(amplitudes[4], 3, 1e-9);
    EXPECT_NEAR(amplitudes[48], 1.5, 1e-9);
    EXPECT_NEAR(amplitudes[6], 0, 1e-9);

    const HarmonicMagnitudes percent = PercentOfFundamental(amplitudes);
    EXPECT_DOUBLE_EQ(percent[0], 100);
    // sqrt(30^2 + 15^2) = 33.541 %
    EXPECT_NEAR(Distortion(percent), std::hypot(30.0, 15.0), 1e-8);
}

} // namespace
} // namespace drelm::drivedb
