#pragma once

#include "driveindex.h"
#include "model/onebasedarray.h"
#include "model/programoptions.h"
#include "model/records.h"
#include "standardtables.h"

#include <array>
#include <cstdint>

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

/// The five spectra of each PCC for one slot: the system last calculated, or the project total.
struct TSpectraSlot {
    PccArray<THarmonicSpectrum> CurrentAmps{};
    PccArray<THarmonicSpectrum> CurrentPercent{};
    PccArray<THarmonicSpectrum> VoltagePercent{};
    PccArray<THarmonicSpectrum> VoltageVolts{};
    /// h * CurrentPercent[h]^2, the terms of the partial weighted harmonic current.
    PccArray<THarmonicSpectrum> PwhcTerms{};
};

struct TSystemSpectra {
    TSpectraSlot System;
    TSpectraSlot Project;
};

/// Per-PCC values of the system last calculated.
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

/// Every result the harmonics engine leaves for the rest of the program, rewritten by each calculation.
/// One instance lives beside the project state for the whole run.
struct HarmCalc {
    TSystemSpectra SystemSpectra;
    /// K-factor of the project-total current at PCC1 and PCC2.
    model::OneBasedArray<float, 2> PccKFactor{};
    TSystemSummary SystemSummary;

    PccArray<float> PccFundamentalAmps{};
    PccArray<float> PccHarmonicAmps{};
    PccArray<float> PccTotalAmps{};
    PccArray<float> PccCurrentTdd{};
    PccArray<float> PccVoltageThd{};
    PccArray<float> PccIscToLoad{};
    TComplianceCounters ProjectCounters;
    TComplianceVerdicts ComplianceFlags;
    TPreExistingResults PreExistingResults;

    TTransformerResults TransformerResults;
    float UtilityLoadPercent = 0;
    float UserLoadPercent = 0;
    /// UserVoltage / UtilityVoltage: a PCC1 current is the PCC2 current times this ratio.
    float VoltageRatio = 0;

    /// A program option; Program Setup replaces the defaults with the stored values.
    VoltageLimits Limits;
    TSystemCompliance SystemCompliance;

    /// Entry number of the last entry matched by the latest drive search, 0 when it matched nothing.
    std::int32_t SelectedDrive = 0;
    DriveIndex DriveSearchIndex;
};

/// Clears the system slot of every spectrum.
void ResetSystemResults(HarmCalc& calc) noexcept;
/// Clears the summary of the system last calculated.
void ResetResultScalars(HarmCalc& calc) noexcept;
/// Clears the project-total spectra, values, counters and verdicts (not PccTotalAmps, which the project
/// calculation sets afresh).
void ResetProjectTotals(HarmCalc& calc) noexcept;

} // namespace drelm::engine
