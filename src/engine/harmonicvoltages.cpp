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
    for (int p = 1; p <= 2; ++p) {
        slot.VoltageVolts[p][1] = phaseVoltage[p];
        slot.VoltagePercent[p][1] = 100.0f;
        for (int h = 2; h <= model::HarmonicCount; ++h) {
            slot.VoltageVolts[p][h] =
                Store(Divide(slot.CurrentAmps[p][h] * omega * h * inductance * 1e-6, referral[p - 1]));
            slot.VoltagePercent[p][h] = Store(Divide(100.0 * slot.VoltageVolts[p][h], phaseVoltage[p]));
        }
    }
    // The voltage ratio cancels in the percents, so PCC1 takes PCC2's: computed apart they would differ in
    // the last bits of single precision, and their distortion labels with them.
    slot.VoltagePercent[1] = slot.VoltagePercent[2];
    // PCC3 carries PCC2's currents, so its voltages are PCC2's.
    slot.VoltageVolts[3] = slot.VoltageVolts[2];
    slot.VoltagePercent[3] = slot.VoltagePercent[2];
    double sum = 0;
    for (int h = 2; h <= model::HarmonicCount; ++h)
        sum += static_cast<double>(slot.VoltagePercent[2][h]) * slot.VoltagePercent[2][h];
    const float distortion = Store(checked::Root(sum));
    return PccValues(distortion, distortion);
}

} // namespace drelm::engine
