#include "energyreport.h"

#include "engine/compliance.h"
#include "engine/standardtables.h"
#include "engine/singlesystem.h"
#include "engine/systemrecord.h"
#include "model/units.h"
#include "shell/reg.h"

#include <cmath>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace drelm::reports {
namespace {

using engine::ControlName;

/// The line break of a two-line value.
const QString CR = QString(QChar(13));

QString Lines(const QString& first, const QString& second) { return first + CR + second; }

/// The chart files of the per-system graphs G3..G6.
constexpr int FirstSystemChart = 2;
constexpr int SystemChartCount = 4;

/// Lets the window repaint while a long report is prepared; the user's input waits, so that no command can
/// start a second preparation in the middle of this one.
void HandlePendingMessages() {
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

ReportSetupTexts ReadReportSetupTexts(const shell::TCustomRegistry& registry) {
    return {registry.ReadString(shell::options::CompanyInfo), registry.ReadString(shell::options::PreparedBy),
            registry.ReadString(shell::options::LogoFileName)};
}

void EnergyReport::ArrayDSFirst() {
    ctx_.state.ReportRecordsPrinted = 0;
    ctx_.state.ReportCachedSystem = -1;
    ctx_.state.TotalGraphsPagePrinted = false;
    ctx_.state.MissingControls.clear();
}

bool EnergyReport::ArrayDSCheckEOF(const ReportRun& run) const {
    // Beside the count of loaded systems, the end of the system list ends the data set, so that a report
    // whose pages ask for no system field still ends.
    const std::int32_t count = ctx_.engine.globals.SystemCount;
    return ctx_.state.ReportRecordsPrinted >= count || run.recNo() >= count;
}

bool EnergyReport::stopRequested(const ReportRun& run) const {
    if (!ctx_.progress)
        return false;
    const model::ProjectGlobals& globals = ctx_.engine.globals;
    const int entry = run.recNo() + 1;
    const int n = entry <= model::MaxSystems ? globals.ReportSystemList[entry] : 0;
    const QString caption = engine::IsValidSystemIndex(globals, n)
                                ? engine::GetSystemCaption(globals, n).value_or(QString())
                                : QString();
    return !ctx_.progress(run.recNo(), globals.SystemCount, caption);
}

QString EnergyReport::EnergyReportGetValue(const ReportRun& run, const QString& VarName) {
    HandlePendingMessages();
    const model::ProjectGlobals& globals = ctx_.engine.globals;
    const int entry = run.recNo() + 1;
    if (entry < 1 || entry > model::MaxSystems)
        return {};
    const int n = globals.ReportSystemList[entry];
    if (!engine::IsValidSystemIndex(globals, n))
        return {};
    if (n != ctx_.state.ReportCachedSystem)
        loadSystem(n);
    return fieldValue(n, VarName);
}

void EnergyReport::loadSystem(int n) {
    ctx_.state.ReportCachedSystem = n;
    ctx_.editor.Transfer_Record_To_System(n);
    ctx_.engine.operations.set_fields(0);
    for (int pass = 0; pass < 2; ++pass) {
        engine::Calculate_Single_System(ctx_.engine, n);
        ctx_.editor.ShowSystemGraphs();
    }
    SaveSystemChartImages();
    ++ctx_.state.ReportRecordsPrinted;
}

QString EnergyReport::fieldValue(int n, const QString& name) const {
    const model::ProjectGlobals& globals = ctx_.engine.globals;
    const engine::HarmCalc& calc = ctx_.engine.calc;
    const model::TSystemRecord& record = globals.SystemRecords[n];
    const bool pcc1 = globals.Options.Pcc1Enabled;
    const bool linear = record.ApplicationType == model::apptype::Linear;
    const auto is = [&name](const char* field) { return name.compare(QLatin1String(field), Qt::CaseInsensitive) == 0; };
    // The system's results in the form the summary page gives the project's: the step-5 labels' one decimal
    // with thousands separators, the total amps with the locale's decimal separator.
    const model::TNumberSeparators& separators = globals.Separators;
    const auto oneDecimal = [&separators](float value) { return model::FloatToThousands(separators, 1, value); };
    // Values at PCC1 and PCC2; without PCC1 the PCC2 value alone.
    const auto pccLines = [pcc1](const QString& atPcc1, const QString& atPcc2) {
        return pcc1 ? Lines(atPcc1, atPcc2) : atPcc2;
    };
    const auto pccValues = [&](const engine::PccArray<float>& values) {
        return pccLines(oneDecimal(values[1]), oneDecimal(values[2]));
    };
    const auto labels = [&](const char* atPcc1, const char* atPcc2) {
        return pccLines(controlText(atPcc1), controlText(atPcc2));
    };
    const engine::TSystemSummary& summary = calc.SystemSummary;

    if (is("Application_Name") || is("Application_Name2") || is("Application_Name3") || is("System_ID01"))
        return engine::GetSystemCaption(globals, n).value_or(QString());
    if (is("System_ID02"))
        return engine::ApplicationTypeName(record.ApplicationType, record.DcLinkFlag);
    if (is("Field_Catalog01")) {
        const QString catalog = record.CatalogNumber;
        return catalog.isEmpty() ? u"N/A"_s : catalog;
    }
    if (is("Field_MotorData_Label_01"))
        return linear ? u"Total Linear Power:"_s : u"Total Motor Power:"_s;
    if (is("Field_MotorData01")) {
        const float power = static_cast<float>(record.Quantity) *
                            (globals.MetricUnits ? record.PowerkW : record.PowerHP);
        // Rounded halves to even, as the whole-number test of the power has always done.
        const bool large = std::nearbyint(power) >= 1000;
        return model::FloatToFixed(large ? 0 : 1, power) + (globals.MetricUnits ? u" kW"_s : u"HP"_s);
    }
    if (is("Field_MotorData_Label_02"))
        return linear ? u"Power Factor:"_s : u"Motor Efficiency:"_s;
    if (is("Field_MotorData02"))
        return model::FloatToFixed(2, record.PowerFactorOrEfficiency);
    if (is("XFMR_RATED_AMPS_DATA"))
        return Lines(model::FloatToFixed(0, calc.TransformerResults.UtilityRatedAmps),
                     model::FloatToFixed(0, calc.TransformerResults.UserRatedAmps));
    if (is("XFMR_FUND_AMPS_DATA"))
        return Lines(oneDecimal(summary.FundamentalAmps[1]), oneDecimal(summary.FundamentalAmps[2]));
    if (is("XMFR_HARM_AMPS_DATA"))
        return Lines(oneDecimal(summary.HarmonicAmps[1]), oneDecimal(summary.HarmonicAmps[2]));
    if (is("XFMR_TOTAL_AMPS_DATA")) {
        const auto total = [&](int pcc) {
            const float amps = std::sqrt(summary.HarmonicAmps[pcc] * summary.HarmonicAmps[pcc] +
                                         summary.FundamentalAmps[pcc] * summary.FundamentalAmps[pcc]);
            return model::DoubleToLocalThousands(separators, 1, amps);
        };
        return Lines(total(1), total(2));
    }
    if (is("LOCATION_PCC_03") || is("LOCATION_PCC_04"))
        return labels("lblStep5ContributionPcc1", "lblStep5ContributionPcc2");
    if (is("ITHD_DATA_PCT"))
        return pccValues(summary.CurrentTdd);
    if (is("VTHD_DATA_PCT"))
        return pccValues(summary.VoltageThd);
    if (is("ISCILOAD_DATA"))
        return pccValues(summary.IscToLoad);
    if (is("COMPLIANCE_SPECIAL"))
        return labels("lblSpecialPcc1Ieee519", "lblSpecialPcc2Ieee519");
    if (is("COMPLIANCE_GENERAL"))
        return labels("lblGeneralPcc1Ieee519", "lblGeneralPcc2Ieee519");
    if (is("COMPLIANCE_DEDICATED"))
        return labels("lblDedicatedPcc1Ieee519", "lblDedicatedPcc2Ieee519");
    if (is("COMPLIANCE_IEC"))
        return labels("lblIecPcc1Iec", "lblIecPcc2Iec");
    return {};
}

void EnergyReport::EnergyReportBeforePrint(ReportRun& run, TemplateObject& Sender) {
    HandlePendingMessages();
    const engine::HarmCalc& calc = ctx_.engine.calc;
    const model::TNumberSeparators& separators = ctx_.engine.globals.Separators;
    const engine::TPreExistingResults& preExisting = calc.PreExistingResults;
    const QString& name = Sender.name;

    if (name == u"Line2")
        Sender.visible = controlVisible("pnlStep5Note");
    if (name == u"PRE1" || name == u"PRE2" || name == u"PRE3" || name == u"PRE4" || name == u"PRE5" ||
        name == u"PRESENT_TDD_SUMMARY")
        Sender.visible = preExisting.RmsAmps != 0 || preExisting.CurrentThd != 0 || preExisting.VoltageThd != 0;
    const auto preExistingValue = [&](const char* object, double value, int decimals, const char* caption,
                                      const char* units) {
        if (name != QLatin1String(object))
            return;
        Sender.visible = value != 0;
        if (Sender.visible)
            Sender.setLiteralText(controlText(caption) + u' ' +
                                  model::DoubleToLocalThousands(separators, decimals, value) +
                                  controlText(units));
    };
    preExistingValue("IRMS_SUMMARY", preExisting.RmsAmps, 0, "lblStep5PreExistingSystemIRms",
                     "lblStep5PreExistingSystemIRmsUnits");
    preExistingValue("ITHD_SUMMARY", preExisting.CurrentThd, 1, "lblStep5PreExistingSystemIThd",
                     "lblStep5PreExistingSystemIThdUnits");
    preExistingValue("VTHD_SUMMARY", preExisting.VoltageThd, 1, "lblStep5PreExistingSystemVThd",
                     "lblStep5PreExistingSystemVThdUnits");

    fillSummaryPage(Sender);

    if (option("PAGE_R1")) {
        for (const QString& page : {u"Page2"_s, u"Page3"_s, u"Page4"_s, u"Page5"_s})
            run.setPageVisible(page, false);
        run.setPageVisible(u"Page1"_s, true);
        ctx_.state.ReportRecordsPrinted = ctx_.engine.globals.SystemCount;
        return;
    }
    loadFullReportPictures(Sender);
    decideFullReportPages(run, Sender);
}

void EnergyReport::fillSummaryPage(TemplateObject& sender) {
    const engine::HarmCalc& calc = ctx_.engine.calc;
    const model::ProjectGlobals& globals = ctx_.engine.globals;
    const model::TNumberSeparators& separators = globals.Separators;
    const model::TProgramOptions& options = globals.Options;
    const bool pcc1 = options.Pcc1Enabled;
    const QString& name = sender.name;
    const auto label = [this](const char* control) { return controlText(control); };
    const auto thousands = [&separators](double value) { return model::DoubleToThousands(separators, value); };
    const auto labelLines = [&](const char* atPcc1, const char* atPcc2) {
        return pcc1 ? Lines(label(atPcc1), label(atPcc2)) : label(atPcc2);
    };
    const QString powerUnit = globals.MetricUnits ? u" kW"_s : u" HP"_s;


    const auto set = [&sender](const char* object, const auto& text) {
        if (sender.name == QLatin1String(object))
            sender.setLiteralText(text());
    };
    set("PROJECT_NAME_FIELD", [&] { return label("ProjectName"); });
    set("SUMMARY_PAGE_UTILITY_LABEL", [&] { return label("UtilityName"); });
    set("SUMMARY_LINEAR_POWER",
        [&] { return thousands(std::nearbyint(globals.ConverterLoadTotals[0])) + powerUnit; });
    set("SUMMARY_NON_LINEAR_POWER", [&] {
        return thousands(std::nearbyint(globals.TotalProjectPower - globals.ConverterLoadTotals[0])) +
               powerUnit;
    });
    set("XFMR_FREQ_DATA_M1",
        [&] { return Lines(thousands(globals.SourceFrequency), thousands(globals.SourceFrequency)); });
    set("XFMR_RATING_DATA_M1", [&] { return Lines(thousands(globals.UtilityKva), thousands(globals.UserKva)); });
    set("XFMR_IMPEDANCE_DATA_M1", [&] {
        return Lines(model::DoubleToLocalThousands(separators, 2, globals.UtilityImpedance),
                     model::DoubleToLocalThousands(separators, 2, globals.UserImpedance));
    });
    set("XFMR_SECVOLT_DATA_M1",
        [&] { return Lines(thousands(globals.UtilityVoltage), thousands(globals.UserVoltage)); });
    set("XFMR_ISC_DATA_M1", [&] { return Lines(label("lblStep5IscPcc1Value"), label("lblStep5IscPcc2Value")); });
    set("XFMR_RATED_AMPS_DATA_M1", [&] {
        return Lines(thousands(calc.TransformerResults.UtilityRatedAmps),
                     thousands(calc.TransformerResults.UserRatedAmps));
    });
    set("XFMR_FUND_AMPS_DATA_M1", [&] {
        return Lines(label("lblStep5AmpsFundamentalPcc1Value"), label("lblStep5AmpsFundamentalPcc2Value"));
    });
    set("XMFR_HARM_AMPS_DATA_M1", [&] {
        return Lines(label("lblStep5AmpsHarmonicsPcc1Value"), label("lblStep5AmpsHarmonicsPcc2Value"));
    });
    set("XFMR_TOTAL_AMPS_DATA_M1", [&] {
        return Lines(model::DoubleToLocalThousands(separators, 1, calc.PccTotalAmps[1]),
                     model::DoubleToLocalThousands(separators, 1, calc.PccTotalAmps[2]));
    });
    for (const char* location : {"LOCATION_PCC_01", "LOCATION_PCC_02"})
        set(location, [&] { return labelLines("lblStep5ContributionPcc1", "lblStep5ContributionPcc2"); });
    set("ITHD_DATA_PCT_M1", [&] { return labelLines("lblStep5ITddPcc1Value", "lblStep5ITddPcc2Value"); });
    set("VTHD_DATA_PCT_M1", [&] { return labelLines("lblStep5VThdPcc1Value", "lblStep5VThdPcc2Value"); });
    set("ISCILOAD_DATA_M1", [&] { return labelLines("lblStep5IscLoadPcc1Value", "lblStep5IscLoadPcc2Value"); });
    if (name == u"TRANSFORMER_LOAD") {
        sender.visible = options.ShowTransformerLoad;
        const QString user = model::FloatToThousands(separators, 1, calc.UserLoadPercent);
        sender.setLiteralText(
            pcc1 ? Lines(model::FloatToThousands(separators, 1, calc.UtilityLoadPercent), user) : user);
    }
    if (name == u"TRANSFORMER_LOAD_LABEL")
        sender.visible = options.ShowTransformerLoad;
    set("DISTORTIONLIMITS", [&] {
        return model::FloatToFixed(1, engine::Ieee519TddLimit(engine::Ieee519BandOf(calc.PccIscToLoad[2]))) + u"% TDD"_s;
    });
    set("SpecialVolt", [&] { return u"Special ("_s + model::FloatToFixed(1, calc.Limits.Special) + u"%)"_s; });
    set("GeneralVolt", [&] { return u"General ("_s + model::FloatToFixed(1, calc.Limits.General) + u"%)"_s; });
    set("DedicatedVolt",
        [&] { return u"Dedicated ("_s + model::FloatToFixed(1, calc.Limits.Dedicated) + u"%)"_s; });
    set("COMPLIANCE_SPECIAL_M1", [&] { return labelLines("lblStep5SpecialPcc1Value", "lblStep5SpecialPcc2Value"); });
    set("COMPLIANCE_GENERAL_M1", [&] { return labelLines("lblStep5GeneralPcc1Value", "lblStep5GeneralPcc2Value"); });
    set("COMPLIANCE_DEDICATED_M1",
        [&] { return labelLines("lblStep5DedicatedPcc1Value", "lblStep5DedicatedPcc2Value"); });
    set("COMPLIANCE_IEC_M1", [&] { return labelLines("lblStep5IecPcc1Value", "lblStep5IecPcc2Value"); });
    set("COMPANY_INFO_FIELD", [&] { return ctx_.setup.CompanyInfo; });
    set("PREPBY_INFO_FIELD", [&] { return ctx_.setup.PreparedBy; });
    if (name == u"CUSTOMER_INFO_FIELD" && options.ShowWelcomeMessage)
        sender.setLiteralText(label("PREPFORMEMO"));
    if (name == u"TO_Field")
        sender.visible = options.ShowWelcomeMessage;
    if (name == u"COMPANY_LOGO_FIELD") {
        const QString& logo = ctx_.setup.LogoFileName;
        sender.visible = !logo.isEmpty() && QFileInfo(logo).isFile() && sender.loadPicture(logo);
    }
}

void EnergyReport::loadFullReportPictures(TemplateObject& sender) {
    const bool g1 = option("G1");
    const bool g2 = option("G2");
    if (sender.name == u"PICTURE_HARMONIC_CURRENT") {
        SaveTotalSystemChartImages();
        if (g1)
            loadChart(sender, 0);
        else if (g2)
            loadChart(sender, 1);
        else
            sender.visible = false;
    }
    if (sender.name == u"PICTURE_HARMONIC_VOLTAGE") {
        SaveTotalSystemChartImages();
        if (g1 && g2 && !loadChart(sender, 1))
            sender.visible = false;
    }

    const std::vector<int> chosen = chosenSystemCharts();
    ctx_.state.ReportPage4Visible = !chosen.empty();
    ctx_.state.ReportPage5Visible = chosen.size() >= 3;

    for (std::size_t k = 0; k < SystemChartCount; ++k) {
        if (sender.name != u"HARMONIC_PICTURE%1"_s.arg(k + 1))
            continue;
        if (k >= chosen.size() || !loadChart(sender, chosen[k]))
            sender.visible = false;
    }
}

std::vector<int> EnergyReport::chosenSystemCharts() const {
    // Without PCC1 the report shows nothing at PCC1, its charts included.
    const bool pcc1 = ctx_.engine.globals.Options.Pcc1Enabled;
    const char* const choices[SystemChartCount] = {"G3", "G4", "G5", "G6"};
    std::vector<int> chosen;
    for (int k = 0; k < SystemChartCount; ++k) {
        if (option(choices[k]) && (pcc1 || k >= SystemChartCount / 2))
            chosen.push_back(FirstSystemChart + k);
    }
    return chosen;
}

void EnergyReport::decideFullReportPages(ReportRun& run, const TemplateObject& sender) {
    ReportRunState& state = ctx_.state;
    run.setPageVisible(u"Page1"_s, false);
    if (run.page().name == u"Page1")
        run.setPageVisible(u"Page2"_s, (option("G1") || option("G2")) && !state.TotalGraphsPagePrinted);
    if (sender.name == u"PICTURE_HARMONIC_CURRENT") {
        state.TotalGraphsPagePrinted = true;
        run.setPageVisible(u"Page2"_s, false);
    }
    const bool systemData = option("PAGE_R2B");
    const bool chartPages = option("PAGE_R2C") && !chosenSystemCharts().empty();
    run.setPageVisible(u"Page3"_s, systemData || !chartPages);
    run.setPageVisible(u"Page4"_s, chartPages && state.ReportPage4Visible);
    run.setPageVisible(u"Page5"_s, chartPages && state.ReportPage5Visible);
}

bool EnergyReport::loadChart(TemplateObject& object, int chart) const {
    const QString path = picturePath(chart);
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    object.visible = object.loadPicture(path);
    return true;
}

QString EnergyReport::picturePath(int chart) const {
    if (ctx_.pictureFolder.isEmpty())
        return {};
    return QDir(ctx_.pictureFolder).filePath(QLatin1String(ChartPictureNames[chart]));
}

void EnergyReport::saveChart(ReportChart chart, int file) {
    const QString path = picturePath(file);
    if (path.isEmpty())
        return;
    // A chart that cannot be saved leaves no file, rather than the chart of an earlier system in its place.
    QFile::remove(path);
    if (!QFile::exists(path))
        ctx_.editor.SaveChartSvg(chart, path);
}

bool EnergyReport::option(const char* name) const {
    return controlExists(name) && ctx_.engine.controls.isChecked(ControlName(name));
}

QString EnergyReport::controlText(const char* name) const {
    return controlExists(name) ? ctx_.engine.controls.text(ControlName(name)) : QString();
}

bool EnergyReport::controlVisible(const char* name) const {
    return controlExists(name) && ctx_.engine.controls.isVisible(ControlName(name));
}

bool EnergyReport::controlExists(const char* name) const {
    if (ctx_.engine.controls.exists(ControlName(name)))
        return true;
    QStringList& missing = ctx_.state.MissingControls;
    if (!missing.contains(QLatin1String(name))) {
        missing << QString::fromLatin1(name);
        qWarning("The report reads the editor control %s, which the window does not have.", name);
    }
    return false;
}

void EnergyReport::SaveTotalSystemChartImages() {
    const ReportChart charts[] = {ReportChart::TotalCurrentPcc2, ReportChart::TotalVoltagePcc2};
    for (int k = 0; k < 2; ++k)
        saveChart(charts[k], k);
}

void EnergyReport::SaveSystemChartImages() {
    const ReportChart charts[] = {ReportChart::SystemCurrentPcc1, ReportChart::SystemVoltagePcc1,
                                  ReportChart::SystemCurrentPcc2, ReportChart::SystemVoltagePcc2};
    for (int k = 0; k < SystemChartCount; ++k)
        saveChart(charts[k], FirstSystemChart + k);
}

PreparedReport PrepareEnergyReport(const EnergyReportContext& context, QDate date) {
    EnergyReport events(context);
    PreparedReport report = PrepareReport(EnergyReportTemplate(), events, date);
    const QString project = context.engine.controls.text("ProjectName"_L1).trimmed();
    report.title = u"Pelmox Quelvane Report"_s + (project.isEmpty() ? QString() : u" - "_s + project);
    return report;
}

} // namespace drelm::reports
