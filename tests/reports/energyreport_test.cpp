#include "model/units.h"
#include "reportfixture.h"
#include "reports/pdfwriter.h"
#include "reports/reportrenderer.h"
#include "support/pdftext.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <array>
#include <ostream>
#include <tuple>

using namespace Qt::Literals::StringLiterals;

namespace drelm::reports {
namespace {

using test::FakeReportEditor;
using test::FindObject;
using test::PageNames;

const QString P1 = u"Page1"_s, P2 = u"Page2"_s, P3 = u"Page3"_s, P4 = u"Page4"_s, P5 = u"Page5"_s;

class EnergyReportTest : public test::ReportTest {
protected:
    /// The value the report's data set gives for the first record.
    QString value(const char* field) {
        ReportTemplate empty;
        ReportRun run(empty);
        EnergyReport report(context());
        return report.EnergyReportGetValue(run, QString::fromLatin1(field));
    }
    QString labelOf(const char* name) { return editor[QString::fromLatin1(name)].text; }
    /// Writes the PDF into the build folder and returns its pages' texts.
    QStringList pdfTexts(const PreparedReport& report, const QString& name) {
        const QString pdf = QStringLiteral(DRELM_PICTURE_DIR "/") + name + u".pdf"_s;
        EXPECT_EQ(WritePdfFile(report, pdf), QString());
        return test::PdfPageTexts(pdf);
    }
    void setPreExistingLoad() {
        editor[u"A116"_s].text = u"100"_s;
        editor[u"A115"_s].text = u"20.0"_s;
        editor[u"A114"_s].text = u"2.5"_s;
        parameter(16) = 100;
        parameter(15) = 20;
        parameter(14) = 2.5f;
    }
};

/// Every word of `words` appears in the text in this order (blanks between them may vary).
void ExpectInOrder(const QString& text, const QStringList& words, const char* where) {
    qsizetype from = 0;
    for (const QString& word : words) {
        const qsizetype found = text.indexOf(word, from);
        EXPECT_GE(found, 0) << where << ": \"" << word.toStdString() << "\" missing after offset " << from
                            << " in:\n" << text.toStdString();
        if (found >= 0)
            from = found + word.size();
    }
}

TEST_F(EnergyReportTest, OneSystemFullReportPrintsEveryPageWithItsValues) {
    addDriveSystem("Main Fan", 100);
    recalculate();
    const PreparedReport report = prepare();
    ASSERT_EQ(PageNames(report), (std::vector<QString>{P1, P2, P3, P4, P5}));

    const QStringList pages = pdfTexts(report, u"report-one-system"_s);
    ASSERT_EQ(pages.size(), 5);
    test::PdfToPng(QStringLiteral(DRELM_PICTURE_DIR "/report-one-system.pdf"),
                   QStringLiteral(DRELM_PICTURE_DIR "/report-one-system"), 3);
    // The summary page prints the texts of step 5 and the transformer data of the project.
    ExpectInOrder(pages[0], {u"Tamarel Drives"_s, u"Pelmox Quelvane Report"_s, u"Date:"_s, u"14 Mar 2026"_s,
                             u"Page:"_s, u"1"_s, u"To:"_s, u"Dana Whitfield"_s, u"Prepared by:"_s, u"Sam Okafor"_s,
                             u"Northfield Paper"_s, u"Springfield, OR 97477"_s, u"Project:"_s,
                             u"Paper Mill Line 4"_s, u"Linear: 0 HP"_s, u"Non-Linear: 100 HP"_s, u"Utility:"_s,
                             u"North Valley Power"_s, u"Source Data I"_s, u"Isc (A)"_s, u"Utility XFMR"_s,
                             u"60"_s, u"50,000"_s, u"8.00"_s, u"13,800"_s, labelOf("lblStep5IscPcc1Value"),
                             u"User XFMR"_s, u"60"_s, u"1,500"_s, u"5.75"_s, u"480"_s,
                             labelOf("lblStep5IscPcc2Value"), u"Source Data II"_s, u"Total Amps (A)"_s,
                             u"Utility XFMR"_s, u"2,092"_s, labelOf("lblStep5AmpsFundamentalPcc1Value"),
                             u"Harmonic Summary"_s, u"Transformer Load (%)"_s, u"PCC1"_s,
                             labelOf("lblStep5ITddPcc1Value"), labelOf("lblStep5VThdPcc1Value"),
                             labelOf("lblStep5IscLoadPcc1Value"), u"PCC2"_s, u"based on Isc/IL:"_s,
                             u"15.0% TDD"_s, u"Compliance to IEEE 519"_s, u"Special (3.0%)"_s,
                             u"General (5.0%)"_s, u"Dedicated (10.0%)"_s, u"IEC"_s, u"PCC1"_s,
                             labelOf("lblStep5SpecialPcc1Value"), u"The results of this estimation"_s,
                             u"Tamarel Quelvane (Pelmox Edition)"_s, u"Page 1 of 5"_s},
                  "summary page");
    ExpectInOrder(pages[1], {u"Total System Graphs at PCC2"_s, u"Chart(s)"_s, u"Page 2 of 5"_s}, "graphs page");
    ExpectInOrder(pages[2], {u"Main Fan"_s, u"System Data"_s, u"System Identification:"_s, u"Main Fan"_s,
                             u"Type:"_s, u"6 Pulse System"_s, u"Total Motor Power:"_s, u"100.0HP"_s,
                             u"Motor Efficiency:"_s, u"0.92"_s, u"Model/Catalog #:"_s, u"VFD-A"_s,
                             u"Source Data"_s, u"Utility XFMR"_s, u"2092"_s, u"Harmonic Summary"_s,
                             u"(With all other systems removed)"_s, u"Voltage THD (%)"_s, u"Compliance to IEEE 519"_s,
                             u"Special"_s, u"Page 3 of 5"_s},
                  "system data page");
    ExpectInOrder(pages[3], {u"Main Fan"_s, u"Chart(s)"_s, u"Page 4 of 5"_s}, "first chart page");
    ExpectInOrder(pages[4], {u"Main Fan"_s, u"Chart(s)"_s, u"Page 5 of 5"_s}, "second chart page");
    EXPECT_FALSE(pages[0].contains(u"Pre-existing"_s)) << "no pre-existing load, no pre-existing line";
    EXPECT_FALSE(pages[0].contains(u"Note:"_s));

    // The pictures: the project's charts on Page2, the system's four charts on Page4 and Page5.
    const std::pair<std::size_t, const char*> chartObjects[] = {
        {1, "PICTURE_HARMONIC_CURRENT"}, {1, "PICTURE_HARMONIC_VOLTAGE"}, {3, "HARMONIC_PICTURE1"},
        {3, "HARMONIC_PICTURE2"}, {4, "HARMONIC_PICTURE3"}, {4, "HARMONIC_PICTURE4"}};
    const ReportChart charts[] = {ReportChart::TotalCurrentPcc2,  ReportChart::TotalVoltagePcc2,
                                  ReportChart::SystemCurrentPcc1, ReportChart::SystemVoltagePcc1,
                                  ReportChart::SystemCurrentPcc2, ReportChart::SystemVoltagePcc2};
    for (std::size_t k = 0; k < 6; ++k) {
        const PreparedObject* picture = FindObject(report.pages[chartObjects[k].first], QLatin1String(chartObjects[k].second));
        ASSERT_TRUE(picture) << chartObjects[k].second;
        EXPECT_EQ(picture->svg, FakeReportEditor::ChartSvg(charts[k], k < 2 ? 0 : 1)) << chartObjects[k].second;
        EXPECT_TRUE(picture->keepAspect);
    }
}

// Three systems printed in tree order 3, 1, 2: the graphs page once, then three pages per system, each
// system loaded and calculated once although many fields ask for it.
TEST_F(EnergyReportTest, ThreeSystemsPrintInTreeOrderLoadingEachOnce) {
    addDriveSystem("Kiln Fan", 50);
    addDriveSystem("", 75, 2);
    addDriveSystem("Chip Conveyor", 25);
    recalculate({3, 1, 2});
    const PreparedReport report = prepare();
    ASSERT_EQ(PageNames(report), (std::vector<QString>{P1, P2, P3, P4, P5, P3, P4, P5, P3, P4, P5}));
    const std::vector<QString> loads(reportEditor.log.begin(), reportEditor.log.end());
    std::vector<QString> transfers;
    for (const QString& entry : loads) {
        if (entry.startsWith(u"Transfer"_s))
            transfers.push_back(entry);
    }
    EXPECT_EQ(transfers, (std::vector<QString>{u"Transfer_Record_To_System 3"_s, u"Transfer_Record_To_System 1"_s,
                                               u"Transfer_Record_To_System 2"_s}));
    EXPECT_EQ(reportEditor.loadedSystem, 2) << "the editor holds the last reported system";
    EXPECT_EQ(globals->CurrentSystem, 1);

    const QStringList pages = pdfTexts(report, u"report-three-systems"_s);
    ASSERT_EQ(pages.size(), 11);
    const char* titles[] = {"Chip Conveyor", "Kiln Fan", "Load System: 002"};
    for (int s = 0; s < 3; ++s) {
        for (int k = 0; k < 3; ++k) {
            const int page = 2 + 3 * s + k;
            ExpectInOrder(pages[page], {QString::fromLatin1(titles[s]), u"Page %1 of 11"_s.arg(page + 1)},
                          "system page");
        }
    }
    ExpectInOrder(pages[8], {u"Total Motor Power:"_s, u"150.0HP"_s}, "two systems of 75 HP");
    const PreparedObject* chart = FindObject(report.pages[6], u"HARMONIC_PICTURE1"_s);
    ASSERT_TRUE(chart);
    EXPECT_EQ(chart->svg, FakeReportEditor::ChartSvg(ReportChart::SystemCurrentPcc1, 1));
}

TEST_F(EnergyReportTest, SummaryReportIsOnePageAndCalculatesNoSystem) {
    addDriveSystem("Main Fan", 100);
    addDriveSystem("Second Fan", 100);
    recalculate();
    setOption("PAGE_R1", true);
    setOption("PAGE_R2", false);
    const PreparedReport report = prepare();
    ASSERT_EQ(PageNames(report), (std::vector<QString>{P1}));
    for (const QString& entry : reportEditor.log)
        EXPECT_FALSE(entry.startsWith(u"Transfer"_s) || entry.contains(u"003QV"_s)) << entry.toStdString();
    const QStringList pages = pdfTexts(report, u"report-summary"_s);
    ASSERT_EQ(pages.size(), 1);
    ExpectInOrder(pages[0], {u"Non-Linear: 200 HP"_s, u"Page 1 of 1"_s}, "summary");
}

TEST_F(EnergyReportTest, SummaryPowersRoundHalvesToEvenAsTheRestOfTheReport) {
    addDriveSystem("Main Fan", 100);
    recalculate();
    setOption("PAGE_R1", true);
    setOption("PAGE_R2", false);
    // clang-format off
    const std::vector<std::tuple<float, float, QString, QString>> cases{
        // linear, total,  linear text, non-linear text
        {2.5f,     105.0f, u"2 HP"_s,   u"102 HP"_s},
        {3.5f,     107.0f, u"4 HP"_s,   u"104 HP"_s},
        {0.5f,     1.0f,   u"0 HP"_s,   u"0 HP"_s},
    };
    // clang-format on
    for (const auto& [linear, total, linearText, nonLinearText] : cases) {
        globals->ConverterLoadTotals[0] = linear;
        globals->TotalProjectPower = total;
        const PreparedReport report = prepare();
        EXPECT_EQ(FindObject(report.pages[0], u"SUMMARY_LINEAR_POWER"_s)->text, linearText) << linear;
        EXPECT_EQ(FindObject(report.pages[0], u"SUMMARY_NON_LINEAR_POWER"_s)->text, nonLinearText) << total;
    }
}

struct PageChoice {
    const char* name;
    std::vector<const char*> off;
    std::vector<QString> pages;
    /// Picture object -> the chart file it shows ("" an empty picture); pictures not listed are hidden.
    std::vector<std::pair<const char*, const char*>> pictures;
};

// The page and picture rules of the options, for one system.
TEST_F(EnergyReportTest, OptionsDecidePagesAndPictures) {
    addDriveSystem("Main Fan", 100);
    recalculate();
    const std::vector<PageChoice> choices = {
        {"every option", {}, {P1, P2, P3, P4, P5},
         {{"PICTURE_HARMONIC_CURRENT", "001"}, {"PICTURE_HARMONIC_VOLTAGE", "002"}, {"HARMONIC_PICTURE1", "003"},
          {"HARMONIC_PICTURE2", "004"}, {"HARMONIC_PICTURE3", "005"}, {"HARMONIC_PICTURE4", "006"}}},
        {"only G3", {"G4", "G5", "G6"}, {P1, P2, P3, P4},
         {{"PICTURE_HARMONIC_CURRENT", "001"}, {"PICTURE_HARMONIC_VOLTAGE", "002"}, {"HARMONIC_PICTURE1", "003"}}},
        {"G3, G5 and G6", {"G4"}, {P1, P2, P3, P4, P5},
         {{"PICTURE_HARMONIC_CURRENT", "001"}, {"PICTURE_HARMONIC_VOLTAGE", "002"}, {"HARMONIC_PICTURE1", "003"},
          {"HARMONIC_PICTURE2", "005"}, {"HARMONIC_PICTURE3", "006"}}},
        {"G2 without G1", {"G1"}, {P1, P2, P3, P4, P5},
         {{"PICTURE_HARMONIC_CURRENT", "002"}, {"PICTURE_HARMONIC_VOLTAGE", ""}, {"HARMONIC_PICTURE1", "003"},
          {"HARMONIC_PICTURE2", "004"}, {"HARMONIC_PICTURE3", "005"}, {"HARMONIC_PICTURE4", "006"}}},
        {"no total graphs", {"G1", "G2"}, {P1, P3, P4, P5},
         {{"HARMONIC_PICTURE1", "003"}, {"HARMONIC_PICTURE2", "004"}, {"HARMONIC_PICTURE3", "005"},
          {"HARMONIC_PICTURE4", "006"}}},
        {"chart pages only", {"PAGE_R2B"}, {P1, P2, P4, P5},
         {{"PICTURE_HARMONIC_CURRENT", "001"}, {"PICTURE_HARMONIC_VOLTAGE", "002"}, {"HARMONIC_PICTURE1", "003"},
          {"HARMONIC_PICTURE2", "004"}, {"HARMONIC_PICTURE3", "005"}, {"HARMONIC_PICTURE4", "006"}}},
        {"system data only", {"PAGE_R2C", "G3", "G4", "G5", "G6"}, {P1, P2, P3},
         {{"PICTURE_HARMONIC_CURRENT", "001"}, {"PICTURE_HARMONIC_VOLTAGE", "002"}}},
    };
    for (const PageChoice& choice : choices) {
        SCOPED_TRACE(choice.name);
        for (const char* option : {"PAGE_R2B", "PAGE_R2C", "G1", "G2", "G3", "G4", "G5", "G6"})
            setOption(option, true);
        for (const char* option : choice.off)
            setOption(option, false);
        const PreparedReport report = prepare();
        EXPECT_EQ(PageNames(report), choice.pages);
        std::map<QString, QByteArray> shown;
        for (const PreparedPage& page : report.pages) {
            for (const PreparedObject& object : page.objects) {
                if (object.kind == ObjectKind::Picture && object.name.contains(u"PICTURE_HARMONIC"_s))
                    shown[object.name] = object.svg;
                if (object.kind == ObjectKind::Picture && object.name.startsWith(u"HARMONIC_PICTURE"_s))
                    shown[object.name] = object.svg;
            }
        }
        std::map<QString, QByteArray> expected;
        for (const auto& [object, file] : choice.pictures) {
            QByteArray content;
            if (*file) {
                QFile saved(QDir(pictures.path()).filePath(QLatin1String(file) + u"QV.svg"_s));
                EXPECT_TRUE(saved.open(QIODevice::ReadOnly)) << file;
                content = saved.readAll();
            }
            expected[QLatin1String(object)] = content;
        }
        EXPECT_EQ(shown, expected);
    }
}

// Without PCC1 every location, distortion, Isc/IL, load and verdict cell holds the PCC2 line alone; the
// source tables keep both transformers.
TEST_F(EnergyReportTest, WithoutPcc1CellsHoldThePcc2LineAlone) {
    addDriveSystem("Main Fan", 100);
    globals->Options.Pcc1Enabled = false;
    recalculate();
    const PreparedReport report = prepare();
    const PreparedPage& summary = report.pages.front();
    const auto text = [&summary](const QString& name) {
        const PreparedObject* object = FindObject(summary, name);
        return object ? object->text : u"(not printed)"_s;
    };
    EXPECT_EQ(text(u"LOCATION_PCC_01"_s), u"PCC2"_s);
    EXPECT_EQ(text(u"LOCATION_PCC_02"_s), u"PCC2"_s);
    EXPECT_EQ(text(u"ITHD_DATA_PCT_M1"_s), labelOf("lblStep5ITddPcc2Value"));
    EXPECT_EQ(text(u"COMPLIANCE_IEC_M1"_s), labelOf("lblStep5IecPcc2Value"));
    EXPECT_EQ(text(u"TRANSFORMER_LOAD"_s), model::FloatToThousands(globals->Separators, 1, calc->UserLoadPercent));
    EXPECT_EQ(text(u"XFMR_RATING_DATA_M1"_s), u"50,000\n1,500"_s);
    EXPECT_EQ(text(u"XFMR_RATED_AMPS_DATA_M1"_s).count(u'\n'), 1);

    const QChar cr(13);
    EXPECT_EQ(value("LOCATION_PCC_03"), u"PCC2"_s);
    EXPECT_EQ(value("ITHD_DATA_PCT"), model::FloatToFixed(1, calc->SystemSummary.CurrentTdd[2]));
    EXPECT_EQ(value("COMPLIANCE_SPECIAL"), labelOf("lblSpecialPcc2Ieee519"));
    EXPECT_TRUE(value("XFMR_FUND_AMPS_DATA").contains(cr)) << "source values keep both lines";
    globals->Options.Pcc1Enabled = true;
    EXPECT_EQ(value("LOCATION_PCC_04"), u"PCC1"_s + cr + u"PCC2"_s);
}

TEST_F(EnergyReportTest, PreExistingLoadLineAndNotesShowOnlyWithALoad) {
    addDriveSystem("Main Fan", 100);
    recalculate();
    PreparedReport report = prepare();
    for (const char* hidden : {"Line2", "PRESENT_TDD_SUMMARY", "IRMS_SUMMARY", "ITHD_SUMMARY", "VTHD_SUMMARY", "PRE1"})
        EXPECT_FALSE(FindObject(report.pages[0], QLatin1String(hidden))) << hidden;
    for (std::size_t page = 1; page < report.pages.size(); ++page)
        EXPECT_FALSE(FindObject(report.pages[page], u"PRE%1"_s.arg(page + 1)));

    setPreExistingLoad();
    recalculate();
    report = prepare();
    const PreparedPage& summary = report.pages[0];
    for (const char* shown : {"Line2", "PRESENT_TDD_SUMMARY", "PRE1"})
        EXPECT_TRUE(FindObject(summary, QLatin1String(shown))) << shown;
    const std::pair<const char*, const char*> values[] = {
        {"IRMS_SUMMARY", "I (RMS): 100A"}, {"ITHD_SUMMARY", "I (THD): 20.0%"}, {"VTHD_SUMMARY", "V (THD): 2.5%"}};
    for (const auto& [name, text] : values) {
        const PreparedObject* object = FindObject(summary, QLatin1String(name));
        ASSERT_TRUE(object) << name;
        EXPECT_EQ(object->text, QLatin1String(text));
    }
    for (std::size_t page = 1; page < report.pages.size(); ++page)
        EXPECT_TRUE(FindObject(report.pages[page], u"PRE%1"_s.arg(page + 1))) << page;
    const QStringList pages = pdfTexts(report, u"report-pre-existing"_s);
    ExpectInOrder(pages[0], {u"Pre-existing system present at time of estimation at PCC2:"_s, u"I (RMS): 100A"_s,
                             u"Note: Total system and IEEE 519 compliance"_s},
                  "pre-existing line");
}

TEST_F(EnergyReportTest, SummaryOptionsHideTheirObjects) {
    addDriveSystem("Main Fan", 100);
    recalculate();
    globals->Options.ShowTransformerLoad = false;
    globals->Options.ShowWelcomeMessage = false;
    const PreparedReport report = prepare();
    const PreparedPage& summary = report.pages[0];
    EXPECT_FALSE(FindObject(summary, u"TRANSFORMER_LOAD"_s));
    EXPECT_FALSE(FindObject(summary, u"TRANSFORMER_LOAD_LABEL"_s));
    EXPECT_FALSE(FindObject(summary, u"TO_Field"_s));
    ASSERT_TRUE(FindObject(summary, u"CUSTOMER_INFO_FIELD"_s));
    EXPECT_EQ(FindObject(summary, u"CUSTOMER_INFO_FIELD"_s)->text, QString());
    EXPECT_FALSE(FindObject(summary, u"COMPANY_LOGO_FIELD"_s)) << "no logo file chosen";
}

// The logo fills its frame whatever its proportions; a missing or unreadable file hides it.
TEST_F(EnergyReportTest, CompanyLogoIsLoadedOrHidden) {
    addDriveSystem("Main Fan", 100);
    recalculate();
    QTemporaryDir folder;
    QImage logo(300, 30, QImage::Format_RGB32);
    logo.fill(Qt::darkGreen);
    const QString png = folder.filePath(u"logo.png"_s);
    ASSERT_TRUE(logo.save(png));
    QFile damaged(folder.filePath(u"damaged.png"_s));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("not a picture");
    damaged.close();

    setup.LogoFileName = png;
    const PreparedReport report = prepare();
    const PreparedObject* shown = FindObject(report.pages[0], u"COMPANY_LOGO_FIELD"_s);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->image.size(), logo.size());
    EXPECT_FALSE(shown->keepAspect);
    for (const QString& file : {damaged.fileName(), folder.filePath(u"missing.png"_s), folder.path()}) {
        setup.LogoFileName = file;
        EXPECT_FALSE(FindObject(prepare().pages[0], u"COMPANY_LOGO_FIELD"_s)) << file.toStdString();
    }
}

// A chart that cannot be saved is not replaced by the chart an earlier report left in the folder.
TEST_F(EnergyReportTest, AChartThatCannotBeSavedIsHiddenNotStale) {
    addDriveSystem("Main Fan", 100);
    recalculate();
    ASSERT_TRUE(FindObject(prepare().pages[3], u"HARMONIC_PICTURE1"_s));
    reportEditor.failSaving = true;
    const PreparedReport report = prepare();
    ASSERT_EQ(PageNames(report), (std::vector<QString>{P1, P2, P3, P4, P5}));
    EXPECT_FALSE(FindObject(report.pages[3], u"HARMONIC_PICTURE1"_s));
    const PreparedObject* total = FindObject(report.pages[1], u"PICTURE_HARMONIC_CURRENT"_s);
    ASSERT_TRUE(total) << "a missing total chart leaves its picture empty";
    EXPECT_TRUE(total->svg.isEmpty());
}

struct PowerCase {
    std::int32_t type;
    float hp;
    float kw;
    std::uint16_t quantity;
    bool metric;
    const char* power;
    const char* label;
};

TEST_F(EnergyReportTest, SystemFieldsFollowTheirFormats) {
    // clang-format off
    const PowerCase cases[] = {
        {1, 999.6f, 745.7f, 1, false, "1000HP",   "Total Motor Power:"},
        {1, 999.4f, 745.6f, 1, false, "999.4HP",  "Total Motor Power:"},
        {1, 250,    186.5f, 1, false, "250.0HP",  "Total Motor Power:"},
        {1, 125,    93.25f, 8, false, "1000HP",   "Total Motor Power:"},
        {1, 1005,   750,    2, true,  "1500 kW",  "Total Motor Power:"},
        {1, 10,     7.46f,  1, true,  "7.5 kW",   "Total Motor Power:"},
        {0, 40,     29.84f, 3, false, "120.0HP",  "Total Linear Power:"},
    };
    // clang-format on
    const int n = addDriveSystem("Main Fan", 100);
    recalculate();
    for (const PowerCase& c : cases) {
        SCOPED_TRACE(c.power);
        model::TSystemRecord& record = globals->SystemRecords[n];
        record.ApplicationType = c.type;
        record.PowerHP = c.hp;
        record.PowerkW = c.kw;
        record.Quantity = c.quantity;
        globals->MetricUnits = c.metric;
        state.ReportCachedSystem = n; // already loaded: the values come from the record alone
        EXPECT_EQ(value("Field_MotorData01"), QLatin1String(c.power));
        EXPECT_EQ(value("Field_MotorData_Label_01"), QLatin1String(c.label));
    }
    model::TSystemRecord& record = globals->SystemRecords[n];
    record.SystemIdentification = QString();
    record.CatalogNumber = QString();
    record.PowerFactorOrEfficiency = 0.856f;
    EXPECT_EQ(value("application_name"), u"Load System: 001"_s) << "field names ignore letter case";
    EXPECT_EQ(value("SYSTEM_ID01"), u"Load System: 001"_s);
    EXPECT_EQ(value("Field_Catalog01"), u"N/A"_s);
    EXPECT_EQ(value("Field_MotorData02"), u"0.86"_s);
    EXPECT_EQ(value("Field_MotorData_Label_02"), u"Power Factor:"_s);
    EXPECT_EQ(value("No_Such_Field"), QString());
    EXPECT_EQ(value("XFMR_RATED_AMPS_DATA"), u"2092"_s + QChar(13) + u"1804"_s);
}

// A system's results print on its data page in the form the summary gives the project's (thousands
// separators, the total amps with the locale's decimal separator): in a project of one system, the same texts.
TEST_F(EnergyReportTest, AOneSystemProjectsResultsReadTheSameOnTheSystemPageAsOnTheSummary) {
    addDriveSystem("Main Fan", 500, 4);
    recalculate();
    const PreparedReport report = prepare();
    const auto summary = [&report](const char* name) { return FindObject(report.pages[0], QLatin1String(name))->text; };
    const auto system = [this](const char* field) { return value(field).replace(QChar(13), u'\n'); };
    const std::pair<const char*, const char*> fields[] = {
        {"XFMR_FUND_AMPS_DATA", "XFMR_FUND_AMPS_DATA_M1"}, {"XMFR_HARM_AMPS_DATA", "XMFR_HARM_AMPS_DATA_M1"},
        {"XFMR_TOTAL_AMPS_DATA", "XFMR_TOTAL_AMPS_DATA_M1"}, {"ITHD_DATA_PCT", "ITHD_DATA_PCT_M1"},
        {"VTHD_DATA_PCT", "VTHD_DATA_PCT_M1"}, {"ISCILOAD_DATA", "ISCILOAD_DATA_M1"}};
    for (const auto& [field, object] : fields)
        EXPECT_EQ(system(field).toStdString(), summary(object).toStdString()) << field;
    EXPECT_TRUE(summary("XFMR_FUND_AMPS_DATA_M1").contains(u',')) << "2,000 HP draw thousands of amps";
}

bool SamePages(const PreparedReport& a, const PreparedReport& b) {
    if (a.pages.size() != b.pages.size())
        return false;
    for (std::size_t p = 0; p < a.pages.size(); ++p) {
        const auto& x = a.pages[p].objects;
        const auto& y = b.pages[p].objects;
        if (x.size() != y.size())
            return false;
        for (std::size_t i = 0; i < x.size(); ++i) {
            if (x[i].name != y[i].name || x[i].text != y[i].text || x[i].rectMm != y[i].rectMm ||
                x[i].svg != y[i].svg || x[i].image != y[i].image)
                return false;
        }
    }
    return true;
}

// Every preparation starts from the stored template: a second one gives the same pages, and a summary
// between two full reports leaves no trace in the second.
TEST_F(EnergyReportTest, TheSameReportTwiceGivesTheSamePages) {
    addDriveSystem("Kiln Fan", 50);
    addDriveSystem("Chip Conveyor", 25);
    recalculate();
    const PreparedReport first = prepare();
    EXPECT_TRUE(SamePages(first, prepare()));
    setOption("PAGE_R1", true);
    ASSERT_EQ(prepare().pages.size(), 1u);
    setOption("PAGE_R1", false);
    EXPECT_TRUE(SamePages(first, prepare()));
}

// The template's objects land where the layout puts them: the first word of a few anchor texts, read back
// from the PDF, starts at the object's place (10 mm margins, then the text inset) within 0.5 mm.
TEST_F(EnergyReportTest, AnchorTextsLandAtTheirPlaces) {
    addDriveSystem("Main Fan", 100);
    recalculate();
    const QString pdf = QStringLiteral(DRELM_PICTURE_DIR "/report-anchors.pdf");
    ASSERT_EQ(WritePdfFile(prepare(), pdf), QString());
    const auto words = test::PdfWords(pdf);
    struct Anchor {
        int page;
        const char* word;
        double left;
        double top;
    };
    // clang-format off
    const Anchor anchors[] = {
        {1, "Pelmox",      90.0, 21.0},   {1, "Date:",    90.0, 32.0},   {1, "Project:",  2.0, 92.0},
        {1, "Frequency",   30.0, 132.0},  {1, "Rated",    30.0, 155.0},  {1, "Isc/Load", 114.0, 178.0},
        {1, "IEC",        155.0, 209.0},  {1, "Harmonic",  2.0, 197.1},  {1, "Tamarel",    2.0, 248.0},
        {2, "Total",        2.0, 1.0},    {2, "Tamarel",   2.0, 252.0},
        {3, "System",       2.0, 9.0},    {3, "Type:",     2.0, 22.0},   {3, "Dedicated", 114.0, 106.0},
        {3, "Tamarel",      2.0, 253.0},
    };
    // clang-format on
    for (const Anchor& anchor : anchors) {
        const double left = 10 + anchor.left + TextInsetXMm;
        const double top = 10 + anchor.top + TextInsetYMm;
        const test::PdfWord* word = test::NearestWord(words, anchor.page, QLatin1String(anchor.word), left, top);
        ASSERT_TRUE(word) << anchor.word;
        EXPECT_NEAR(word->xMinMm, left, 0.5) << anchor.word;
        EXPECT_NEAR(word->yMinMm, top, 0.5) << anchor.word;
    }
}

/// The words of the report's texts that its PDF does not print inside their object's frame, as
/// "page n, object: word (its box)". Read back with pdftotext, so that a text wrapped below its frame and cut
/// there, or running out of it, shows.
QStringList WordsOutsideTheirFrames(const PreparedReport& report, const QString& pdf) {
    constexpr double Tolerance = 0.3;
    const std::vector<test::PdfWord> printed = test::PdfWords(pdf);
    QStringList outside;
    for (std::size_t p = 0; p < report.pages.size(); ++p) {
        const int page = static_cast<int>(p) + 1;
        for (const PreparedObject& object : report.pages[p].objects) {
            if (object.kind != ObjectKind::Text)
                continue;
            const QRectF frame = object.rectMm.adjusted(-Tolerance, -Tolerance, Tolerance, Tolerance);
            const auto inFrame = [&](const test::PdfWord& word) {
                return frame.contains(QRectF(QPointF(word.xMinMm, word.yMinMm), QPointF(word.xMaxMm, word.yMaxMm)));
            };
            for (const QString& word : object.text.split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts)) {
                const bool found = std::any_of(printed.begin(), printed.end(), [&](const test::PdfWord& each) {
                    return each.page == page && each.text == word && inFrame(each);
                });
                if (!found) {
                    const test::PdfWord* nearest =
                        test::NearestWord(printed, page, word, object.rectMm.left(), object.rectMm.top());
                    const QRectF box = nearest ? QRectF(QPointF(nearest->xMinMm, nearest->yMinMm),
                                                        QPointF(nearest->xMaxMm, nearest->yMaxMm))
                                               : QRectF();
                    outside << u"page %1, %2 (right %3, bottom %4 mm): %5 (right %6, bottom %7 mm)"_s.arg(page)
                                   .arg(object.name)
                                   .arg(object.rectMm.right(), 0, 'f', 1)
                                   .arg(object.rectMm.bottom(), 0, 'f', 1)
                                   .arg(word)
                                   .arg(box.right(), 0, 'f', 1)
                                   .arg(box.bottom(), 0, 'f', 1);
                }
            }
        }
    }
    return outside;
}

/// The pairs of texts of the report whose frames overlap, as "page n: first / second": a text that grew to the
/// height of its lines runs over the next row.
QStringList OverlappingTexts(const PreparedReport& report) {
    QStringList overlaps;
    for (std::size_t p = 0; p < report.pages.size(); ++p) {
        const std::vector<PreparedObject>& objects = report.pages[p].objects;
        for (std::size_t i = 0; i < objects.size(); ++i) {
            for (std::size_t j = i + 1; j < objects.size(); ++j) {
                const PreparedObject& a = objects[i];
                const PreparedObject& b = objects[j];
                if (a.kind == ObjectKind::Text && b.kind == ObjectKind::Text && !a.text.isEmpty() &&
                    !b.text.isEmpty() && a.rectMm.adjusted(0.01, 0.01, -0.01, -0.01).intersects(b.rectMm))
                    overlaps << u"page %1: %2 / %3"_s.arg(p + 1).arg(a.text, b.text);
            }
        }
    }
    return overlaps;
}

/// A project at the edge of what the fields accept, for the longest texts of the cells.
struct ExtremeProject {
    const char* name;
    bool metric;
    /// The utility page: kVA, voltage and %Z of the utility transformer, then of the customer's.
    std::array<const char*, 6> supply;
    std::int32_t type;
    int systems;
    float hp;
    std::uint16_t quantity;
};

void PrintTo(const ExtremeProject& project, std::ostream* out) {
    *out << project.name;
}

class ExtremeValuesTest : public EnergyReportTest, public ::testing::WithParamInterface<ExtremeProject> {};

/// Text of the given length in words of the widest letters.
QString WideWords(int length) {
    QString text;
    while (text.size() < length)
        text += text.size() % 5 == 4 ? u' ' : (text.size() % 2 == 0 ? u'W' : u'M');
    return text;
}

// Every value the fields accept prints whole in its cell, on every page: the largest pre-existing load
// (10,000 A, 80 %), the most power a project can hold (250 systems of 250 x 2000 HP, as a project file may
// give them), the strongest and the weakest supply. Nothing is wrapped out of its cell and cut off. The
// longest names fit their lines; the customer, company and "prepared by" blocks, longer than their frames,
// wrap in them and are cut between two lines, never through one.
TEST_P(ExtremeValuesTest, EveryValuePrintsWholeInItsCell) {
    const ExtremeProject& project = GetParam();
    const std::pair<const char*, int> names[] = {{"ProjectName", 45}, {"UtilityName", 45}, {"ContactFor", 45},
                                                 {"Titlefor", 25},    {"Companyfor", 45},  {"AddressFor", 45},
                                                 {"CityFor", 45},     {"StateFor", 2},     {"ZipFor", 5}};
    for (const auto& [edit, length] : names)
        editor[QLatin1String(edit)].text = WideWords(length);
    QStringList companyLines;
    for (int line = 1; line <= 12; ++line)
        companyLines << WideWords(30);
    setup.CompanyInfo = companyLines.join(u"\r\n"_s);
    setup.PreparedBy = WideWords(200);
    globals->MetricUnits = project.metric;
    const char* const supplyEdits[] = {"A101", "A102", "A103", "A105", "A106D", "A107"};
    for (std::size_t i = 0; i < 6; ++i)
        editor[QLatin1String(supplyEdits[i])].text = QLatin1String(project.supply[i]);
    editor[u"A116"_s].text = u"10000"_s;
    editor[u"A115"_s].text = u"80.0"_s;
    editor[u"A114"_s].text = u"80.0"_s;
    editor[u"pnlStep5Note"_s].visible = true;
    addDrive(test::Drive("VFD-X", project.hp, 1, 10000, test::Spectrum({{5, 35}, {7, 20}, {11, 8}}),
                         QLatin1String(project.supply[4]).toFloat()));
    for (int n = 1; n <= project.systems; ++n) {
        model::TSystemRecord record = test::SystemOf(project.type, project.hp, 0.5f, project.quantity);
        record.SystemIdentification = WideWords(45);
        addSystem(record);
    }
    recalculate();
    // A one-system project prints every page; a large one its summary page.
    setOption("PAGE_R1", project.systems > 1);
    setOption("PAGE_R2", project.systems == 1);
    const PreparedReport report = prepare();
    const QString pdf = QStringLiteral(DRELM_PICTURE_DIR "/report-extreme-") + QLatin1String(project.name) + u".pdf"_s;
    ASSERT_EQ(WritePdfFile(report, pdf), QString());
    test::PdfToPng(pdf, pdf.chopped(4), 1);

    EXPECT_EQ(WordsOutsideTheirFrames(report, pdf).join(u"\n"_s).toStdString(), "");
    EXPECT_EQ(OverlappingTexts(report).join(u"\n"_s).toStdString(), "");
    for (const char* block : {"CUSTOMER_INFO_FIELD", "COMPANY_INFO_FIELD", "PREPBY_INFO_FIELD"}) {
        const QString printed = FindObject(report.pages[0], QLatin1String(block))->text;
        EXPECT_TRUE(printed.startsWith(WideWords(25))) << block << ": " << printed.toStdString();
    }
    EXPECT_EQ(FindObject(report.pages[0], u"IRMS_SUMMARY"_s)->text.toStdString(), "I (RMS): 10,000A");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Projects, ExtremeValuesTest, ::testing::Values(
    //             name                          metric  utility kVA, V, %Z; customer kVA, V, %Z         type systems hp quantity
    ExtremeProject{"MostLinearPowerWeakSupply",  false, {"50", "20000", "30.00", "50", "208", "30.00"},  0, 250, 2000, 250},
    ExtremeProject{"MostDrivePowerInKw",         true,  {"50", "100", "30.00", "50", "208", "30.00"},    1, 250, 2000, 250},
    ExtremeProject{"LargestSystemStrongSupply",  false, {"100000", "100", "0.01", "100000", "208", "0.01"}, 1, 1, 2000, 250},
    ExtremeProject{"SmallestSystemStrongSupply", true,  {"100000", "20000", "0.01", "100000", "480", "0.01"}, 0, 1, 0.5f, 1}),
    [](const ::testing::TestParamInfo<ExtremeProject>& param) { return std::string(param.param.name); });
// clang-format on

} // namespace
} // namespace drelm::reports
