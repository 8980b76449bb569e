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
    const double referral[] = {ratio * ratio, 1.0};
    const PccArray<float> phaseVoltage = PccValues(Store(globals.UtilityVoltage / std::numbers::sqrt3),
                                                   Store(globals.UserVoltage / std::numbers::sqrt3));
    PccArray<float> distortion{};
    for (int p = 1; p <= 2; ++p) {
        slot.VoltageVolts[p][1] = phaseVoltage[p];
        slot.VoltagePercent[p][1] = 100.0f;
        double sum = 0;
        for (int h = 2; h <= model::HarmonicCount; ++h) {
            const float volts =
                Store(Divide(slot.CurrentAmps[p][h] * omega * h * inductance * 1e-6, referral[p - 1]));
            const float percent = Store(Divide(100.0 * volts, phaseVoltage[p]));
            slot.VoltageVolts[p][h] = volts;
            slot.VoltagePercent[p][h] = percent;
            sum += static_cast<double>(percent) * percent;
        }
        distortion[p] = Store(checked::Root(sum));
    }
    // PCC3 carries PCC2's currents, so its voltages are PCC2's.
    slot.VoltageVolts[3] = slot.VoltageVolts[2];
    slot.VoltagePercent[3] = slot.VoltagePercent[2];
    distortion[3] = distortion[2];
    return distortion;
}

} // namespace drelm::engine
