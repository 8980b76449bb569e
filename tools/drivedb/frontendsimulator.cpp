#include "frontendsimulator.h"

#include "conductionmode.h"
#include "harmonicanalysis.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <numeric>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace drelm::drivedb {
namespace {

constexpr double NoExcess = -std::numeric_limits<double>::infinity();
// Each settles in one or two additions; more means the diode states contradict each other.
constexpr int MaxSettleAttempts = 8;
// A steady period has a few dozen diode events; thousands mean the integration is stuck at one.
constexpr int MaxEventsPerPeriod = 5000;
// Events are located to this fraction of a period, far below anything that shows in the harmonics.
constexpr double EventTimeTolerance = 1e-10;
// The inverter takes up its load over these first periods, as a drive ramps its motor up; a DC-link choke
// could not deliver full power from a standing start without the capacitor collapsing.
constexpr int LoadRampPeriods = 4;

struct CircuitState {
    LoopVector loops{};
    double capacitorVoltage = 0;
    /// The DC-link voltage as the inverter's control sees it: the capacitor voltage through a lag.
    double loadReference = 0;
};

/// Written so that a value that is not a number never counts as unchanged.
bool Unchanged(const HarmonicMagnitudes& now, const HarmonicMagnitudes& before, double tolerance) {
    for (std::size_t k = 0; k < now.size(); ++k) {
        if (!(std::abs(now[k] - before[k]) < tolerance)) {
            return false;
        }
    }
    return true;
}

CircuitState Advanced(const CircuitState& state, const CircuitState& slope, double dt) {
    CircuitState next = state;
    for (std::size_t l = 0; l < next.loops.size(); ++l) {
        next.loops[l] += dt * slope.loops[l];
    }
    next.capacitorVoltage += dt * slope.capacitorVoltage;
    next.loadReference += dt * slope.loadReference;
    return next;
}

/// The diode that should conduct but does not, and by how much (scaled; positive means it should).
struct TurnOn {
    double excess = NoExcess;
    int bridge = 0;
    int upper = -1;
    int lower = -1;
};

struct Observation {
    TurnOn turnOn;
    /// Largest loop current below zero (scaled; positive means a conducting diode carries reverse current).
    double reverseCurrent = NoExcess;
    Vec3 sourceCurrents{};
    /// Phase voltages at the drive's terminals, behind the source and the feeder.
    Vec3 terminalVoltages{};

    double worst() const noexcept { return std::max(turnOn.excess, reverseCurrent); }
};

class SteadyStateRun final {
public:
    SteadyStateRun(const FrontEndCircuit& circuit, const SimulationSettings& settings);
    SteadyState run();

private:
    Vec3 sourceEmf(double time) const noexcept;
    double loadCurrent(double time, const CircuitState& state) const noexcept;
    CircuitState slope(double time, const CircuitState& state) const noexcept;
    CircuitState rungeKuttaStep(double time, const CircuitState& state, double dt) const noexcept;
    Observation observe(double time, const CircuitState& state) const noexcept;
    void watchBridge(int bridge, const Vec3& supply, const Vec3& currents, const Vec3& currentSlopes,
                     double dcVoltage, TurnOn& turnOn) const noexcept;
    double gridTime(long step) const noexcept;

    void start();
    /// Integrates one supply period, sampling the three line currents at every step; returns the mean
    /// capacitor voltage.
    double simulatePeriod(std::array<std::vector<double>, 3>& currents);

    void advanceTo(double target);
    double locateEvent(double dt, double excessAtEnd) const;
    void settleConduction();
    void switchTo(const ConductionPattern& pattern, const std::array<Vec3, MaxBridges>& currents);
    const ConductionMode& mode(const ConductionPattern& pattern);

    const FrontEndCircuit& circuit_;
    const SimulationSettings& settings_;
    double omega_;
    double emfAmplitude_;
    double voltageScale_;
    double currentScale_;
    std::array<Mat3, MaxBridges> supplyRotation_{};
    std::unordered_map<int, ConductionMode> modes_;
    const ConductionMode* mode_ = nullptr;
    double time_ = 0;
    CircuitState state_;
    Observation observation_;
    int eventsThisPeriod_ = 0;
    long step_ = 0;
};

SteadyStateRun::SteadyStateRun(const FrontEndCircuit& circuit, const SimulationSettings& settings)
    : circuit_(circuit), settings_(settings), omega_(2 * std::numbers::pi * circuit.frequency),
      emfAmplitude_(circuit.lineVoltage * std::numbers::sqrt2 / std::numbers::sqrt3),
      voltageScale_(circuit.lineVoltage * std::numbers::sqrt2),
      currentScale_(circuit.loadPower / circuit.lineVoltage) {
    if (circuit.bridges.empty() || circuit.bridges.size() > MaxBridges) {
        throw std::invalid_argument("a front end has one to three bridges");
    }
    for (std::size_t b = 0; b < circuit.bridges.size(); ++b) {
        supplyRotation_.at(b) = SpaceVectorRotation(circuit.bridges[b].phaseShift);
        for (Vec3& row : supplyRotation_.at(b)) {
            for (double& element : row) {
                element *= circuit.bridges[b].voltageRatio;
            }
        }
    }
}

Vec3 SteadyStateRun::sourceEmf(double time) const noexcept {
    const double angle = omega_ * time;
    constexpr double Shift = 2 * std::numbers::pi / 3;
    const double negative = circuit_.unbalance;
    return {emfAmplitude_ * (1 + negative) * std::cos(angle),
            emfAmplitude_ * (std::cos(angle - Shift) + negative * std::cos(angle + Shift)),
            emfAmplitude_ * (std::cos(angle + Shift) + negative * std::cos(angle - Shift))};
}

double SteadyStateRun::loadCurrent(double time, const CircuitState& state) const noexcept {
    const double ramp = std::min(time * circuit_.frequency / LoadRampPeriods, 1.0);
    return ramp * circuit_.loadPower / state.loadReference;
}

CircuitState SteadyStateRun::slope(double time, const CircuitState& state) const noexcept {
    const double load = loadCurrent(time, state);
    // Every loop passes two diodes and the capacitor; the ESR drop of the loop currents themselves is in
    // the mode's resistance matrix, the part the load current causes is here.
    const double sharedVoltage =
        state.capacitorVoltage + 2 * circuit_.diodeDrop - circuit_.capacitorEsr * load;
    CircuitState rate;
    rate.loops = mode_->slopes(sourceEmf(time), state.loops, sharedVoltage);
    const double charging = std::accumulate(state.loops.begin(), state.loops.end(), 0.0);
    rate.capacitorVoltage = (charging - load) / circuit_.capacitance;
    rate.loadReference = (state.capacitorVoltage - state.loadReference) / circuit_.loadTimeConstant;
    return rate;
}

CircuitState SteadyStateRun::rungeKuttaStep(double time, const CircuitState& state,
                                            double dt) const noexcept {
    const CircuitState k1 = slope(time, state);
    const CircuitState k2 = slope(time + dt / 2, Advanced(state, k1, dt / 2));
    const CircuitState k3 = slope(time + dt / 2, Advanced(state, k2, dt / 2));
    const CircuitState k4 = slope(time + dt, Advanced(state, k3, dt));
    CircuitState next = Advanced(state, k1, dt / 6);
    next = Advanced(next, k2, dt / 3);
    next = Advanced(next, k3, dt / 3);
    return Advanced(next, k4, dt / 6);
}

Observation SteadyStateRun::observe(double time, const CircuitState& state) const noexcept {
    Observation seen;
    const CircuitState rate = slope(time, state);
    seen.sourceCurrents = mode_->sourceCurrents(state.loops);
    const Vec3 sourceSlopes = mode_->sourceCurrents(rate.loops);
    const Vec3 emf = sourceEmf(time);
    const double inductance = circuit_.sourceInductance + circuit_.feederInductance;
    const double resistance = circuit_.sourceResistance + circuit_.feederResistance;
    for (std::size_t phase = 0; phase < 3; ++phase) {
        seen.terminalVoltages[phase] =
            emf[phase] - inductance * sourceSlopes[phase] - resistance * seen.sourceCurrents[phase];
    }
    const double charging = std::accumulate(state.loops.begin(), state.loops.end(), 0.0);
    const double dcVoltage =
        state.capacitorVoltage + circuit_.capacitorEsr * (charging - loadCurrent(time, state));
    for (std::size_t b = 0; b < circuit_.bridges.size(); ++b) {
        const int bridge = static_cast<int>(b);
        watchBridge(bridge, supplyRotation_[b] * seen.terminalVoltages,
                    mode_->bridgeCurrents(bridge, state.loops), mode_->bridgeCurrents(bridge, rate.loops),
                    dcVoltage, seen.turnOn);
    }
    for (int l = 0; l < mode_->loopCount(); ++l) {
        seen.reverseCurrent =
            std::max(seen.reverseCurrent, -state.loops[static_cast<std::size_t>(l)] / currentScale_);
    }
    return seen;
}

void SteadyStateRun::watchBridge(int bridge, const Vec3& supply, const Vec3& currents,
                                 const Vec3& currentSlopes, double dcVoltage, TurnOn& turnOn) const noexcept {
    const BridgeCircuit& circuit = circuit_.bridges[static_cast<std::size_t>(bridge)];
    const BridgeLegs& legs = mode_->pattern()[static_cast<std::size_t>(bridge)];
    const auto consider = [&](double excess, int upper, int lower) {
        if (excess > turnOn.excess) {
            turnOn = {excess, bridge, upper, lower};
        }
    };
    if (legs == BridgeLegs{}) {
        const auto highest =
            static_cast<int>(std::max_element(supply.begin(), supply.end()) - supply.begin());
        const auto lowest = static_cast<int>(std::min_element(supply.begin(), supply.end()) - supply.begin());
        const double drive =
            supply[static_cast<std::size_t>(highest)] - supply[static_cast<std::size_t>(lowest)];
        consider((drive - 2 * circuit_.diodeDrop - dcVoltage) / voltageScale_, highest, lowest);
        return;
    }
    // Conducting phases all sit at their rail's potential (relative to the winding's own star point).
    double upperRail = 0;
    double lowerRail = 0;
    for (std::size_t phase = 0; phase < 3; ++phase) {
        const double terminal = supply[phase] - circuit.seriesInductance * currentSlopes[phase] -
                                circuit.seriesResistance * currents[phase];
        if (legs[phase] == Leg::Upper) {
            upperRail = terminal;
        } else if (legs[phase] == Leg::Lower) {
            lowerRail = terminal;
        }
    }
    for (std::size_t phase = 0; phase < 3; ++phase) {
        if (legs[phase] == Leg::Off) {
            consider((supply[phase] - upperRail) / voltageScale_, static_cast<int>(phase), -1);
            consider((lowerRail - supply[phase]) / voltageScale_, -1, static_cast<int>(phase));
        }
    }
}

double SteadyStateRun::gridTime(long step) const noexcept {
    return static_cast<double>(step) / (circuit_.frequency * settings_.stepsPerPeriod);
}

void SteadyStateRun::advanceTo(double target) {
    while (time_ < target) {
        const double dt = target - time_;
        const CircuitState next = rungeKuttaStep(time_, state_, dt);
        const Observation atEnd = observe(target, next);
        if (atEnd.worst() <= 0) {
            time_ = target;
            state_ = next;
            observation_ = atEnd;
            return;
        }
        const double untilEvent = locateEvent(dt, atEnd.worst());
        state_ = rungeKuttaStep(time_, state_, untilEvent);
        time_ = untilEvent < dt ? time_ + untilEvent : target;
        settleConduction();
        if (++eventsThisPeriod_ > MaxEventsPerPeriod) {
            throw std::runtime_error("the diode states keep switching without progress");
        }
    }
}

// Illinois variant of regula falsi on the worst diode excess; returns a time just past the event, so that
// the diode that has to change does so when conduction is settled there.
double SteadyStateRun::locateEvent(double dt, double excessAtEnd) const {
    const double tolerance = EventTimeTolerance / circuit_.frequency;
    double before = 0;
    double excessBefore = std::min(observation_.worst(), 0.0);
    double after = dt;
    double excessAfter = excessAtEnd;
    int keptSide = 0;
    while (after - before > tolerance) {
        const double width = after - before;
        double probe = (before * excessAfter - after * excessBefore) / (excessAfter - excessBefore);
        if (!(probe > before + 0.01 * width && probe < after - 0.01 * width)) {
            probe = before + 0.5 * width;
        }
        const double excess = observe(time_ + probe, rungeKuttaStep(time_, state_, probe)).worst();
        if (excess > 0) {
            after = probe;
            excessAfter = excess;
            excessBefore *= keptSide == -1 ? 0.5 : 1.0;
            keptSide = -1;
        } else {
            before = probe;
            excessBefore = excess;
            excessAfter *= keptSide == 1 ? 0.5 : 1.0;
            keptSide = 1;
        }
    }
    return after;
}

void SteadyStateRun::settleConduction() {
    LoopVector loops = state_.loops;
    for (double& current : loops) {
        current = std::max(current, 0.0);
    }
    std::array<Vec3, MaxBridges> currents{};
    ConductionPattern pattern{};
    for (std::size_t b = 0; b < circuit_.bridges.size(); ++b) {
        currents.at(b) = mode_->bridgeCurrents(static_cast<int>(b), loops);
        BridgeLegs legs{};
        for (std::size_t phase = 0; phase < 3; ++phase) {
            const double current = currents.at(b)[phase];
            legs[phase] = current > 0 ? Leg::Upper : current < 0 ? Leg::Lower : Leg::Off;
        }
        pattern.at(b) = Normalized(legs);
    }
    for (int attempt = 0; attempt < MaxSettleAttempts; ++attempt) {
        switchTo(pattern, currents);
        observation_ = observe(time_, state_);
        const TurnOn& turnOn = observation_.turnOn;
        if (turnOn.excess <= 0) {
            return;
        }
        BridgeLegs& legs = pattern.at(static_cast<std::size_t>(turnOn.bridge));
        if (turnOn.upper >= 0) {
            legs.at(static_cast<std::size_t>(turnOn.upper)) = Leg::Upper;
        }
        if (turnOn.lower >= 0) {
            legs.at(static_cast<std::size_t>(turnOn.lower)) = Leg::Lower;
        }
    }
    throw std::runtime_error("the diode states do not settle");
}

void SteadyStateRun::switchTo(const ConductionPattern& pattern,
                              const std::array<Vec3, MaxBridges>& currents) {
    mode_ = &mode(pattern);
    state_.loops = mode_->loopCurrents(currents);
}

const ConductionMode& SteadyStateRun::mode(const ConductionPattern& pattern) {
    const int key = PatternKey(pattern);
    auto found = modes_.find(key);
    if (found == modes_.end()) {
        found = modes_.emplace(key, ConductionMode(circuit_, pattern)).first;
    }
    return found->second;
}

void SteadyStateRun::start() {
    // Just below the line voltage's crest with no current flowing, near where the DC link settles.
    state_.capacitorVoltage = 0.95 * voltageScale_;
    state_.loadReference = state_.capacitorVoltage;
    mode_ = &mode(ConductionPattern{});
    settleConduction();
}

double SteadyStateRun::simulatePeriod(std::array<std::vector<double>, 3>& currents) {
    eventsThisPeriod_ = 0;
    double dcSum = 0;
    const std::size_t samples = currents[0].size();
    for (std::size_t k = 0; k < samples; ++k) {
        for (std::size_t phase = 0; phase < 3; ++phase) {
            currents[phase][k] = observation_.sourceCurrents[phase];
        }
        dcSum += state_.capacitorVoltage;
        advanceTo(gridTime(++step_));
    }
    return dcSum / static_cast<double>(samples);
}

SteadyState SteadyStateRun::run() {
    start();
    const auto samples = static_cast<std::size_t>(settings_.stepsPerPeriod);
    std::array<std::vector<double>, 3> currents;
    currents.fill(std::vector<double>(samples));
    SteadyState result;
    HarmonicMagnitudes previous{};
    for (int period = 1; period <= settings_.maxPeriods && !result.converged; ++period) {
        result.meanDcVoltage = simulatePeriod(currents);
        // On an unbalanced supply the phases differ; the spectrum is their mean, order by order.
        result.currentPercent = {};
        result.fundamentalCurrent = 0;
        for (const std::vector<double>& current : currents) {
            const HarmonicMagnitudes amplitudes = HarmonicAmplitudes(current);
            const HarmonicMagnitudes percent = PercentOfFundamental(amplitudes);
            for (std::size_t k = 0; k < percent.size(); ++k) {
                result.currentPercent[k] += percent[k] / 3;
            }
            result.fundamentalCurrent += amplitudes[0] / std::numbers::sqrt2 / 3;
        }
        result.periods = period;
        result.converged = period > LoadRampPeriods &&
                           Unchanged(result.currentPercent, previous, settings_.harmonicTolerance);
        previous = result.currentPercent;
    }
    result.currentThd = Distortion(result.currentPercent);
    return result;
}

} // namespace

SteadyState SimulateSteadyState(const FrontEndCircuit& circuit, const SimulationSettings& settings) {
    return SteadyStateRun(circuit, settings).run();
}

} // namespace drelm::drivedb
