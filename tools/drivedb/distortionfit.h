#pragma once

#include <span>

namespace drelm::drivedb {

/// A distortion as a quadratic of the supply's short-circuit current T (A): a T^2 + b T + c, in percent.
struct QuadraticFit {
    double a = 0;
    double b = 0;
    double c = 0;

    double operator()(double isc) const noexcept { return (a * isc + b) * isc + c; }
};

struct FitPoint {
    double isc = 0;
    double value = 0;
};

/// Which way a distortion goes as the source gets stiffer.
enum class Trend { Rising, Falling };

/// Least-squares quadratic through the points, constrained to follow the trend without turning back over
/// [low, high], to stay non-negative there and never to fall below a point. A drive's distortion changes
/// steeply at weak sources and levels off at stiff ones, a shape no quadratic in the current follows: a free
/// fit swings far outside what the physics allows between and beyond the points. The constraints keep the
/// fit plausible over the whole range and let it err only towards more distortion.
QuadraticFit FitConstrainedQuadratic(std::span<const FitPoint> points, Trend trend, double low, double high);

} // namespace drelm::drivedb
