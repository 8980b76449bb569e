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

/// Writes each PCC's value with one decimal into its label.
void ShowPccValues(EngineContext& ctx, const PccLabels& labels, const PccArray<float>& values);
void ShowPccVerdicts(EngineContext& ctx, const PccLabels& labels, const PccArray<bool>& verdicts);

/// The transformer data, frequency and load of system n on the system page's contribution diagram.
void Show_System_Contribution(EngineContext& ctx, int n);
/// The transformer data, installed power and transformer loads of the project on step 5 and the system page.
void Show_Project_Summary(EngineContext& ctx);

} // namespace drelm::engine
