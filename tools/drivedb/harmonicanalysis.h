#pragma once

#include "frontendsimulator.h"

#include <span>

namespace drelm::drivedb {

/// Amplitudes of the orders 1..50 of one period given by uniformly spaced samples.
HarmonicMagnitudes HarmonicAmplitudes(std::span<const double> period);
/// The amplitudes in percent of the fundamental (order 1 becomes 100).
HarmonicMagnitudes PercentOfFundamental(const HarmonicMagnitudes& amplitudes);
/// Root of the sum of squares of orders 2..50 of a spectrum in percent.
double Distortion(const HarmonicMagnitudes& percent);

} // namespace drelm::drivedb
