#include "resultlabels.h"

#include "checkedmath.h"
#include "model/units.h"

using namespace Qt::Literals::StringLiterals;

namespace drelm::engine {

namespace {

/// A frequency label and its unit label, then the kVA, voltage, %Z and Isc labels of both transformers.
struct SupplyLabels {
    ControlName frequencyValue;
    ControlName frequencyUnits;
    std::array<ControlName, 4> utility;
    std::array<ControlName, 4> user;
};

const SupplyLabels ContributionSupply{
    "lblContributionFrequencyValue"_L1,
    "lblContributionFrequencyUnits"_L1,
    {"lblUtilityKvaValue"_L1, "lblUtilityVoltageValue"_L1, "lblUtilityZValue"_L1, "lblUtilityIscValue"_L1},
    {"lblUserKvaValue"_L1, "lblUserVoltageValue"_L1, "lblUserZValue"_L1, "lblUserIscValue"_L1}};

const SupplyLabels Step5Supply{"lblStep5FrequencyValue"_L1,
                               "lblStep5FrequencyUnits"_L1,
                               {"lblStep5KvaPcc1Value"_L1, "lblStep5VoltagePcc1Value"_L1,
                                "lblStep5ZPcc1Value"_L1, "lblStep5IscPcc1Value"_L1},
                               {"lblStep5KvaPcc2Value"_L1, "lblStep5VoltagePcc2Value"_L1,
                                "lblStep5ZPcc2Value"_L1, "lblStep5IscPcc2Value"_L1}};

QString formatted(const EngineContext& ctx, int decimals, float value) {
    return model::FloatToThousands(ctx.globals.Separators, decimals, value);
}

/// kVA, voltage and short-circuit current whole, %Z with two decimals.
void showTransformer(EngineContext& ctx, const std::array<ControlName, 4>& labels, float kva, float voltage,
                     float impedance, float shortCircuitAmps) {
    ctx.controls.setText(labels[0], formatted(ctx, 0, kva));
    ctx.controls.setText(labels[1], formatted(ctx, 0, voltage));
    ctx.controls.setText(labels[2], formatted(ctx, 2, impedance));
    ctx.controls.setText(labels[3], formatted(ctx, 0, shortCircuitAmps));
}

void showSupply(EngineContext& ctx, const SupplyLabels& labels) {
    const model::ProjectGlobals& g = ctx.globals;
    const TTransformerResults& t = ctx.calc.TransformerResults;
    ctx.controls.setText(labels.frequencyValue, formatted(ctx, 0, g.SourceFrequency));
    ctx.controls.placeBeside(labels.frequencyUnits, labels.frequencyValue, UnitGap);
    showTransformer(ctx, labels.utility, g.UtilityKva, g.UtilityVoltage, g.UtilityImpedance,
                    t.UtilityShortCircuitAmps);
    showTransformer(ctx, labels.user, g.UserKva, g.UserVoltage, g.UserImpedance, t.UserShortCircuitAmps);
}

/// Quantity times power, in kW or HP as the project shows power.
double installedPower(const model::ProjectGlobals& globals, const model::TSystemRecord& record) {
    return static_cast<double>(record.Quantity) * (globals.MetricUnits ? record.PowerkW : record.PowerHP);
}

} // namespace

QString VerdictText(bool compliant) {
    return compliant ? u"Yes"_s : u"No"_s;
}

QString PowerUnitText(const model::ProjectGlobals& globals) {
    return globals.MetricUnits ? u"kW"_s : u"HP"_s;
}

void ShowSummaryLabels(EngineContext& ctx, const TResultLabels& labels, const TSystemSummary& values) {
    const std::pair<const PccLabels*, const PccArray<float>*> rows[] = {
        {&labels.IscToLoad, &values.IscToLoad},       {&labels.CurrentTdd, &values.CurrentTdd},
        {&labels.VoltageThd, &values.VoltageThd},     {&labels.FundamentalAmps, &values.FundamentalAmps},
        {&labels.HarmonicAmps, &values.HarmonicAmps},
    };
    for (const auto& [names, pccValues] : rows) {
        for (int p = 1; p <= PccCount; ++p)
            ctx.controls.setText((*names)[static_cast<std::size_t>(p - 1)],
                                 formatted(ctx, 1, (*pccValues)[p]));
    }
}

void ShowVerdictLabels(EngineContext& ctx, const TResultLabels& labels, const TComplianceVerdicts& verdicts) {
    auto show = [&](const PccLabels& names, const PccArray<bool>& pccVerdicts) {
        for (int p = 1; p <= PccCount; ++p)
            ctx.controls.setText(names[static_cast<std::size_t>(p - 1)], VerdictText(pccVerdicts[p]));
    };
    for (std::size_t c = 0; c < VoltageLimitClassCount; ++c)
        show(labels.Ieee519[c], verdicts.Ieee519[c]);
    show(labels.Iec, verdicts.Iec);
}

void Show_System_Contribution(EngineContext& ctx, int n) {
    showSupply(ctx, ContributionSupply);
    const float load = checked::Store(installedPower(ctx.globals, ctx.globals.SystemRecords[n]));
    ctx.controls.setText("lblContributionLoadValue"_L1, formatted(ctx, 0, load));
    ctx.controls.setText("lblContributionLoadUnits"_L1, PowerUnitText(ctx.globals));
    ctx.controls.placeBeside("lblContributionLoadValue"_L1, "lblContributionLoadUnits"_L1, UnitGap);
}

void Show_Project_Summary(EngineContext& ctx) {
    model::ProjectGlobals& g = ctx.globals;
    showSupply(ctx, Step5Supply);
    double total = 0;
    for (int i = 1; i <= g.SystemCount; ++i)
        total += installedPower(g, g.SystemRecords[i]);
    total += g.MetricUnits ? ctx.calc.PreExistingResults.Kva : ctx.calc.PreExistingResults.Hp;
    g.TotalProjectPower = checked::Store(total);
    const QString unit = PowerUnitText(g);
    ctx.controls.setText("lblStep5LoadUnits"_L1, unit);
    ctx.controls.setText("lblStep5LoadValue"_L1, formatted(ctx, 0, g.TotalProjectPower) + u' ' + unit);
    // The system page's loads, and step 5's beside the project's figures.
    const QString utilityLoad = formatted(ctx, 1, ctx.calc.UtilityLoadPercent) + u" %"_s;
    const QString userLoad = formatted(ctx, 1, ctx.calc.UserLoadPercent) + u" %"_s;
    for (const ControlName label : {"PCC1LOAD"_L1, "lblStep5Pcc1LoadValue"_L1})
        ctx.controls.setText(label, utilityLoad);
    for (const ControlName label : {"PCC2LOAD"_L1, "lblStep5Pcc2LoadValue"_L1})
        ctx.controls.setText(label, userLoad);
}

} // namespace drelm::engine
