#include "distortionfit.h"

#include <gtest/gtest.h>
#include <vector>

namespace drelm::drivedb {
namespace {

constexpr double Low = 100;
constexpr double High = 100000;

// Points that a rising quadratic passes through exactly are reproduced: the constraints are not in the way.
TEST(DistortionFitTest, ReproducesAQuadraticThatMeetsTheConstraints) {
    const auto exact = [](double t) { return -1e-9 * t * t + 3e-4 * t + 20; }; // vertex at 150 kA
    std::vector<FitPoint> points;
    for (const double t : {1000.0, 5000.0, 30000.0, 100000.0}) {
        points.push_back({t, exact(t)});
    }
    const QuadraticFit fit = FitConstrainedQuadratic(points, Trend::Rising, Low, High);
    for (const double t : {100.0, 20000.0, 70000.0}) {
        EXPECT_NEAR(fit(t), exact(t), 1e-6) << t;
    }
}

struct ShapeCase {
    const char* name;
    Trend trend;
    std::vector<FitPoint> points;
};

class DistortionFitShapeTest : public ::testing::TestWithParam<ShapeCase> {};

// A drive's distortion changes steeply at weak sources and levels off at stiff ones; the free quadratic
// through such points turns back inside the range. The fit must never turn back, never go negative and
// never fall below a simulated point.
TEST_P(DistortionFitShapeTest, StaysMonotoneNonNegativeAndAboveEveryPoint) {
    const ShapeCase& shape = GetParam();
    const QuadraticFit fit = FitConstrainedQuadratic(shape.points, shape.trend, Low, High);
    double previous = fit(Low);
    for (double t = Low; t <= High; t *= 1.05) {
        const double value = fit(t);
        EXPECT_GE(value, 0) << t;
        if (shape.trend == Trend::Rising) {
            EXPECT_GE(value, previous - 1e-9) << t;
        } else {
            EXPECT_LE(value, previous + 1e-9) << t;
        }
        previous = value;
    }
    for (const FitPoint& point : shape.points) {
        EXPECT_GE(fit(point.isc), point.value - 1e-6) << point.isc;
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(SimulatedShapes, DistortionFitShapeTest, ::testing::Values(
    ShapeCase{"CurrentOfASmallDrive",  Trend::Rising,  {{100, 27.6}, {1000, 36.0}, {10000, 38.2}, {100000, 38.7}}},
    ShapeCase{"CurrentOfALargeDrive",  Trend::Rising,  {{5080, 23.3}, {13700, 29.8}, {37000, 33.8}, {100000, 36.2}}},
    ShapeCase{"CurrentThatPeaks",      Trend::Rising,  {{100, 32.4}, {1000, 99.4}, {10000, 139.3}, {100000, 120.1}}},
    ShapeCase{"VoltageOfASmallDrive",  Trend::Falling, {{100, 10.8}, {1000, 3.5}, {10000, 0.7}, {100000, 0.06}}}),
    [](const ::testing::TestParamInfo<ShapeCase>& shapeCase) { return std::string(shapeCase.param.name); });
// clang-format on

} // namespace
} // namespace drelm::drivedb
