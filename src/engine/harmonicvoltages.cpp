#include "harmonicvoltages.h"

#include "checkedmath.h"

#include <numbers>

namespace drelm::engine {

using checked::Divide;
using checked::Store;

PccArray<float> FillHarmonicVoltages(const model::ProjectGlobals& globals, const HarmCalc& calc,
                                     TSpectraSlot& slot) {
    const double ratio = calc.VoltageRatio;
    const double omega = 2.0 * std::numbers::pi * globals.SourceFrequency;
    const double inductance = calc.TransformerResults.UserInductance;
    const PccArray<double> referral = PccValues(ratio * ratio, 1.0);
    const PccArray<float> phaseVoltage = PccValues(Store(globals.UtilityVoltage / std::numbers::sqrt3),
                                                   Store(globals.UserVoltage / std::numbers::sqrt3));
    PccArray<float> distortion{};
    for (int p = 1; p <= PccCount; ++p) {
        slot.VoltageVolts[p][1] = phaseVoltage[p];
        slot.VoltagePercent[p][1] = 100.0f;
        double sum = 0;
        for (int h = 2; h <= model::HarmonicCount; ++h) {
            const float volts =
                Store(Divide(slot.CurrentAmps[p][h] * omega * h * inductance * 1e-6, referral[p]));
            const float percent = Store(Divide(100.0 * volts, phaseVoltage[p]));
            slot.VoltageVolts[p][h] = volts;
            slot.VoltagePercent[p][h] = percent;
            sum += static_cast<double>(percent) * percent;
        }
        distortion[p] = Store(checked::Root(sum));
    }
    return distortion;
}

} // namespace drelm::engine
