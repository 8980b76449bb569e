#pragma once

#include <cfloat>
#include <cmath>
#include <stdexcept>

namespace drelm::engine {

/// An arithmetic failure inside a calculation step: a division by zero, an invalid operation (0/0, the root
/// of a negative number) or an overflow of single-precision storage. Each guarded calculation catches it and
/// reports its own error code; nothing not finite is ever stored or shown.
class CalculationFailure final : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Arithmetic that fails where a trapping floating-point unit would, checked explicitly at each step so that
/// the optimiser cannot move a failure past a store.
namespace checked {

inline double Finite(double value) {
    if (!std::isfinite(value))
        throw CalculationFailure("Floating point overflow");
    return value;
}

inline double Divide(double numerator, double denominator) {
    if (denominator == 0.0)
        throw CalculationFailure(numerator == 0.0 ? "Invalid floating point operation"
                                                  : "Floating point division by zero");
    return Finite(numerator / denominator);
}

inline double Root(double value) {
    if (!(value >= 0.0))
        throw CalculationFailure("Invalid floating point operation");
    return std::sqrt(value);
}

/// Rounds a result to the single precision in which every result is kept.
inline float Store(double value) {
    if (!(std::fabs(value) <= static_cast<double>(FLT_MAX)))
        throw CalculationFailure("Floating point overflow");
    return static_cast<float>(value);
}

} // namespace checked
} // namespace drelm::engine
