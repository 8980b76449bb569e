#pragma once

#include "frontendcircuit.h"

#include <array>

namespace drelm::drivedb {

inline constexpr int HarmonicOrders = 50;

/// Magnitudes of the harmonic orders 1..50; element 0 is order 1.
using HarmonicMagnitudes = std::array<double, HarmonicOrders>;

/// One supply period of the periodic steady state.
struct SteadyState {
    /// Line current in percent of its fundamental, the mean of the three phases order by order.
    HarmonicMagnitudes currentPercent{};
    /// Distortion over orders 2..50, in percent of the fundamental.
    double currentThd = 0;
    /// Rms fundamental of the line current, in A (the mean of the three phases).
    double fundamentalCurrent = 0;
    double meanDcVoltage = 0;
    int periods = 0;
    bool converged = false;
};

struct SimulationSettings {
    /// Integration steps per supply period; also the number of samples the Fourier analysis uses.
    int stepsPerPeriod = 2048;
    int maxPeriods = 600;
    /// Steady state: no harmonic of the line current moves by more than this (percent points) from one
    /// period to the next.
    double harmonicTolerance = 2e-5;
};

/// Runs the circuit from rest (no current, the capacitor just below the line voltage's crest, the load
/// ramping up) until its line current repeats from period to period.
SteadyState SimulateSteadyState(const FrontEndCircuit& circuit, const SimulationSettings& settings = {});

} // namespace drelm::drivedb
