#pragma once

#include "frontendcircuit.h"

namespace drelm::drivedb {

/// The supply frequency of every database entry, in Hz.
inline constexpr int SupplyFrequency = 60;

/// What one database entry describes: a drive of a rating and application type on a supply.
struct DriveEntrySpec {
    double motorHp = 0;
    double lineVoltage = 0;
    int applicationType = 0;
    double shortCircuitCurrent = 0;
    /// The drive has a 3 % DC-link choke of its own.
    bool integratedChoke = false;
    double frequency = SupplyFrequency;
};

/// Application types 1 to 9: one bridge with a choice of DC-link choke and line reactor.
bool IsSixPulse(int applicationType);

/// What sits in a six-pulse drive's current path, in percent of its base impedance.
struct SixPulseOptions {
    int chokePercent = 0;
    int reactorPercent = 0;
};
/// The choke and reactor of a six-pulse type; a drive with its own choke has that one whatever the choice.
SixPulseOptions SixPulseChoice(int applicationType, bool integratedChoke);

/// The drive configuration of an application type in words, e.g. "6-pulse, 3 % DC choke".
const char* ConfigurationName(int applicationType);

/// Power the inverter draws from the DC link at rated motor power, in W.
double DcLinkPower(double motorHp);
/// Rms fundamental line current at rated motor power, the way the harmonics calculation derives it.
double RatedInputCurrent(double motorHp, double lineVoltage);
/// The drive's input stage on a source with the entry's short-circuit current.
FrontEndCircuit DesignFrontEnd(const DriveEntrySpec& spec);

} // namespace drelm::drivedb
