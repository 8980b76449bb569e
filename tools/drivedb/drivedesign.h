#pragma once

#include "frontendcircuit.h"

namespace drelm::drivedb {

/// What one database entry describes: a drive of a rating and application type on a supply.
struct DriveEntrySpec {
    double motorHp = 0;
    double lineVoltage = 0;
    int applicationType = 0;
    double shortCircuitCurrent = 0;
    double frequency = 60;
    /// The drive has a 3 % DC-link choke of its own.
    bool integratedChoke = false;
};

/// Power the inverter draws from the DC link at rated motor power, in W.
double DcLinkPower(double motorHp);
/// Rms fundamental line current at rated motor power, the way the harmonics calculation derives it.
double RatedInputCurrent(double motorHp, double lineVoltage);
/// The drive's input stage on a source with the entry's short-circuit current.
FrontEndCircuit DesignFrontEnd(const DriveEntrySpec& spec);

} // namespace drelm::drivedb
