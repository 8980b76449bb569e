#include "harmcalc.h"

namespace drelm::engine {

float HarmCalc::VoltageLimit(VoltageLimitClass limitClass) const noexcept {
    switch (limitClass) {
    case Special:
        return VoltageLimitSpecial;
    case General:
        return VoltageLimitGeneral;
    default:
        return VoltageLimitDedicated;
    }
}

void ResetSystemResults(HarmCalc& calc) noexcept {
    calc.SystemSpectra.System = TSpectraSlot{};
}

void ResetResultScalars(HarmCalc& calc) noexcept {
    calc.SystemSummary = TSystemSummary{};
}

void ResetProjectTotals(HarmCalc& calc) noexcept {
    calc.SystemSpectra.Project = TSpectraSlot{};
    calc.PccFundamentalAmps = {};
    calc.PccHarmonicAmps = {};
    calc.PccCurrentTdd = {};
    calc.PccVoltageThd = {};
    calc.PccIscToLoad = {};
    calc.ProjectCounters = TComplianceCounters{};
    calc.ComplianceFlags = TComplianceVerdicts{};
}

} // namespace drelm::engine
