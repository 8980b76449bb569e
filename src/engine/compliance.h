#pragma once

#include "projectresults.h"
#include "standardtables.h"

namespace drelm::engine {

/// The IEEE 519 Isc/IL band of the ratio.
std::uint16_t Ieee519BandOf(float Ratio) noexcept;

/// The six IEC 61000-3-12 limits for a short-circuit ratio.
std::array<float, IecQuantityCount> IecLimitsOf(float Ratio);

/// A percentage rounded half away from zero to two decimals, as its two-decimal text reads back.
float RoundedPercent(float percent) noexcept;

/// What the IEEE 519 tests of one PCC compare.
struct TIeee519Inputs {
    const THarmonicSpectrum* CurrentPercent = nullptr;
    float CurrentTdd = 0;
    float VoltageThd = 0;
    float IscToLoad = 0;
};

/// What the IEC 61000-3-12 test of one PCC compares.
struct TIecInputs {
    /// The individual orders 5, 7, 11 and 13 in %.
    const THarmonicSpectrum* CurrentPercent = nullptr;
    /// h * percent^2; orders 14 to 40 make the partial weighted harmonic current.
    const THarmonicSpectrum* PwhcTerms = nullptr;
    float Thc = 0;
    float Ratio = 0;
};

/// The IEEE 519 current test of PCC1 and PCC2 (PCC3 takes PCC2's outcome: an order above its limit or a
/// TDD above the band's limit fails it), the voltage tests, the nine IEEE 519 verdicts, then PCC by PCC
/// the IEC test and verdict.
void RunComplianceTests(const VoltageLimits& limits, const PccArray<TIeee519Inputs>& ieee519,
                        const PccArray<TIecInputs>& iec, TComplianceCounters& counters,
                        TComplianceVerdicts& verdicts);

} // namespace drelm::engine
