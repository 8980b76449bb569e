#pragma once

#include "enginecontext.h"

#include <array>
#include <QString>

namespace drelm::engine {

/// The labels of one value at PCC1, PCC2 and PCC3.
using PccLabels = std::array<ControlName, PccCount>;

/// Gap in pixels between a value label and its unit label.
inline constexpr int UnitGap = 8;

/// "Yes" for a compliant verdict, "No" otherwise.
QString VerdictText(bool compliant);
/// "kW" with metric units, else "HP".
QString PowerUnitText(const model::ProjectGlobals& globals);

/// The result labels of one page: five values and four verdicts, each at PCC1, PCC2 and PCC3.
struct TResultLabels {
    PccLabels IscToLoad;
    PccLabels CurrentTdd;
    PccLabels VoltageThd;
    PccLabels FundamentalAmps;
    PccLabels HarmonicAmps;
    std::array<PccLabels, VoltageLimitClassCount> Ieee519;
    PccLabels Iec;
};

/// Isc/IL, current distortion, voltage distortion, fundamental and harmonic current, with one decimal.
void ShowSummaryLabels(EngineContext& ctx, const TResultLabels& labels, const TSystemSummary& values);
/// The IEEE 519 special, general and dedicated verdicts, then the IEC verdicts.
void ShowVerdictLabels(EngineContext& ctx, const TResultLabels& labels, const TComplianceVerdicts& verdicts);

/// The transformer data, frequency and load of system n on the system page's contribution diagram.
void Show_System_Contribution(EngineContext& ctx, int n);
/// The transformer data, installed power and transformer loads of the project on step 5 and the system page.
void Show_Project_Summary(EngineContext& ctx);

} // namespace drelm::engine
