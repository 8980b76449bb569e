#include "projectcalc.h"

#include "checkedmath.h"
#include "compliance.h"
#include "editnumbers.h"
#include "harmonicvoltages.h"
#include "model/units.h"
#include "resultlabels.h"
#include "singlesystem.h"
#include "transformers.h"

#include <cmath>
#include <numbers>

using namespace Qt::Literals::StringLiterals;

namespace drelm::engine {

namespace {

using checked::Divide;
using checked::Root;
using checked::Store;

constexpr int ConverterLabelCount = 12;

const std::array<ControlName, ConverterLabelCount> ConverterLabels{
    "HP_SYSTEM00"_L1, "HP_SYSTEM01"_L1, "HP_SYSTEM02"_L1, "HP_SYSTEM03"_L1,
    "HP_SYSTEM04"_L1, "HP_SYSTEM05"_L1, "HP_SYSTEM06"_L1, "HP_SYSTEM07"_L1,
    "HP_SYSTEM08"_L1, "HP_SYSTEM09"_L1, "HP_SYSTEM10"_L1, "HP_SYSTEM11"_L1};

const TResultLabels Step5Labels{
    {"lblStep5IscLoadPcc1Value"_L1, "lblStep5IscLoadPcc2Value"_L1, "lblStep5IscLoadPcc3Value"_L1},
    {"lblStep5ITddPcc1Value"_L1, "lblStep5ITddPcc2Value"_L1, "lblStep5ITddPcc3Value"_L1},
    {"lblStep5VThdPcc1Value"_L1, "lblStep5VThdPcc2Value"_L1, "lblStep5VThdPcc3Value"_L1},
    {"lblStep5AmpsFundamentalPcc1Value"_L1, "lblStep5AmpsFundamentalPcc2Value"_L1,
     "lblStep5AmpsFundamentalPcc3Value"_L1},
    {"lblStep5AmpsHarmonicsPcc1Value"_L1, "lblStep5AmpsHarmonicsPcc2Value"_L1,
     "lblStep5AmpsHarmonicsPcc3Value"_L1},
    {{
        {"lblStep5SpecialPcc1Value"_L1, "lblStep5SpecialPcc2Value"_L1, "lblStep5SpecialPcc3Value"_L1},
        {"lblStep5GeneralPcc1Value"_L1, "lblStep5GeneralPcc2Value"_L1, "lblStep5GeneralPcc3Value"_L1},
        {"lblStep5DedicatedPcc1Value"_L1, "lblStep5DedicatedPcc2Value"_L1, "lblStep5DedicatedPcc3Value"_L1},
    }},
    {"lblStep5IecPcc1Value"_L1, "lblStep5IecPcc2Value"_L1, "lblStep5IecPcc3Value"_L1},
};

/// The systems' percent spectra and what the IEC test compares, each in % of the systems' own fundamental:
/// the pre-existing load takes no part in IEC compliance.
struct SystemsOnlyIec {
    SystemsOnlyIec() = default;
    SystemsOnlyIec(const SystemsOnlyIec&) = delete;
    SystemsOnlyIec& operator=(const SystemsOnlyIec&) = delete;

    PccArray<THarmonicSpectrum> percent{};
    PccArray<THarmonicSpectrum> pwhcTerms{};
    PccArray<TIecInputs> inputs{};
};

void showPcc1Presentation(EngineContext& ctx) {
    EditorControls& controls = ctx.controls;
    const bool pcc1 = ctx.globals.Options.Pcc1Enabled;
    controls.showWithParentColor("shpHidePcc1"_L1, !pcc1);
    controls.showWithParentColor("shpStep3HideContributionPcc1"_L1, !pcc1);
    controls.bringToFront("lblComplianceIec"_L1);
    controls.showWithParentColor("shpStep5HideCompliancePcc1"_L1, !pcc1);
    controls.showWithParentColor("shpStep5HideContributionPcc1"_L1, !pcc1);
    controls.bringToFront("lblStep5ComplianceIec"_L1);
    for (ControlName tab : {"PCC1_GR01"_L1, "PCC1_GR02"_L1, "ttsIrmsPcc1"_L1, "ttsVrmsPcc1"_L1})
        controls.setVisible(tab, pcc1);
    controls.setText("lblContributionLoadUnits"_L1, PowerUnitText(ctx.globals));
}

/// Installed power per converter configuration as whole numbers, red where there is any.
void showConverterLoads(EngineContext& ctx) {
    for (std::size_t i = 0; i < ConverterLabels.size(); ++i) {
        const float total = ctx.globals.ConverterLoadTotals[i];
        ctx.controls.setText(ConverterLabels[i], model::FloatToFixed(0, total));
        // Halves go to the even neighbour.
        const bool installed = std::nearbyint(static_cast<double>(total)) > 0.0;
        ctx.controls.setFontColour(ConverterLabels[i], installed ? FontColour::Red : FontColour::Black);
    }
}

/// A project without systems has no results, whatever a project calculated before showed: no installed power
/// or transformer load (nor overload marks or error text of one), its supply, the results and verdicts of no
/// load. Without systems the pre-existing load is not calculated either.
void showWithoutSystems(EngineContext& ctx) {
    ctx.calc.PreExistingResults = TPreExistingResults{};
    showConverterLoads(ctx);
    ShowNoTransformerLoad(ctx);
    ctx.controls.setText("lblContributionLoadValue"_L1, u"0"_s);
    ctx.controls.placeBeside("lblContributionLoadValue"_L1, "lblContributionLoadUnits"_L1, UnitGap);
    ShowSummaryLabels(ctx, Step5Labels, TSystemSummary{});
    Show_Project_Summary(ctx);
    ShowVerdictLabels(ctx, Step5Labels, ctx.calc.ComplianceFlags);
}

void readPreExistingLoad(EngineContext& ctx) {
    TPreExistingResults& load = ctx.calc.PreExistingResults;
    load.RmsAmps = EditNumber(ctx.controls, "A116"_L1).value_or(0.0);
    load.CurrentThd = EditNumber(ctx.controls, "A115"_L1).value_or(0.0);
    load.VoltageThd = EditNumber(ctx.controls, "A114"_L1).value_or(0.0);
    // The fundamental comes first: a THD above 100 % fails here and keeps the previous harmonic current.
    const double harmonicAmps = load.CurrentThd / 100.0 * load.RmsAmps;
    load.FundamentalAmps = Root(load.RmsAmps * load.RmsAmps - harmonicAmps * harmonicAmps);
    load.HarmonicAmps = harmonicAmps;
    load.Kva = std::numbers::sqrt3 * load.FundamentalAmps * ctx.globals.UserVoltage / 1000.0;
    load.Hp = model::KwToHp(load.Kva);
}

/// The converter configuration a system's power counts for: a six-pulse drive without a DC-link choke
/// whose drive has one built in counts as the same drive with a 3 % choke.
int converterIndexOf(const model::TSystemRecord& record) {
    const bool builtInChoke = record.DcLinkFlag && DcLinkChokeOf(record.ApplicationType) == 0;
    return builtInChoke ? record.ApplicationType + 1 : record.ApplicationType;
}

void addSystems(EngineContext& ctx) {
    model::ProjectGlobals& g = ctx.globals;
    TSpectraSlot& project = ctx.calc.SystemSpectra.Project;
    const TSpectraSlot& system = ctx.calc.SystemSpectra.System;
    for (int i = 1; i <= g.SystemCount; ++i) {
        Calculate_Single_System(ctx, i);
        const model::TSystemRecord& record = g.SystemRecords[i];
        const double power = g.MetricUnits ? record.PowerkW : record.PowerHP;
        const int index = converterIndexOf(record);
        // A type code beyond the configurations (only a damaged file holds one) counts for no configuration.
        if (index >= 0 && index < model::ConverterLoadTotalsSize) {
            float& total = g.ConverterLoadTotals[static_cast<std::size_t>(index)];
            total = Store(total + record.Quantity * power);
        }
        for (int p = 1; p <= PccCount; ++p) {
            for (int h = 1; h <= model::HarmonicCount; ++h)
                project.CurrentAmps[p][h] = Store(project.CurrentAmps[p][h] + system.CurrentAmps[p][h]);
        }
    }
}

PccArray<float> shortCircuitCurrents(const TTransformerResults& t) {
    return PccValues(t.UtilityShortCircuitAmps, t.UserShortCircuitAmps);
}

double sumOfSquares(const THarmonicSpectrum& spectrum, int from) {
    double sum = 0;
    for (int h = from; h <= model::HarmonicCount; ++h)
        sum += static_cast<double>(spectrum[h]) * spectrum[h];
    return sum;
}

/// Orders 1 to 50 in % of the given fundamental current, with their weighted squares.
void fillPercent(const THarmonicSpectrum& amps, float fundamental, THarmonicSpectrum& percent,
                 THarmonicSpectrum& pwhcTerms) {
    for (int h = 1; h <= model::HarmonicCount; ++h) {
        percent[h] = Store(Divide(amps[h], fundamental) * 100.0);
        pwhcTerms[h] = Store(static_cast<double>(h) * percent[h] * percent[h]);
    }
}

/// The K-factor of a current spectrum.
float kFactorOf(const THarmonicSpectrum& amps) {
    double weighted = 0;
    double plain = 0;
    for (int h = 1; h <= model::HarmonicCount; ++h) {
        const double relative = Divide(amps[h], amps[1]);
        weighted += (h * relative) * (h * relative);
        plain += relative * relative;
    }
    return Store(Divide(weighted, plain));
}

/// Project fundamental, harmonic and total currents, percent spectra, distortion, K-factor and Isc/IL.
void computeProjectTotals(EngineContext& ctx) {
    HarmCalc& calc = ctx.calc;
    TSpectraSlot& project = calc.SystemSpectra.Project;
    const TPreExistingResults& load = calc.PreExistingResults;
    const double ratio = calc.VoltageRatio;
    const PccArray<double> preExistingFactor = PccValues(ratio, 1.0);
    const PccArray<float> shortCircuitAmps = shortCircuitCurrents(calc.TransformerResults);
    for (int p = 1; p <= PccCount; ++p) {
        const THarmonicSpectrum& amps = project.CurrentAmps[p];
        calc.PccFundamentalAmps[p] = Store(amps[1] + load.FundamentalAmps * preExistingFactor[p]);
    }
    for (int p = 1; p <= PccCount; ++p) {
        const THarmonicSpectrum& amps = project.CurrentAmps[p];
        fillPercent(amps, calc.PccFundamentalAmps[p], project.CurrentPercent[p], project.PwhcTerms[p]);
        const double preExistingHarmonics = load.HarmonicAmps * preExistingFactor[p];
        calc.PccHarmonicAmps[p] =
            Store(Root(sumOfSquares(amps, 2) + preExistingHarmonics * preExistingHarmonics));
        calc.PccTotalAmps[p] =
            Store(Root(static_cast<double>(calc.PccFundamentalAmps[p]) * calc.PccFundamentalAmps[p] +
                       static_cast<double>(calc.PccHarmonicAmps[p]) * calc.PccHarmonicAmps[p]));
        calc.PccCurrentTdd[p] =
            Store(Root(sumOfSquares(project.CurrentPercent[p], 2) + load.CurrentThd * load.CurrentThd));
    }
    for (int p = 1; p <= 2; ++p)
        calc.PccKFactor[p] = kFactorOf(project.CurrentAmps[p]);
    calc.PccVoltageThd = FillHarmonicVoltages(ctx.globals, calc, project);
    for (int p = 1; p <= PccCount; ++p)
        calc.PccIscToLoad[p] = Store(Divide(shortCircuitAmps[p], calc.PccFundamentalAmps[p]));
}

/// The voltage distortion shown and compared: the systems' and the pre-existing load's together.
PccArray<float> shownVoltageDistortion(const EngineContext& ctx) {
    const double preExisting = ctx.globals.Parameters.ParameterTable[model::paramlist::PreExistingVthd].Value;
    PccArray<float> shown{};
    for (int p = 1; p <= PccCount; ++p) {
        const double systems = ctx.calc.PccVoltageThd[p];
        shown[p] = Store(Root(systems * systems + preExisting * preExisting));
    }
    return shown;
}

void showProjectValues(EngineContext& ctx, const PccArray<float>& voltageDistortion) {
    const HarmCalc& calc = ctx.calc;
    TSystemSummary shown;
    shown.IscToLoad = calc.PccIscToLoad;
    shown.CurrentTdd = calc.PccCurrentTdd;
    shown.VoltageThd = voltageDistortion;
    shown.FundamentalAmps = calc.PccFundamentalAmps;
    shown.HarmonicAmps = calc.PccHarmonicAmps;
    ShowSummaryLabels(ctx, Step5Labels, shown);
    ctx.controls.setVisible("pnlStep5Note"_L1, model::PreExistingSystemDefined(ctx.globals));
}

/// Fills `iec` in place: its inputs point into its own spectra.
void fillSystemsOnlyIec(const EngineContext& ctx, SystemsOnlyIec& iec) {
    const TSpectraSlot& project = ctx.calc.SystemSpectra.Project;
    const PccArray<float> shortCircuitAmps = shortCircuitCurrents(ctx.calc.TransformerResults);
    for (int p = 1; p <= PccCount; ++p) {
        const float fundamental = project.CurrentAmps[p][1];
        fillPercent(project.CurrentAmps[p], fundamental, iec.percent[p], iec.pwhcTerms[p]);
        iec.inputs[p] = {&iec.percent[p], &iec.pwhcTerms[p], Store(Root(sumOfSquares(iec.percent[p], 2))),
                         Store(Divide(shortCircuitAmps[p], fundamental))};
    }
}

void checkCompliance(EngineContext& ctx, const PccArray<float>& voltageDistortion) {
    HarmCalc& calc = ctx.calc;
    PccArray<TIeee519Inputs> ieee519{};
    for (int p = 1; p <= PccCount; ++p) {
        ieee519[p] = {&calc.SystemSpectra.Project.CurrentPercent[p], calc.PccCurrentTdd[p],
                      voltageDistortion[p], calc.PccIscToLoad[p]};
    }
    SystemsOnlyIec iec;
    fillSystemsOnlyIec(ctx, iec);
    RunComplianceTests(calc.Limits, ieee519, iec.inputs, calc.ProjectCounters, calc.ComplianceFlags);
}

/// The guarded steps; false when the project has no systems, which shows no results at all.
bool calculateTotals(EngineContext& ctx) {
    ctx.globals.ConverterLoadTotals.fill(0.0f);
    ResetProjectTotals(ctx.calc);
    if (ctx.globals.SystemCount == 0) {
        showWithoutSystems(ctx);
        return false;
    }
    readPreExistingLoad(ctx);
    addSystems(ctx);
    showConverterLoads(ctx);
    computeProjectTotals(ctx);
    const PccArray<float> voltageDistortion = shownVoltageDistortion(ctx);
    showProjectValues(ctx, voltageDistortion);
    Calculate_Transformer_Loading(ctx);
    Show_Project_Summary(ctx);
    checkCompliance(ctx, voltageDistortion);
    ShowVerdictLabels(ctx, Step5Labels, ctx.calc.ComplianceFlags);
    return true;
}

} // namespace

void CalculateProject(EngineContext& ctx) {
    showPcc1Presentation(ctx);
    try {
        if (!calculateTotals(ctx))
            return;
    } catch (const CalculationFailure&) {
        ctx.messages.error(u"Calculation Error Code: 0001"_s);
    }
    Update_Transformer_Error(ctx);
}

void StartEmptyProject(EngineContext& ctx) {
    ResetProjectTotals(ctx.calc);
    ctx.globals.ConverterLoadTotals.fill(0.0f);
    Read_Transformer_Inputs(ctx);
    Calculate_Transformers(ctx);
    showWithoutSystems(ctx);
}

} // namespace drelm::engine
