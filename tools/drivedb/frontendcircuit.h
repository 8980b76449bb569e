#pragma once

#include <vector>

namespace drelm::drivedb {

/// One six-pulse diode bridge with everything that sits in its own current path.
struct BridgeCircuit {
    /// Angle by which the bridge's supply leads the source, in radians (a phase-shifting secondary).
    double phaseShift = 0;
    /// Line voltage at the bridge's supply over the source's line voltage.
    double voltageRatio = 1;
    /// Per phase, between the supply terminals and the bridge: a line reactor or a winding's leakage, in H.
    double seriesInductance = 0;
    double seriesResistance = 0;
    /// DC-link choke in the bridge's own DC path, in H (0 for none).
    double chokeInductance = 0;
    double chokeResistance = 0;
};

/// A drive's input stage on a three-phase sinusoidal source: the source impedance, one to three diode
/// bridges and the DC link with the inverter as its load.
struct FrontEndCircuit {
    double frequency = 60;
    /// Source EMF, rms line-to-line, in V.
    double lineVoltage = 480;
    /// Negative-sequence part of the source EMF, as a fraction of its positive sequence: the supply's
    /// voltage unbalance.
    double unbalance = 0;
    /// Per phase, in H and ohm; set by the short-circuit current at the point of common coupling.
    double sourceInductance = 0;
    double sourceResistance = 0;
    /// Per phase, between the point of common coupling and the drive's terminals, in H and ohm.
    double feederInductance = 0;
    double feederResistance = 0;
    std::vector<BridgeCircuit> bridges;
    double capacitance = 0;
    double capacitorEsr = 0;
    /// Forward drop of one conducting diode, in V.
    double diodeDrop = 0;
    /// Power the inverter draws from the DC link, in W.
    double loadPower = 0;
    /// Time constant with which the inverter's current follows the DC-link voltage, in s.
    double loadTimeConstant = 0;
};

} // namespace drelm::drivedb
