#pragma once

#include "projectresults.h"

#include "model/programstate.h"

#include <array>
#include <QString>

namespace drelm::engine {

/// The texts of results as every window and the report show them, so that they agree by construction.

/// "Yes" for a compliant verdict, "No" otherwise; "N/A" when no verdict can be given.
QString VerdictText(bool compliant, bool known = true);
/// The display text of an application type; the six-pulse types without their own DC-link choke note an
/// integrated one.
QString ApplicationTypeName(std::int32_t Code, bool DcLink);
/// "kW" with metric units, else "HP".
QString PowerUnitText(bool metricUnits);
/// A result value with one decimal and thousands separators ("1,176.0").
QString OneDecimalText(const model::TNumberSeparators& separators, float value);
/// A transformer's load: "85.3 %".
QString LoadPercentText(const model::TNumberSeparators& separators, float percent);
/// A transformer's load caption: "Load: (85.3 %)".
QString TransformerLoadCaption(const model::TNumberSeparators& separators, float percent);

/// Five values and four verdicts at PCC1, PCC2 and PCC3 (index 0 to 2), as a result page shows them.
struct SummaryTexts {
    using PccTexts = std::array<QString, PccCount>;
    PccTexts IscToLoad;
    PccTexts CurrentTdd;
    PccTexts VoltageThd;
    PccTexts FundamentalAmps;
    PccTexts HarmonicAmps;
    std::array<PccTexts, VoltageLimitClassCount> Ieee519;
    PccTexts Iec;
};

/// A system's values and verdicts.
SummaryTexts SystemSummaryTexts(const model::TNumberSeparators& separators, const SystemResults& system);
/// The project's values (the voltage distortion with the pre-existing load's) and verdicts; a project without
/// systems shows the values and verdicts of no load.
SummaryTexts ProjectSummaryTexts(const model::TNumberSeparators& separators, const ProjectResults& results);

/// The supply as the result pages show it: the frequency, then kVA, voltage, %Z and short-circuit current of
/// the utility and the customer transformer.
struct SupplyTexts {
    QString Frequency;
    std::array<QString, 4> Utility;
    std::array<QString, 4> User;
};
SupplyTexts SupplyTextsOf(const model::TNumberSeparators& separators, const ProjectResults& results);

/// What the user is told on opening a project with systems for which no drive of the database matches: each
/// such system with what its results use (the spectrum the project holds, or nothing, which leaves its
/// verdicts and the project's N/A). Empty when every system has its drive.
QString MissingDrivesNotice(const ProjectResults& results, bool metricUnits);

/// Installed power as a whole number with thousands separators.
QString InstalledPowerText(const model::TNumberSeparators& separators, float power);

} // namespace drelm::engine
