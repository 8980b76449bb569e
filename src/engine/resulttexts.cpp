#include "resulttexts.h"

#include "model/projectdata.h"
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

QString ApplicationTypeName(std::int32_t Code, bool DcLink) {
    static const QString names[] = {
        QStringLiteral("Linear System"),
        QStringLiteral("6 Pulse System"),
        QStringLiteral("6 Pulse System with 3% DC-Link Choke"),
        QStringLiteral("6 Pulse System with 5% DC-Link Choke"),
        QStringLiteral("6 Pulse System with 3% AC-Line Reactor"),
        QStringLiteral("6 Pulse System with 3% DC-Link Choke and 3% AC-Line Reactor"),
        QStringLiteral("6 Pulse System with 5% DC-Link Choke and 3% AC-Line Reactor"),
        QStringLiteral("6 Pulse System with 5% AC-Line Reactor"),
        QStringLiteral("6 Pulse System with 3% DC-Link Choke and 5% AC-Line Reactor"),
        QStringLiteral("6 Pulse System with 5% DC-Link Choke and 5% AC-Line Reactor"),
        QStringLiteral("12 Pulse System"),
        QStringLiteral("18 Pulse System"),
    };
    if (Code < 0 || Code > model::apptype::Highest)
        return QStringLiteral("N/A");
    const QString& name = names[Code];
    return DcLink && model::DcLinkChokeOf(Code) == 0 ? name + QStringLiteral(" (Int. 3% DC-Link Choke)") : name;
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

namespace {

QString missingDriveLine(const SystemResults& system, bool metricUnits) {
    const model::TSystemRecord& record = system.Record;
    const float power = metricUnits ? record.PowerkW : record.PowerHP;
    const QString uses = system.Known ? QStringLiteral("its results use the harmonic spectrum stored in the project")
                                      : QStringLiteral("the project holds no spectrum of it, so its harmonics are "
                                                       "unknown and its verdicts show N/A");
    return QStringLiteral("%1 (%2, %3 %4): %5.")
        .arg(model::SystemCaption({system.Number, record}), ApplicationTypeName(record.ApplicationType, record.DcLinkFlag),
             QString::number(power), PowerUnitText(metricUnits), uses);
}

} // namespace

QString MissingDrivesNotice(const ProjectResults& results, bool metricUnits) {
    // A long list would push the box off the screen: the first ones name the problem well enough.
    constexpr int Listed = 10;
    QStringList lines;
    int missing = 0;
    for (const SystemResults& system : results.Systems) {
        if (system.Drive != DriveMatch::Missing)
            continue;
        if (++missing <= Listed)
            lines << missingDriveLine(system, metricUnits);
    }
    if (missing == 0)
        return {};
    if (missing > Listed)
        lines << QStringLiteral("... and %1 more.").arg(missing - Listed);
    const QString verdicts = results.VerdictsKnown
                                 ? QString()
                                 : QStringLiteral("\r\rThe project's compliance verdicts show N/A until every system's "
                                                  "harmonics are known.");
    return QStringLiteral("No drive in the drive database matches the motor data of %1 at %2 V:\r\r%3%4\r\r"
                          "To calculate a system with a drive of the database, give it motor data the database holds with "
                          "Edit System on step 3.")
        .arg(missing == 1 ? QStringLiteral("this system") : QStringLiteral("these %1 systems").arg(missing),
             QString::number(results.Supply.UserVoltage), lines.join(u'\r'), verdicts);
}

QString InstalledPowerText(const model::TNumberSeparators& separators, float power) {
    return model::FloatToThousands(separators, 0, power);
}

} // namespace drelm::engine
