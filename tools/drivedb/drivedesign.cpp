#include "drivedesign.h"

#include "model/programstate.h"
#include "model/records.h"
#include "model/units.h"

#include <array>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace drelm::drivedb {
namespace {

// The harmonics calculation divides a drive's input power by 0.95 x 0.97 to get its fundamental current;
// splitting that product into these two factors makes the drive's rated current that same current.
constexpr double InverterEfficiency = 0.97;
constexpr double InputPowerFactor = 0.95;
constexpr double SourceXOverR = 6;
// The feeder from the point of common coupling to the drive, in percent of the drive's base impedance: a
// short, generously sized cable run (a voltage drop of about 0.5 % at rated current). Less impedance would
// mean more distortion, so the default sits at the low end of real installations.
constexpr double FeederPercent = 0.5;
// Cables of drive feeders have about as much resistance as reactance.
constexpr double FeederXOverR = 1;
// Voltage unbalance of the supply, its negative sequence over its positive sequence: a typical value of
// plants, well inside the usual limits.
constexpr double SupplyUnbalance = 0.005;
constexpr double ReactorXOverR = 40;
// Energy the DC-link capacitor holds, in seconds of rated power.
constexpr double CapacitorHoldTime = 0.010;
// Dissipation factor of aluminium electrolytic capacitors at 120 Hz.
constexpr double CapacitorLossTangent = 0.1;
constexpr double DiodeDrop = 1.0;
constexpr double InverterControlLag = 0.010;
constexpr int IntegratedChokePercent = 3;
// Leakage of each phase-shifting secondary, in percent on that secondary's share of the rating.
constexpr double SecondaryLeakagePercent = 5;
// Deliberate imperfection of multi-pulse transformers: the phase-shifted secondaries deliver this much more
// voltage than the reference one, as winding tolerances do.
constexpr double SecondaryVoltageMismatch = 0.005;

/// The percentage of a choke or reactor choice: 0 none, 1 "3%", 2 "5%".
int ChoicePercent(int choice) {
    constexpr std::array<int, 3> Percent{0, 3, 5};
    return Percent.at(static_cast<std::size_t>(choice));
}

double BaseImpedance(const DriveEntrySpec& spec) {
    return spec.lineVoltage / (std::numbers::sqrt3 * RatedInputCurrent(spec.motorHp, spec.lineVoltage));
}

BridgeCircuit SixPulseBridge(const DriveEntrySpec& spec, double omega) {
    const SixPulseOptions options = SixPulseChoice(spec.applicationType, spec.integratedChoke);
    const double base = BaseImpedance(spec);
    const double reactor = options.reactorPercent / 100.0 * base;
    const double choke = options.chokePercent / 100.0 * base;
    BridgeCircuit bridge;
    bridge.seriesInductance = reactor / omega;
    bridge.seriesResistance = reactor / ReactorXOverR;
    // A choke's percentage is its reactance at the supply frequency on the drive's base impedance, as for a
    // reactor. In the DC loop it smooths the current of two phases at once, so it filters less than a
    // reactor of the same percentage, which sits in each phase.
    bridge.chokeInductance = choke / omega;
    bridge.chokeResistance = choke / ReactorXOverR;
    return bridge;
}

std::vector<BridgeCircuit> PhaseShiftedBridges(const DriveEntrySpec& spec, int count, double omega) {
    const double secondaryBase = count * BaseImpedance(spec);
    const double step = 2 * std::numbers::pi / (6.0 * count);
    std::vector<BridgeCircuit> bridges(static_cast<std::size_t>(count));
    for (int b = 0; b < count; ++b) {
        BridgeCircuit& bridge = bridges[static_cast<std::size_t>(b)];
        const int offset = b - (count - 1) / 2;
        bridge.phaseShift = offset * step;
        bridge.voltageRatio = offset == 0 ? 1.0 : 1.0 + SecondaryVoltageMismatch;
        bridge.seriesInductance = SecondaryLeakagePercent / 100 * secondaryBase / omega;
        bridge.seriesResistance = SecondaryLeakagePercent / 100 * secondaryBase / ReactorXOverR;
    }
    return bridges;
}

} // namespace

bool IsSixPulse(int applicationType) {
    return applicationType >= model::apptype::SixPulse && applicationType < model::apptype::TwelvePulse;
}

SixPulseOptions SixPulseChoice(int applicationType, bool integratedChoke) {
    const int code = applicationType - model::apptype::SixPulse;
    SixPulseOptions options{ChoicePercent(code % 3), ChoicePercent(code / 3)};
    // A drive with its own choke has no room for another in its DC link: every choke choice is that one.
    if (integratedChoke) {
        options.chokePercent = IntegratedChokePercent;
    }
    return options;
}

const char* ConfigurationName(int applicationType) {
    constexpr std::array<const char*, 11> Names{"6-pulse, no choke, no reactor",
                                                "6-pulse, 3 % DC choke",
                                                "6-pulse, 5 % DC choke",
                                                "6-pulse, 3 % AC reactor",
                                                "6-pulse, 3 % choke, 3 % reactor",
                                                "6-pulse, 5 % choke, 3 % reactor",
                                                "6-pulse, 5 % AC reactor",
                                                "6-pulse, 3 % choke, 5 % reactor",
                                                "6-pulse, 5 % choke, 5 % reactor",
                                                "12-pulse",
                                                "18-pulse"};
    return Names.at(static_cast<std::size_t>(applicationType - 1));
}

double DcLinkPower(double motorHp) {
    return model::HpToKw(motorHp) * 1000 / (model::DefaultMotorEfficiency(motorHp) * InverterEfficiency);
}

double RatedInputCurrent(double motorHp, double lineVoltage) {
    return DcLinkPower(motorHp) / (std::numbers::sqrt3 * lineVoltage * InputPowerFactor);
}

FrontEndCircuit DesignFrontEnd(const DriveEntrySpec& spec) {
    const double omega = 2 * std::numbers::pi * spec.frequency;
    FrontEndCircuit circuit;
    circuit.frequency = spec.frequency;
    circuit.lineVoltage = spec.lineVoltage;
    const double sourceImpedance = spec.lineVoltage / (std::numbers::sqrt3 * spec.shortCircuitCurrent);
    const double sourceAngle = std::atan(SourceXOverR);
    circuit.sourceInductance = sourceImpedance * std::sin(sourceAngle) / omega;
    circuit.sourceResistance = sourceImpedance * std::cos(sourceAngle);
    const double feederImpedance = FeederPercent / 100 * BaseImpedance(spec);
    const double feederAngle = std::atan(FeederXOverR);
    circuit.feederInductance = feederImpedance * std::sin(feederAngle) / omega;
    circuit.feederResistance = feederImpedance * std::cos(feederAngle);
    circuit.unbalance = SupplyUnbalance;
    if (IsSixPulse(spec.applicationType)) {
        circuit.bridges = {SixPulseBridge(spec, omega)};
    } else if (spec.applicationType == model::apptype::TwelvePulse) {
        circuit.bridges = PhaseShiftedBridges(spec, 2, omega);
    } else if (spec.applicationType == model::apptype::EighteenPulse) {
        circuit.bridges = PhaseShiftedBridges(spec, 3, omega);
    } else {
        throw std::invalid_argument("application type is not a drive");
    }
    circuit.loadPower = DcLinkPower(spec.motorHp);
    const double dcVoltage = 3 * std::numbers::sqrt2 / std::numbers::pi * spec.lineVoltage;
    circuit.capacitance = 2 * CapacitorHoldTime * circuit.loadPower / (dcVoltage * dcVoltage);
    circuit.capacitorEsr = CapacitorLossTangent / (2 * std::numbers::pi * 120 * circuit.capacitance);
    circuit.diodeDrop = DiodeDrop;
    circuit.loadTimeConstant = InverterControlLag;
    return circuit;
}

} // namespace drelm::drivedb
