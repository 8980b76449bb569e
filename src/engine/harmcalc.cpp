#include "harmcalc.h"

namespace drelm::engine {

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
