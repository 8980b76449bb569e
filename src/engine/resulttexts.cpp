#include "resulttexts.h"

#include "model/units.h"

namespace drelm::engine {

namespace {

SummaryTexts::PccTexts pccTexts(const model::TNumberSeparators& separators, const PccArray<float>& values) {
    SummaryTexts::PccTexts texts;
    for (int p = 1; p <= PccCount; ++p)
        texts[static_cast<std::size_t>(p - 1)] = OneDecimalText(separators, values[p]);
    return texts;
}

SummaryTexts::PccTexts verdictTexts(const PccArray<bool>& verdicts, bool known) {
    SummaryTexts::PccTexts texts;
    for (int p = 1; p <= PccCount; ++p)
        texts[static_cast<std::size_t>(p - 1)] = VerdictText(verdicts[p], known);
    return texts;
}

SummaryTexts summaryTexts(const model::TNumberSeparators& separators, const TSystemSummary& values,
                          const TComplianceVerdicts& verdicts, bool known) {
    SummaryTexts texts;
    texts.IscToLoad = pccTexts(separators, values.IscToLoad);
    texts.CurrentTdd = pccTexts(separators, values.CurrentTdd);
    texts.VoltageThd = pccTexts(separators, values.VoltageThd);
    texts.FundamentalAmps = pccTexts(separators, values.FundamentalAmps);
    texts.HarmonicAmps = pccTexts(separators, values.HarmonicAmps);
    for (std::size_t c = 0; c < VoltageLimitClassCount; ++c)
        texts.Ieee519[c] = verdictTexts(verdicts.Ieee519[c], known);
    texts.Iec = verdictTexts(verdicts.Iec, known);
    return texts;
}

/// kVA, voltage and short-circuit current whole, %Z with two decimals.
std::array<QString, 4> transformerTexts(const model::TNumberSeparators& separators, float kva, float voltage,
                                        float impedance, float shortCircuitAmps) {
    return {model::FloatToThousands(separators, 0, kva), model::FloatToThousands(separators, 0, voltage),
            model::FloatToThousands(separators, 2, impedance),
            model::FloatToThousands(separators, 0, shortCircuitAmps)};
}

} // namespace

QString VerdictText(bool compliant, bool known) {
    if (!known)
        return QStringLiteral("N/A");
    return compliant ? QStringLiteral("Yes") : QStringLiteral("No");
}

QString PowerUnitText(bool metricUnits) {
    return metricUnits ? QStringLiteral("kW") : QStringLiteral("HP");
}

QString OneDecimalText(const model::TNumberSeparators& separators, float value) {
    return model::FloatToThousands(separators, 1, value);
}

QString LoadPercentText(const model::TNumberSeparators& separators, float percent) {
    return OneDecimalText(separators, percent) + QStringLiteral(" %");
}

QString TransformerLoadCaption(const model::TNumberSeparators& separators, float percent) {
    return QStringLiteral("Load: (") + LoadPercentText(separators, percent) + u')';
}

SummaryTexts SystemSummaryTexts(const model::TNumberSeparators& separators, const SystemResults& system) {
    return summaryTexts(separators, system.Summary, system.Compliance.Verdicts, system.Known);
}

SummaryTexts ProjectSummaryTexts(const model::TNumberSeparators& separators, const ProjectResults& results) {
    TSystemSummary shown;
    shown.IscToLoad = results.IscToLoad;
    shown.CurrentTdd = results.CurrentTdd;
    shown.VoltageThd = results.VoltageThd;
    shown.FundamentalAmps = results.FundamentalAmps;
    shown.HarmonicAmps = results.HarmonicAmps;
    return summaryTexts(separators, shown, results.Verdicts, results.VerdictsKnown);
}

SupplyTexts SupplyTextsOf(const model::TNumberSeparators& separators, const ProjectResults& results) {
    const SupplyResults& s = results.Supply;
    const TTransformerResults& t = results.Transformers;
    return {model::FloatToThousands(separators, 0, s.SourceFrequency),
            transformerTexts(separators, s.UtilityKva, s.UtilityVoltage, s.UtilityImpedance, t.UtilityShortCircuitAmps),
            transformerTexts(separators, s.UserKva, s.UserVoltage, s.UserImpedance, t.UserShortCircuitAmps)};
}

QString InstalledPowerText(const model::TNumberSeparators& separators, float power) {
    return model::FloatToThousands(separators, 0, power);
}

} // namespace drelm::engine
