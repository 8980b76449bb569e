#pragma once

#include "model/onebasedarray.h"
#include "model/programoptions.h"
#include "model/records.h"
#include "model/projectdata.h"

#include <array>
#include <cstdint>
#include <QString>
#include <QStringList>
#include <vector>

namespace drelm::engine {

using model::THarmonicSpectrum;

/// PCC1 the utility transformer's secondary, PCC2 the customer transformer's; PCC3 is carried as a copy of
/// PCC2 and never shown.
inline constexpr int PccCount = 3;
template <typename T>
using PccArray = model::OneBasedArray<T, PccCount>;

/// Values of PCC1 and PCC2, with PCC3 a copy of PCC2.
template <typename T>
PccArray<T> PccValues(T pcc1, T pcc2) {
    PccArray<T> values;
    values[1] = pcc1;
    values[2] = values[3] = pcc2;
    return values;
}

/// The five spectra of each PCC of a system or of the project's total.
struct TSpectraSlot {
    PccArray<THarmonicSpectrum> CurrentAmps{};
    PccArray<THarmonicSpectrum> CurrentPercent{};
    PccArray<THarmonicSpectrum> VoltagePercent{};
    PccArray<THarmonicSpectrum> VoltageVolts{};
    /// h * CurrentPercent[h]^2, the terms of the partial weighted harmonic current.
    PccArray<THarmonicSpectrum> PwhcTerms{};
};

/// A system's values at each PCC.
struct TSystemSummary {
    PccArray<float> HarmonicAmps{};
    PccArray<float> FundamentalAmps{};
    PccArray<float> CurrentTdd{};
    PccArray<float> VoltageThd{};
    PccArray<float> IscToLoad{};
};

using model::VoltageLimitClass;
using model::VoltageLimitClassCount;
using model::VoltageLimits;
using enum model::VoltageLimitClass;

/// Working counters of the compliance tests; a verdict is compliant when its counters are 0.
struct TComplianceCounters {
    PccArray<std::int32_t> Current{};
    std::array<PccArray<std::int32_t>, VoltageLimitClassCount> Voltage{};
    PccArray<std::int32_t> Iec{};
};

/// Compliance verdicts, true = compliant.
struct TComplianceVerdicts {
    std::array<PccArray<bool>, VoltageLimitClassCount> Ieee519{};
    PccArray<bool> Iec{};
};

struct TSystemCompliance {
    TComplianceCounters Counters;
    TComplianceVerdicts Verdicts;
};

/// The pre-existing load as entered (rms current, current and voltage THD) and derived from it.
struct TPreExistingResults {
    double FundamentalAmps = 0;
    double HarmonicAmps = 0;
    double RmsAmps = 0;
    double CurrentThd = 0;
    double VoltageThd = 0;
    double Kva = 0;
    double Hp = 0;
};

struct TTransformerResults {
    float UtilityRatedAmps = 0;
    float UtilityShortCircuitAmps = 0;
    float UserRatedAmps = 0;
    float UserShortCircuitAmps = 0;
    /// Per-phase inductance of the user transformer in microhenry.
    float UserInductance = 0;
};


/// How a system's drive was found in the drive database.
enum class DriveMatch {
    /// A linear load, which has no drive.
    NotNeeded,
    /// The database has a drive for it: spectrum, catalogue number and integrated choke are the drive's.
    Found,
    /// No drive of the database matches: the spectrum is the one the project holds.
    Missing,
};

/// One system's results.
struct SystemResults {
    int Number = 0;
    /// The system as calculated: with a drive found, its spectrum (at the customer transformer's short-circuit
    /// current), catalogue number and integrated-choke flag are the drive's; otherwise the project's own.
    model::TSystemRecord Record;
    DriveMatch Drive = DriveMatch::NotNeeded;
    /// False when nothing is known of its harmonics (no drive matches and the project holds no spectrum of
    /// it) or its calculation failed: its verdicts, and the project's, cannot be given.
    bool Known = true;
    TSpectraSlot Spectra;
    TSystemSummary Summary;
    TSystemCompliance Compliance;
    /// Quantity times motor power, in the project's power unit.
    float InstalledPower = 0;
};

/// The supply as calculated: in the short-circuit current mode the kVA follow from the currents.
struct SupplyResults {
    float UtilityKva = 0;
    float UtilityVoltage = 0;
    float UtilityImpedance = 0;
    float UserKva = 0;
    float UserVoltage = 0;
    float UserImpedance = 0;
    float SourceFrequency = 0;
};

/// Every result of the project: the function of its values, the drive database and the voltage limits that
/// every window and the report show.
struct ProjectResults {
    SupplyResults Supply;
    TTransformerResults Transformers;
    /// UserVoltage / UtilityVoltage: a PCC1 current is the PCC2 current times this ratio.
    float VoltageRatio = 0;
    VoltageLimits Limits;

    /// In the tree's order.
    std::vector<SystemResults> Systems;

    /// The project's total spectra.
    TSpectraSlot Totals;
    PccArray<float> FundamentalAmps{};
    PccArray<float> HarmonicAmps{};
    PccArray<float> TotalAmps{};
    PccArray<float> CurrentTdd{};
    /// The systems' voltage distortion, and the one shown and compared: with the pre-existing load's.
    PccArray<float> SystemsVoltageThd{};
    PccArray<float> VoltageThd{};
    PccArray<float> IscToLoad{};
    model::OneBasedArray<float, 2> KFactor{};
    TComplianceCounters Counters;
    TComplianceVerdicts Verdicts;
    /// False when a system's harmonics are unknown or a step failed: no verdict can be given.
    bool VerdictsKnown = true;
    /// The IEEE 519 Isc/IL band of the project at PCC2.
    std::uint16_t Ieee519Band = 0;
    TPreExistingResults PreExisting;

    float UtilityLoadPercent = 0;
    float UserLoadPercent = 0;
    /// Installed power per converter configuration (application type code, a drive with an integrated
    /// choke counted with the choke), in the project's power unit.
    std::array<float, 21> ConverterLoadTotals{};
    /// The systems' installed power and the pre-existing load's, in the project's power unit.
    float TotalProjectPower = 0;

    /// The failures of the calculation's steps, each text once, for the user to be told.
    QStringList Errors;
    /// The first transformer problem, or empty.
    QString TransformerError;

    bool hasSystems() const noexcept { return !Systems.empty(); }
    /// The results of the system of that number, or null.
    const SystemResults* system(int number) const noexcept;
};

} // namespace drelm::engine
