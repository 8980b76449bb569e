#include "compliance.h"

#include "checkedmath.h"

#include <cmath>

namespace drelm::engine {

namespace {

constexpr int FirstPwhcOrder = 14;
constexpr int LastPwhcOrder = 40;

std::int32_t ieee519CurrentExceedances(std::uint16_t band, const TIeee519Inputs& inputs) {
    std::int32_t count = 0;
    for (int h = 1; h <= model::HarmonicCount; ++h) {
        if (RoundedPercent((*inputs.CurrentPercent)[h]) > Ieee519HarmonicLimit(h, band))
            ++count;
    }
    if (inputs.CurrentTdd > Ieee519TddLimit(band))
        ++count;
    return count;
}

/// The partial weighted harmonic current, its terms summed in single precision.
double partialWeightedHarmonicCurrent(const THarmonicSpectrum& terms) {
    float sum = 0;
    for (int h = FirstPwhcOrder; h <= LastPwhcOrder; ++h)
        sum = checked::Store(static_cast<double>(sum) + static_cast<double>(terms[h]));
    return checked::Root(sum);
}

std::int32_t iecExceedances(const std::array<float, IecQuantityCount>& limits, const TIecInputs& inputs) {
    const THarmonicSpectrum& percent = *inputs.CurrentPercent;
    const double values[IecQuantityCount] = {inputs.Thc,  partialWeightedHarmonicCurrent(*inputs.PwhcTerms),
                                             percent[5],  percent[7],
                                             percent[11], percent[13]};
    std::int32_t count = 0;
    for (int q = 0; q < IecQuantityCount; ++q) {
        if (values[q] > limits[static_cast<std::size_t>(q)])
            ++count;
    }
    return count;
}

} // namespace

std::uint16_t Ieee519BandOf(float Ratio) noexcept {
    for (int k = 1; k < Ieee519BandBoundCount; ++k) {
        if (Ieee519TddLimits[static_cast<std::size_t>(k - 1)] <= Ratio &&
            Ratio < Ieee519TddLimits[static_cast<std::size_t>(k)])
            return static_cast<std::uint16_t>(k + 1);
    }
    return LastIeee519Band;
}

std::array<float, IecQuantityCount> IecLimitsOf(float Ratio) {
    const auto& axis = IecLimitTable[0];
    std::array<float, IecQuantityCount> limits{};
    for (std::size_t q = 0; q < IecQuantityCount; ++q) {
        const auto& row = IecLimitTable[q + 1];
        if (Ratio < axis.front())
            limits[q] = row.front();
        else if (Ratio >= axis.back())
            limits[q] = row.back();
        else
            limits[q] = checked::Store(static_cast<double>(IecLimitFit[q].a) * Ratio + IecLimitFit[q].b);
    }
    return limits;
}

float RoundedPercent(float percent) noexcept {
    // A float has 24 significant bits, so times 100 it is exact in a double and the half is seen exactly.
    const double scaled = std::fabs(static_cast<double>(percent)) * 100.0;
    double whole = std::floor(scaled);
    if (scaled - whole >= 0.5)
        whole += 1.0;
    return static_cast<float>(std::copysign(whole / 100.0, static_cast<double>(percent)));
}

void RunComplianceTests(const VoltageLimits& limits, const PccArray<TIeee519Inputs>& ieee519,
                        const PccArray<TIecInputs>& iec, TComplianceCounters& counters,
                        TComplianceVerdicts& verdicts) {
    for (int p = 1; p <= 2; ++p)
        counters.Current[p] = ieee519CurrentExceedances(Ieee519BandOf(ieee519[p].IscToLoad), ieee519[p]);
    counters.Current[3] = counters.Current[2];
    for (int c = 0; c < VoltageLimitClassCount; ++c) {
        const auto limitClass = static_cast<VoltageLimitClass>(c);
        for (int p = 1; p <= PccCount; ++p) {
            counters.Voltage[limitClass][p] = ieee519[p].VoltageThd > limits.of(limitClass) ? 1 : 0;
            verdicts.Ieee519[limitClass][p] =
                counters.Voltage[limitClass][p] <= 0 && counters.Current[p] <= 0;
        }
    }
    for (int p = 1; p <= PccCount; ++p) {
        counters.Iec[p] = iecExceedances(IecLimitsOf(iec[p].Ratio), iec[p]);
        verdicts.Iec[p] = counters.Iec[p] <= 0;
    }
}

} // namespace drelm::engine
