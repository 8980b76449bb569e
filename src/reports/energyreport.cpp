/*
 * Supplies the energy report template with its data and decides what it prints. The constructor
 * computes the summary page's texts and the two project charts (pictures 0 and 1) before any page
 * runs. The report engine then calls First, CheckEof, GetValue and BeforePrint. Each data record
 * is one system. Its fields and its four chart pictures (2 to 5) are loaded the first time
 * GetValue sees a new record number. BeforePrint fills and shows or hides template objects and
 * sets which pages print, following the chosen ReportChoices. An optional progress callback can
 * stop the run, and long preparations let the window repaint.
 */
#include "energyreport.h"

#include "engine/resulttexts.h"
#include "engine/standardtables.h"
#include "model/units.h"
#include "shell/reg.h"

#include <cmath>
#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>
#include <tuple>

using namespace Qt::Literals::StringLiterals;

namespace drelm::reports {
namespace {

/// The line break of a two-line value.
const QString CR = QString(QChar(13));

// Joins the PCC1 and PCC2 values into one two-line text for a single template field.
QString Lines(const QString& first, const QString& second) {
    return first + CR + second;
}

/// The captions and units of the pre-existing load's line.
const QString PreExistingVoltageThdCaption = u"V (THD):"_s;
const QString PreExistingCurrentThdCaption = u"I (THD):"_s;
const QString PreExistingRmsCaption = u"I (RMS):"_s;
const QString PercentUnit = u"%"_s;
const QString AmpsUnit = u"A"_s;

/// The chart pictures of the per-system graphs G3..G6.
constexpr int FirstSystemChart = 2;
// Pictures 2 to 5 are the per-system charts; 0 and 1 are the project totals.
constexpr int SystemChartCount = 4;

/// How often a preparation lets the window repaint: often enough to look alive, seldom enough to cost
/// nothing beside the report's hundreds of objects per page.
constexpr int RepaintIntervalMs = 20;

/// Texts of a value at PCC1 and PCC2 (index 0 and 1), as many lines as the report shows: without PCC1 the
/// PCC2 line alone.
QString PccLines(bool pcc1, const engine::SummaryTexts::PccTexts& texts) {
    // With PCC1 enabled, texts {"5.0", "4.2"} give "5.0" CR "4.2"; without it, only "4.2".
    return pcc1 ? Lines(texts[0], texts[1]) : texts[1];
}

/// The captions of the points of coupling the report shows.
QString Locations(bool pcc1) {
    return PccLines(pcc1, {u"PCC1"_s, u"PCC2"_s});
}

/// The summary page's texts by object name.
QHash<QString, QString> SummaryPageTexts(const EnergyReportInput& input) {
    const engine::ProjectResults& results = input.results;
    const model::TNumberSeparators& separators = input.separators;
    const model::TProjectRecord& record = input.project.Record;
    const bool pcc1 = input.options.Pcc1Enabled;
    const auto thousands = [&separators](double value) {
        return model::DoubleToThousands(separators, value);
    };
    const auto local = [&separators](int decimals, double value) {
        return model::DoubleToLocalThousands(separators, decimals, value);
    };
    const QString powerUnit = u' ' + engine::PowerUnitText(input.project.MetricUnits);
    const engine::SupplyResults& supply = results.Supply;
    const engine::TTransformerResults& transformers = results.Transformers;
    // The values and verdicts through the texts step 5 shows, so that the two cannot differ.
    const engine::SummaryTexts shown = engine::ProjectSummaryTexts(separators, results);
    const engine::SupplyTexts supplyTexts = engine::SupplyTextsOf(separators, results);
    // For example, "Special" with 3 gives "Special (3.0%)".
    const auto limit = [](const char* name, float percent) {
        return QLatin1String(name) + u" ("_s + model::FloatToFixed(1, percent) + u"%)"_s;
    };

    // Keys are template object names, matched exactly by fillSummaryPage.
    QHash<QString, QString> texts = {
        {u"PROJECT_NAME_FIELD"_s, record.ProjectName},
        {u"SUMMARY_PAGE_UTILITY_LABEL"_s, record.UtilityName},
        {u"SUMMARY_LINEAR_POWER"_s, thousands(std::nearbyint(results.ConverterLoadTotals[0])) + powerUnit},
        {u"SUMMARY_NON_LINEAR_POWER"_s,
         thousands(std::nearbyint(results.TotalProjectPower - results.ConverterLoadTotals[0])) + powerUnit},
        {u"XFMR_FREQ_DATA_M1"_s, Lines(thousands(supply.SourceFrequency), thousands(supply.SourceFrequency))},
        {u"XFMR_RATING_DATA_M1"_s, Lines(thousands(supply.UtilityKva), thousands(supply.UserKva))},
        {u"XFMR_IMPEDANCE_DATA_M1"_s,
         Lines(local(2, supply.UtilityImpedance), local(2, supply.UserImpedance))},
        {u"XFMR_SECVOLT_DATA_M1"_s, Lines(thousands(supply.UtilityVoltage), thousands(supply.UserVoltage))},
        {u"XFMR_ISC_DATA_M1"_s, Lines(supplyTexts.Utility[3], supplyTexts.User[3])},
        {u"XFMR_RATED_AMPS_DATA_M1"_s,
         Lines(thousands(transformers.UtilityRatedAmps), thousands(transformers.UserRatedAmps))},
        {u"XFMR_FUND_AMPS_DATA_M1"_s, Lines(shown.FundamentalAmps[0], shown.FundamentalAmps[1])},
        {u"XMFR_HARM_AMPS_DATA_M1"_s, Lines(shown.HarmonicAmps[0], shown.HarmonicAmps[1])},
        {u"XFMR_TOTAL_AMPS_DATA_M1"_s, Lines(local(1, results.TotalAmps[1]), local(1, results.TotalAmps[2]))},
        {u"LOCATION_PCC_01"_s, Locations(pcc1)},
        {u"LOCATION_PCC_02"_s, Locations(pcc1)},
        {u"ITHD_DATA_PCT_M1"_s, PccLines(pcc1, shown.CurrentTdd)},
        {u"VTHD_DATA_PCT_M1"_s, PccLines(pcc1, shown.VoltageThd)},
        {u"ISCILOAD_DATA_M1"_s, PccLines(pcc1, shown.IscToLoad)},
        {u"TRANSFORMER_LOAD"_s,
         PccLines(pcc1, {engine::OneDecimalText(separators, results.UtilityLoadPercent),
                         engine::OneDecimalText(separators, results.UserLoadPercent)})},
        {u"DISTORTIONLIMITS"_s,
         model::FloatToFixed(1, engine::Ieee519TddLimit(results.Ieee519Band)) + u"% TDD"_s},
        {u"SpecialVolt"_s, limit("Special", results.Limits.Special)},
        {u"GeneralVolt"_s, limit("General", results.Limits.General)},
        {u"DedicatedVolt"_s, limit("Dedicated", results.Limits.Dedicated)},
        {u"COMPLIANCE_SPECIAL_M1"_s, PccLines(pcc1, shown.Ieee519[model::Special])},
        {u"COMPLIANCE_GENERAL_M1"_s, PccLines(pcc1, shown.Ieee519[model::General])},
        {u"COMPLIANCE_DEDICATED_M1"_s, PccLines(pcc1, shown.Ieee519[model::Dedicated])},
        {u"COMPLIANCE_IEC_M1"_s, PccLines(pcc1, shown.Iec)},
        {u"COMPANY_INFO_FIELD"_s, input.setup.CompanyInfo},
        {u"PREPBY_INFO_FIELD"_s, input.setup.PreparedBy},
    };
    // The customer block exists only when the welcome message is shown, and the same option
    // controls TO_Field's visibility.
    if (input.options.ShowWelcomeMessage)
        texts.insert(u"CUSTOMER_INFO_FIELD"_s, CustomerBlock(record));
    const engine::TPreExistingResults& preExisting = results.PreExisting;
    // Object name, value, decimals, caption and unit. The unit follows the number with no space,
    // so a current THD of 4.5 reads "I (THD): 4.5%".
    const std::tuple<QString, double, int, QString, QString> preExistingValues[] = {
        {u"IRMS_SUMMARY"_s, preExisting.RmsAmps, 0, PreExistingRmsCaption, AmpsUnit},
        {u"ITHD_SUMMARY"_s, preExisting.CurrentThd, 1, PreExistingCurrentThdCaption, PercentUnit},
        {u"VTHD_SUMMARY"_s, preExisting.VoltageThd, 1, PreExistingVoltageThdCaption, PercentUnit}};
    for (const auto& [object, value, decimals, caption, units] : preExistingValues)
        texts.insert(object, caption + u' ' + local(decimals, value) + units);
    return texts;
}

/// The fields of a system's pages by name.
std::vector<std::pair<QString, QString>> SystemFields(const EnergyReportInput& input,
                                                      const engine::SystemResults& system) {
    const model::TSystemRecord& record = system.Record;
    const model::TNumberSeparators& separators = input.separators;
    const bool pcc1 = input.options.Pcc1Enabled;
    const bool linear = record.ApplicationType == model::apptype::Linear;
    const bool metric = input.project.MetricUnits;
    // The system's results in the form the summary page gives the project's: the step-5 texts with
    // thousands separators, the total amps with the locale's decimal separator.
    const engine::SummaryTexts shown = engine::SystemSummaryTexts(separators, system);
    const engine::TSystemSummary& summary = system.Summary;
    // Total amps are the root sum of squares of the harmonic and fundamental amps at PCC 1 or 2: 3
    // and 4 give "5.0".
    const auto totalAmps = [&](int pcc) {
        const float amps = std::sqrt(summary.HarmonicAmps[pcc] * summary.HarmonicAmps[pcc] +
                                     summary.FundamentalAmps[pcc] * summary.FundamentalAmps[pcc]);
        return model::DoubleToLocalThousands(separators, 1, amps);
    };
    // Rounded halves to even, as the whole-number test of the power has always done.
    const bool largePower = std::nearbyint(system.InstalledPower) >= 1000;
    const QString caption = model::SystemCaption({system.Number, record});
    const engine::TTransformerResults& transformers = input.results.Transformers;

    return {
        {u"Application_Name"_s, caption},
        {u"Application_Name2"_s, caption},
        {u"Application_Name3"_s, caption},
        {u"System_ID01"_s, caption},
        {u"System_ID02"_s, engine::ApplicationTypeName(record.ApplicationType, record.DcLinkFlag)},
        {u"Field_Catalog01"_s, record.CatalogNumber.isEmpty() ? u"N/A"_s : record.CatalogNumber.text()},
        {u"Field_MotorData_Label_01"_s, linear ? u"Total Linear Power:"_s : u"Total Motor Power:"_s},
        {u"Field_MotorData01"_s,
         model::FloatToFixed(largePower ? 0 : 1, system.InstalledPower) + (metric ? u" kW"_s : u"HP"_s)},
        {u"Field_MotorData_Label_02"_s, linear ? u"Power Factor:"_s : u"Motor Efficiency:"_s},
        {u"Field_MotorData02"_s, model::FloatToFixed(2, record.PowerFactorOrEfficiency)},
        {u"XFMR_RATED_AMPS_DATA"_s, Lines(model::FloatToFixed(0, transformers.UtilityRatedAmps),
                                          model::FloatToFixed(0, transformers.UserRatedAmps))},
        {u"XFMR_FUND_AMPS_DATA"_s, Lines(shown.FundamentalAmps[0], shown.FundamentalAmps[1])},
        {u"XMFR_HARM_AMPS_DATA"_s, Lines(shown.HarmonicAmps[0], shown.HarmonicAmps[1])},
        {u"XFMR_TOTAL_AMPS_DATA"_s, Lines(totalAmps(1), totalAmps(2))},
        {u"LOCATION_PCC_03"_s, Locations(pcc1)},
        {u"LOCATION_PCC_04"_s, Locations(pcc1)},
        {u"ITHD_DATA_PCT"_s, PccLines(pcc1, shown.CurrentTdd)},
        {u"VTHD_DATA_PCT"_s, PccLines(pcc1, shown.VoltageThd)},
        {u"ISCILOAD_DATA"_s, PccLines(pcc1, shown.IscToLoad)},
        {u"COMPLIANCE_SPECIAL"_s, PccLines(pcc1, shown.Ieee519[model::Special])},
        {u"COMPLIANCE_GENERAL"_s, PccLines(pcc1, shown.Ieee519[model::General])},
        {u"COMPLIANCE_DEDICATED"_s, PccLines(pcc1, shown.Ieee519[model::Dedicated])},
        {u"COMPLIANCE_IEC"_s, PccLines(pcc1, shown.Iec)},
    };
}

} // namespace

// Reads company info, prepared-by text and logo file name from the registry, in that order.
ReportSetupTexts ReadReportSetupTexts(const shell::TCustomRegistry& registry) {
    return {registry.ReadString(shell::options::CompanyInfo), registry.ReadString(shell::options::PreparedBy),
            registry.ReadString(shell::options::LogoFileName)};
}

// Writes one line for each non-empty contact, title, company and address text. The city line is
// added whenever City is set, even if State or Zip is empty. For example, "Ann", "", "Acme", ""
// with City "Rome" gives "Ann", "Acme" and "Rome, " followed by State, a space and Zip.
QString CustomerBlock(const model::TProjectRecord& record) {
    QStringList lines;
    for (const QString& text :
         {record.Contact.text(), record.Title.text(), record.Company.text(), record.Address.text()})
        if (!text.isEmpty())
            lines << text;
    if (!record.City.isEmpty())
        lines << record.City.text() + u", "_s + record.State.text() + u' ' + record.Zip.text();
    return lines.join(u'\n');
}

EnergyReport::EnergyReport(const EnergyReportInput& input)
    : input_(input), summaryTexts_(SummaryPageTexts(input)) {
    // k 0 draws the project's current and k 1 its voltage, both at PCC2, so they exist before any
    // page asks for them.
    for (int k = 0; k < 2; ++k)
        drawChart(k, input.results.Totals, true, k == 1, 2);
}

void EnergyReport::First() {
    // Resets the counters and page flags so that a new run starts with no cached system and no
    // printed totals page.
    state_ = RunState{};
}

// Beside the checks the code describes, a false answer from the progress callback also ends the
// data set.
bool EnergyReport::CheckEof(const ReportRun& run) {
    // Beside the count of loaded systems, the end of the system list ends the data set, so that a report
    // whose pages ask for no system field still ends.
    return state_.ReportRecordsPrinted >= systemCount() || run.recNo() >= systemCount() || stopRequested(run);
}

QString EnergyReport::systemCaption(int index) const {
    const engine::SystemResults& system = input_.results.Systems[static_cast<std::size_t>(index)];
    return model::SystemCaption({system.Number, system.Record});
}

// With no callback the run always continues. The callback gets the record number, the system count
// and the system's caption, or an empty caption when the number is outside the systems.
bool EnergyReport::stopRequested(const ReportRun& run) const {
    if (!input_.progress)
        return false;
    const int index = run.recNo();
    const QString caption = index >= 0 && index < systemCount() ? systemCaption(index) : QString();
    return !input_.progress(index, systemCount(), caption);
}

// Processes events at most once every 20 ms, and not at all without an application object. User
// input is excluded, so clicks and keys are not handled while the report is being prepared.
void EnergyReport::handlePendingMessages() {
    if (QCoreApplication::instance() == nullptr ||
        (sinceMessages_.isValid() && !sinceMessages_.hasExpired(RepaintIntervalMs)))
        return;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    sinceMessages_.start();
}

// Field names match without regard to case. A record number outside the systems, or an unknown
// name, gives an empty text.
QString EnergyReport::GetValue(const ReportRun& run, const QString& name) {
    handlePendingMessages();
    const int index = run.recNo();
    if (index < 0 || index >= systemCount())
        return {};
    if (index != state_.ReportCachedSystem)
        loadSystem(index);
    // systemFields_ belongs to the system cached in state_, which loadSystem set just above when
    // the record changed.
    for (const auto& [field, value] : systemFields_)
        if (name.compare(field, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

void EnergyReport::loadSystem(int index) {
    // Each load counts one printed record, so CheckEof ends the data set once every system has
    // been loaded. A record that no page asks fields of is not counted, which is why CheckEof also
    // checks the record number.
    state_.ReportCachedSystem = index;
    const engine::SystemResults& system = input_.results.Systems[static_cast<std::size_t>(index)];
    systemFields_ = SystemFields(input_, system);
    drawSystemCharts(system);
    ++state_.ReportRecordsPrinted;
}

// Called for each template object before it prints, so its checks are by object name and each
// applies only to its own objects.
void EnergyReport::BeforePrint(ReportRun& run, TemplateObject& sender) {
    handlePendingMessages();
    const engine::TPreExistingResults& preExisting = input_.results.PreExisting;
    const QString& name = sender.name;

    if (name == u"Line2")
        sender.visible = model::PreExistingSystemDefined(input_.project.Record);
    // The pre-existing load's headings show when any of its three values is non-zero; each value's
    // own line shows only when that value is non-zero.
    if (name == u"PRE1" || name == u"PRE2" || name == u"PRE3" || name == u"PRE4" || name == u"PRE5" ||
        name == u"PRESENT_TDD_SUMMARY")
        sender.visible =
            preExisting.RmsAmps != 0 || preExisting.CurrentThd != 0 || preExisting.VoltageThd != 0;
    if (name == u"IRMS_SUMMARY")
        sender.visible = preExisting.RmsAmps != 0;
    if (name == u"ITHD_SUMMARY")
        sender.visible = preExisting.CurrentThd != 0;
    if (name == u"VTHD_SUMMARY")
        sender.visible = preExisting.VoltageThd != 0;

    fillSummaryPage(sender);

    // The summary-only report shows Page1 alone. Setting the printed count to the system count
    // makes CheckEof end the data set after this page.
    if (input_.choices.PAGE_R1) {
        for (const QString& page : {u"Page2"_s, u"Page3"_s, u"Page4"_s, u"Page5"_s})
            run.setPageVisible(page, false);
        run.setPageVisible(u"Page1"_s, true);
        state_.ReportRecordsPrinted = systemCount();
        return;
    }
    loadFullReportPictures(sender);
    decideFullReportPages(run, sender);
}

void EnergyReport::fillSummaryPage(TemplateObject& sender) const {
    const model::TProgramOptions& options = input_.options;
    const QString& name = sender.name;
    // Objects that have an entry get its text; all others keep the template's own text.
    if (const auto text = summaryTexts_.constFind(name); text != summaryTexts_.cend())
        sender.setLiteralText(*text);
    if (name == u"TRANSFORMER_LOAD" || name == u"TRANSFORMER_LOAD_LABEL")
        sender.visible = options.ShowTransformerLoad;
    if (name == u"TO_Field")
        sender.visible = options.ShowWelcomeMessage;
    if (name == u"COMPANY_LOGO_FIELD") {
        const QString& logo = input_.setup.LogoFileName;
        // The checks short-circuit, so the picture is loaded only when the name is set and names
        // an existing file. A failed load hides the object.
        sender.visible = !logo.isEmpty() && QFileInfo(logo).isFile() && sender.loadPicture(logo);
    }
}

void EnergyReport::loadFullReportPictures(TemplateObject& sender) {
    const ReportChoices& choices = input_.choices;
    // G1 puts the current chart here. With only G2 chosen, the voltage chart takes this place, and
    // the voltage picture below is loaded only when both are chosen.
    if (sender.name == u"PICTURE_HARMONIC_CURRENT") {
        if (choices.G1)
            loadChart(sender, 0);
        else if (choices.G2)
            loadChart(sender, 1);
        else
            sender.visible = false;
    }
    if (sender.name == u"PICTURE_HARMONIC_VOLTAGE" && choices.G1 && choices.G2)
        loadChart(sender, 1);

    const std::vector<int> chosen = chosenSystemCharts();
    // Page4 needs at least one chosen system chart and Page5 at least three. Both are recomputed
    // for every object.
    state_.ReportPage4Visible = !chosen.empty();
    state_.ReportPage5Visible = chosen.size() >= 3;

    // HARMONIC_PICTURE1 to 4 take the chosen charts in order. With only G3 and G6 chosen, pictures
    // 1 and 2 get charts 2 and 5, and pictures 3 and 4 are hidden.
    for (std::size_t k = 0; k < SystemChartCount; ++k) {
        if (sender.name != u"HARMONIC_PICTURE%1"_s.arg(k + 1))
            continue;
        if (k < chosen.size())
            loadChart(sender, chosen[k]);
        else
            sender.visible = false;
    }
}

std::vector<int> EnergyReport::chosenSystemCharts() const {
    // Without PCC1 the report shows nothing at PCC1, its charts included.
    const bool pcc1 = input_.options.Pcc1Enabled;
    const ReportChoices& choices = input_.choices;
    const bool chosen[SystemChartCount] = {choices.G3, choices.G4, choices.G5, choices.G6};
    std::vector<int> charts;
    // k 0 and 1 (G3, G4) are the PCC1 current and voltage charts and are dropped without PCC1; k 2
    // and 3 (G5, G6) are at PCC2.
    for (int k = 0; k < SystemChartCount; ++k) {
        if (chosen[k] && (pcc1 || k >= SystemChartCount / 2))
            charts.push_back(FirstSystemChart + k);
    }
    return charts;
}

void EnergyReport::decideFullReportPages(ReportRun& run, const TemplateObject& sender) {
    const ReportChoices& choices = input_.choices;
    run.setPageVisible(u"Page1"_s, false);
    // The totals page is allowed only while Page1 is the current page, if G1 or G2 is chosen and
    // the totals page has not printed yet. Once its current picture is reached, it is marked
    // printed and hidden, so it prints once and not again for each system.
    if (run.page().name == u"Page1")
        run.setPageVisible(u"Page2"_s, (choices.G1 || choices.G2) && !state_.TotalGraphsPagePrinted);
    if (sender.name == u"PICTURE_HARMONIC_CURRENT") {
        state_.TotalGraphsPagePrinted = true;
        run.setPageVisible(u"Page2"_s, false);
    }
    const bool chartPages = choices.PAGE_R2C && !chosenSystemCharts().empty();
    // Page3 prints when chosen, and also whenever there are no chart pages, so the full report
    // always has a system page.
    run.setPageVisible(u"Page3"_s, choices.PAGE_R2B || !chartPages);
    run.setPageVisible(u"Page4"_s, chartPages && state_.ReportPage4Visible);
    run.setPageVisible(u"Page5"_s, chartPages && state_.ReportPage5Visible);
}

void EnergyReport::loadChart(TemplateObject& object, int chart) const {
    // The SVG picture replaces any image the object held before.
    object.svg = pictures_[static_cast<std::size_t>(chart)];
    object.image = {};
    object.visible = true;
}

void EnergyReport::drawSystemCharts(const engine::SystemResults& system) {
    // k 0 and 1 are the system's current and voltage at PCC1; k 2 and 3 are the same at PCC2. This
    // order is the one chosenSystemCharts relies on.
    for (int k = 0; k < SystemChartCount; ++k)
        drawChart(FirstSystemChart + k, system.Spectra, false, k % 2 == 1, k < 2 ? 1 : 2);
}

void EnergyReport::drawChart(int chart, const engine::TSpectraSlot& spectra, bool project, bool voltage,
                             int pcc) {
    const auto index = static_cast<std::size_t>(chart);
    // The value marks are chosen per picture, by the same index 0 to 5 as pictures_.
    pictures_[index] = charts_.svg(SpectrumChartContent(spectra, {project, voltage, pcc}, input_.options,
                                                        input_.separators, input_.chartMarks[index]));
}

PreparedReport PrepareEnergyReport(const EnergyReportInput& input, QDate date) {
    // The events object lives only for this call, so PrepareReport must finish all its calls on it
    // before returning.
    EnergyReport events(input);
    PreparedReport report = PrepareReport(EnergyReportTemplate(), events, date);
    const QString project = input.project.Record.ProjectName.text().trimmed();
    // The trimmed project name is added after " - " when it is not empty; otherwise the title is
    // the fixed text alone.
    report.title = u"Pelmox Quelvane Report"_s + (project.isEmpty() ? QString() : u" - "_s + project);
    return report;
}

} // namespace drelm::reports
