#include "singlesystem.h"

#include "checkedmath.h"
#include "compliance.h"
#include "driveselection.h"
#include "editnumbers.h"
#include "harmonicvoltages.h"
#include "model/units.h"
#include "resultlabels.h"
#include "systemrecord.h"
#include "transformers.h"

#include <numbers>

using namespace Qt::Literals::StringLiterals;

namespace drelm::engine {

namespace {

using checked::Divide;
using checked::Root;
using checked::Store;

/// Drive systems: the drive's efficiency and its input power factor, on top of the motor's efficiency.
constexpr double DriveEfficiency = 0.95;
constexpr double DriveInputPowerFactor = 0.97;

const TResultLabels SystemLabels{
    {"lblIscLoadPcc1Value"_L1, "lblIscLoadPcc2Value"_L1, "lblIscLoadPcc3Value"_L1},
    {"lblITddPcc1Value"_L1, "lblITddPcc2Value"_L1, "lblITddPcc3Value"_L1},
    {"lblVThdPcc1Value"_L1, "lblVThdPcc2Value"_L1, "lblVThdPcc3Value"_L1},
    {"lblAmpsFundamentalPcc1Value"_L1, "lblAmpsFundamentalPcc2Value"_L1, "lblAmpsFundamentalPcc3Value"_L1},
    {"lblAmpsHarmonicsPcc1Value"_L1, "lblAmpsHarmonicsPcc2Value"_L1, "lblAmpsHarmonicsPcc3Value"_L1},
    {{
        {"lblSpecialPcc1Ieee519"_L1, "lblSpecialPcc2Ieee519"_L1, "lblSpecialPcc3Ieee519"_L1},
        {"lblGeneralPcc1Ieee519"_L1, "lblGeneralPcc2Ieee519"_L1, "lblGeneralPcc3Ieee519"_L1},
        {"lblDedicatedPcc1Ieee519"_L1, "lblDedicatedPcc2Ieee519"_L1, "lblDedicatedPcc3Ieee519"_L1},
    }},
    {"lblIecPcc1Iec"_L1, "lblIecPcc2Iec"_L1, "lblIecPcc3Iec"_L1},
};

/// Current results of one PCC over orders 2 to 50.
struct CurrentSums {
    double amps = 0;
    double percent = 0;
};

void clearSystemResults(HarmCalc& calc) {
    calc.SystemCompliance = TSystemCompliance{};
    ResetSystemResults(calc);
    ResetResultScalars(calc);
}

/// Fundamental current at PCC2 in A.
float fundamentalCurrent(const model::ProjectGlobals& g, const model::TSystemRecord& record) {
    const double phaseFactor = std::numbers::sqrt3 * g.UserVoltage;
    if (record.ApplicationType == model::apptype::Linear) {
        const double motorEfficiency = model::DefaultMotorEfficiency(model::KwToHp(record.PowerkW));
        const float inputKw = Store(Divide(record.PowerkW, motorEfficiency) * record.Quantity);
        return Store(Divide(inputKw * 1000.0, phaseFactor * record.PowerFactorOrEfficiency));
    }
    const float inputKw = Store(Divide(record.PowerkW, record.PowerFactorOrEfficiency) * record.Quantity);
    return Store(Divide(inputKw * 1000.0, phaseFactor * DriveEfficiency * DriveInputPowerFactor));
}

/// Orders 1 to 50 of the currents, percents and weighted squares; PCC2 and PCC3 from the spectrum, PCC1
/// through the voltage ratio.
PccArray<CurrentSums> fillCurrents(HarmCalc& calc, const THarmonicSpectrum& spectrum, float fundamental) {
    TSpectraSlot& slot = calc.SystemSpectra.System;
    const float ratio = calc.VoltageRatio;
    slot.CurrentAmps[1][1] = Store(static_cast<double>(ratio) * fundamental);
    slot.CurrentAmps[2][1] = slot.CurrentAmps[3][1] = fundamental;
    for (int p = 1; p <= PccCount; ++p)
        slot.CurrentPercent[p][1] = slot.PwhcTerms[p][1] = 100.0f;

    PccArray<CurrentSums> sums{};
    for (int h = 2; h <= model::HarmonicCount; ++h) {
        const float amps = Store(static_cast<double>(spectrum[h]) * fundamental / 100.0);
        const float weighted = Store(static_cast<double>(h) * spectrum[h] * spectrum[h]);
        for (int p = 2; p <= PccCount; ++p) {
            slot.CurrentAmps[p][h] = amps;
            slot.CurrentPercent[p][h] = spectrum[h];
            slot.PwhcTerms[p][h] = weighted;
            sums[p].amps += static_cast<double>(amps) * amps;
            sums[p].percent += static_cast<double>(spectrum[h]) * spectrum[h];
        }
        const float pcc1Amps = Store(static_cast<double>(ratio) * amps);
        const float pcc1Percent = Store(Divide(100.0 * pcc1Amps, slot.CurrentAmps[1][1]));
        slot.CurrentAmps[1][h] = pcc1Amps;
        slot.CurrentPercent[1][h] = pcc1Percent;
        slot.PwhcTerms[1][h] = Store(static_cast<double>(h) * pcc1Percent * pcc1Percent);
        sums[1].amps += static_cast<double>(pcc1Amps) * pcc1Amps;
        sums[1].percent += static_cast<double>(pcc1Percent) * pcc1Percent;
    }
    return sums;
}

void checkCompliance(HarmCalc& calc, const PccArray<float>& thc) {
    const TSpectraSlot& slot = calc.SystemSpectra.System;
    const TSystemSummary& summary = calc.SystemSummary;
    PccArray<TIeee519Inputs> ieee519{};
    PccArray<TIecInputs> iec{};
    for (int p = 1; p <= PccCount; ++p) {
        ieee519[p] = {&slot.CurrentPercent[p], summary.CurrentTdd[p], summary.VoltageThd[p],
                      summary.IscToLoad[p]};
        iec[p] = {&slot.CurrentPercent[p], &slot.PwhcTerms[p], thc[p], summary.IscToLoad[p]};
    }
    TSystemCompliance& compliance = calc.SystemCompliance;
    RunComplianceTests(calc.Limits, ieee519, iec, compliance.Counters, compliance.Verdicts);
}

void calculateSystem(EngineContext& ctx, int n) {
    model::ProjectGlobals& g = ctx.globals;
    HarmCalc& calc = ctx.calc;
    const model::TSystemRecord& record = g.SystemRecords[n];

    const QString typeName = ApplicationTypeName(record.ApplicationType, record.DcLinkFlag);
    ctx.controls.setText("lblContributionSystemTypeValue"_L1, typeName);
    ctx.controls.setText("lblContributionSystemTypeValue2"_L1, typeName);
    const auto voltage = static_cast<std::uint16_t>(EditWholeNumber(ctx.controls, "A106D"_L1));
    const int frequency = EditWholeNumber(ctx.controls, "A111D"_L1);
    if (FindDrive(ctx, voltage, frequency, record.ApplicationType, record.PowerHP))
        Update_Record_Spectrum(ctx, n);

    clearSystemResults(calc);
    Read_Transformer_Inputs(ctx);
    ComputeTransformerValues(ctx);
    calc.VoltageRatio = Store(Divide(g.UserVoltage, g.UtilityVoltage));

    const float fundamental = fundamentalCurrent(g, record);
    const PccArray<CurrentSums> sums = fillCurrents(calc, record.Spectrum, fundamental);
    const TSpectraSlot& slot = calc.SystemSpectra.System;
    PccArray<float> harmonicAmps{};
    PccArray<float> tdd{};
    PccArray<float> thc{};
    for (int p = 1; p <= PccCount; ++p) {
        harmonicAmps[p] = Store(Root(sums[p].amps));
        tdd[p] = Store(Divide(100.0 * harmonicAmps[p], slot.CurrentAmps[p][1]));
        thc[p] = Store(Root(sums[p].percent));
    }
    const PccArray<float> vthd = FillHarmonicVoltages(g, calc, calc.SystemSpectra.System);
    const TTransformerResults& t = calc.TransformerResults;
    const PccArray<float> iscToLoad =
        PccValues(Store(Divide(t.UtilityShortCircuitAmps, slot.CurrentAmps[1][1])),
                  Store(Divide(t.UserShortCircuitAmps, slot.CurrentAmps[2][1])));

    TSystemSummary& summary = calc.SystemSummary;
    for (int p = 1; p <= PccCount; ++p)
        summary.FundamentalAmps[p] = slot.CurrentAmps[p][1];
    summary.HarmonicAmps = harmonicAmps;
    summary.CurrentTdd = tdd;
    summary.VoltageThd = vthd;
    summary.IscToLoad = iscToLoad;

    checkCompliance(calc, thc);
    ShowSummaryLabels(ctx, SystemLabels, summary);
    ShowVerdictLabels(ctx, SystemLabels, calc.SystemCompliance.Verdicts);
    Calculate_Transformer_Loading(ctx);
    Show_System_Contribution(ctx, n);
}

} // namespace

QString ApplicationTypeName(std::int32_t Code, bool DcLink) {
    static const QString names[] = {
        u"Linear System"_s,
        u"6 Pulse System"_s,
        u"6 Pulse System with 3% DC-Link Choke"_s,
        u"6 Pulse System with 5% DC-Link Choke"_s,
        u"6 Pulse System with 3% AC-Line Reactor"_s,
        u"6 Pulse System with 3% DC-Link Choke and 3% AC-Line Reactor"_s,
        u"6 Pulse System with 5% DC-Link Choke and 3% AC-Line Reactor"_s,
        u"6 Pulse System with 5% AC-Line Reactor"_s,
        u"6 Pulse System with 3% DC-Link Choke and 5% AC-Line Reactor"_s,
        u"6 Pulse System with 5% DC-Link Choke and 5% AC-Line Reactor"_s,
        u"12 Pulse System"_s,
        u"18 Pulse System"_s,
    };
    if (Code < 0 || Code > model::apptype::Highest)
        return u"N/A"_s;
    const QString& name = names[Code];
    return DcLink && DcLinkChokeOf(Code) == 0 ? name + u" (Int. 3% DC-Link Choke)"_s : name;
}

void Calculate_Single_System(EngineContext& ctx, int n) {
    if (!decltype(model::ProjectGlobals::SystemRecords)::contains(n)) {
        clearSystemResults(ctx.calc);
        return;
    }
    try {
        calculateSystem(ctx, n);
    } catch (...) {
        // The windows run inside this guard too, so any failure counts, not only an arithmetic one.
        ctx.messages.error(u"Calculation Error Code: 0003"_s);
    }
    Update_Transformer_Error(ctx);
}

} // namespace drelm::engine
