#include "model/units.h"
#include "reportfixture.h"
#include "engine/resulttexts.h"
#include "reports/chartpicture.h"
#include "reports/pdfwriter.h"
#include "reports/reportrenderer.h"
#include "support/pdftext.h"

#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <map>
#include <ostream>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <tuple>

using namespace Qt::Literals::StringLiterals;

namespace drelm::reports {
namespace {

using test::FindObject;
using test::PageNames;

const QString P1 = u"Page1"_s, P2 = u"Page2"_s, P3 = u"Page3"_s, P4 = u"Page4"_s, P5 = u"Page5"_s;

class EnergyReportTest : public test::ReportTest {
protected:
    /// The value the report's data set gives for the first record's system.
    QString value(const char* field) {
        calculate();
        const reports::EnergyReportInput report = input();
        EnergyReport events(report);
        ReportTemplate empty;
        ReportRun run(empty);
        return events.GetValue(run, QString::fromLatin1(field));
    }
    /// Writes the PDF into the build folder and returns its pages' texts.
    QStringList pdfTexts(const PreparedReport& report, const QString& name) {
        const QString pdf = QStringLiteral(DRELM_PICTURE_DIR "/") + name + u".pdf"_s;
        EXPECT_EQ(WritePdfFile(report, pdf), QString());
        return test::PdfPageTexts(pdf);
    }
    void setPreExistingLoad() {
        project.Record.ExistingIrms = 100;
        project.Record.ExistingIthd = 20;
        project.Record.ExistingVthd = 2.5f;
    }
    /// The picture of one of the report's charts, drawn from the spectra as the report draws them.
    QByteArray chartOf(const engine::TSpectraSlot& spectra, SpectrumChartKind kind,
                       bool marks = false) const {
        return ChartPictures().svg(SpectrumChartContent(spectra, kind, options, separators, marks));
    }
    /// One of the report's six charts of the first system, as the report draws it.
    QByteArray chart(int picture) const {
        const SpectrumChartKind kinds[] = {{true, false, 2}, {true, true, 2},   {false, false, 1},
                                           {false, true, 1}, {false, false, 2}, {false, true, 2}};
        return chartOf(picture < 2 ? results.Totals : results.Systems[0].Spectra,
                       kinds[static_cast<std::size_t>(picture)],
                       chartMarks[static_cast<std::size_t>(picture)]);
    }
    /// The project's results as step 5 shows them.
    engine::SummaryTexts shown() const { return engine::ProjectSummaryTexts(separators, results); }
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
    const PreparedReport report = prepare();
    ASSERT_EQ(PageNames(report), (std::vector<QString>{P1, P2, P3, P4, P5}));

    const QStringList pages = pdfTexts(report, u"report-one-system"_s);
    ASSERT_EQ(pages.size(), 5);
    test::PdfToPng(QStringLiteral(DRELM_PICTURE_DIR "/report-one-system.pdf"),
                   QStringLiteral(DRELM_PICTURE_DIR "/report-one-system"), 3);
    // The summary page prints the texts of step 5 and the transformer data of the project.
    const engine::SummaryTexts step5 = shown();
    const engine::SupplyTexts supply = engine::SupplyTextsOf(separators, results);
    // clang-format off
    ExpectInOrder(pages[0], {u"Tamarel Drives"_s, u"Pelmox Quelvane Report"_s, u"Date:"_s, u"14 Mar 2026"_s,
                             u"Page:"_s, u"1"_s, u"To:"_s, u"Dana Whitfield"_s, u"Prepared by:"_s, u"Sam Okafor"_s,
                             u"Northfield Paper"_s, u"Springfield, OR 97477"_s, u"Project:"_s,
                             u"Paper Mill Line 4"_s, u"Linear: 0 HP"_s, u"Non-Linear: 100 HP"_s, u"Utility:"_s,
                             u"North Valley Power"_s, u"Source Data I"_s, u"Isc (A)"_s, u"Utility XFMR"_s,
                             u"60"_s, u"50,000"_s, u"8.00"_s, u"13,800"_s, supply.Utility[3], u"User XFMR"_s,
                             u"60"_s, u"1,500"_s, u"5.75"_s, u"480"_s, supply.User[3], u"Source Data II"_s,
                             u"Total Amps (A)"_s, u"Utility XFMR"_s, u"2,092"_s, step5.FundamentalAmps[0],
                             u"Harmonic Summary"_s, u"Transformer Load (%)"_s, u"PCC1"_s, step5.CurrentTdd[0],
                             step5.VoltageThd[0], step5.IscToLoad[0], u"PCC2"_s, u"based on Isc/IL:"_s,
                             u"15.0% TDD"_s, u"Compliance to IEEE 519"_s, u"Special (3.0%)"_s,
                             u"General (5.0%)"_s, u"Dedicated (10.0%)"_s, u"IEC"_s, u"PCC1"_s,
                             step5.Ieee519[model::Special][0], u"The results of this estimation"_s,
                             u"Tamarel Quelvane (Pelmox Edition)"_s, u"Page 1 of 5"_s},
                  "summary page");
    // clang-format on
    ExpectInOrder(pages[1], {u"Total System Graphs at PCC2"_s, u"Chart(s)"_s, u"Page 2 of 5"_s}, "graphs page");
    ExpectInOrder(pages[2], {u"Main Fan"_s, u"System Data"_s, u"System Identification:"_s, u"Main Fan"_s,
                             u"Type:"_s, u"6 Pulse System"_s, u"Total Motor Power:"_s, u"100.0HP"_s,
                             u"Motor Efficiency:"_s, u"0.92"_s, u"Model/Catalog #:"_s, u"VFD-A"_s,
                             u"Source Data"_s, u"Utility XFMR"_s, u"2092"_s, u"Harmonic Summary"_s,
                             u"(With all other systems removed)"_s, u"Voltage THD (%)"_s, u"Compliance to IEEE 519"_s,
                             u"Special"_s, u"Page 3 of 5"_s},
                  "system data page");
    ExpectInOrder(pages[3],
                  {u"Main Fan"_s, u"Chart(s)"_s, u"Harmonic Current Graph at PCC1 (Irms)"_s,
                   u"Harmonic Voltage Graph at PCC1 (Vrms)"_s, u"Page 4 of 5"_s},
                  "first chart page");
    ExpectInOrder(pages[4],
                  {u"Main Fan"_s, u"Chart(s)"_s, u"Harmonic Current Graph at PCC2 (Irms)"_s,
                   u"Harmonic Voltage Graph at PCC2 (Vrms)"_s, u"Page 5 of 5"_s},
                  "second chart page");
    EXPECT_FALSE(pages[0].contains(u"Pre-existing"_s)) << "no pre-existing load, no pre-existing line";
    EXPECT_FALSE(pages[0].contains(u"Note:"_s));

    // The pictures: the project's charts on Page2, the system's four charts on Page4 and Page5, each drawn
    // from its results.
    const std::tuple<std::size_t, const char*, QByteArray> charts[] = {
        {1, "PICTURE_HARMONIC_CURRENT", chart(0)}, {1, "PICTURE_HARMONIC_VOLTAGE", chart(1)},
        {3, "HARMONIC_PICTURE1", chart(2)},        {3, "HARMONIC_PICTURE2", chart(3)},
        {4, "HARMONIC_PICTURE3", chart(4)},        {4, "HARMONIC_PICTURE4", chart(5)}};
    for (const auto& [page, name, svg] : charts) {
        const PreparedObject* picture = FindObject(report.pages[page], QLatin1String(name));
        ASSERT_TRUE(picture) << name;
        EXPECT_EQ(picture->svg, svg) << name;
        EXPECT_TRUE(picture->keepAspect);
    }
    EXPECT_TRUE(chart(3).contains("Harmonic Voltage Graph at PCC1 (Vrms)"));
}

// Three systems printed in tree order 3, 1, 2: the graphs page once, then three pages per system, each with
// the system's own results and charts; the progress names each system as it starts.
TEST_F(EnergyReportTest, ThreeSystemsPrintInTreeOrderWithTheirOwnResults) {
    addDriveSystem("Kiln Fan", 50);
    addDriveSystem("", 75, 2);
    addDriveSystem("Chip Conveyor", 25);
    std::ranges::rotate(project.Systems, project.Systems.begin() + 2);
    options.GraphsInAmpsVolts = true;
    calculate();
    std::vector<QString> progress;
    reports::EnergyReportInput report = input();
    report.progress = [&progress](int index, int count, const QString& system) {
        progress.push_back(u"%1/%2 %3"_s.arg(index + 1).arg(count).arg(system));
        return true;
    };
    const PreparedReport prepared = PrepareEnergyReport(report, QDate(2026, 3, 14));
    ASSERT_EQ(PageNames(prepared), (std::vector<QString>{P1, P2, P3, P4, P5, P3, P4, P5, P3, P4, P5}));
    EXPECT_EQ(progress,
              (std::vector<QString>{u"1/3 Chip Conveyor"_s, u"2/3 Kiln Fan"_s, u"3/3 Load System: 002"_s}));

    const QStringList pages = pdfTexts(prepared, u"report-three-systems"_s);
    ASSERT_EQ(pages.size(), 11);
    const char* titles[] = {"Chip Conveyor", "Kiln Fan", "Load System: 002"};
    for (int s = 0; s < 3; ++s) {
        for (int k = 0; k < 3; ++k) {
            const int page = 2 + 3 * s + k;
            ExpectInOrder(pages[page], {QString::fromLatin1(titles[s]), u"Page %1 of 11"_s.arg(page + 1)},
                          "system page");
        }
        const PreparedObject* chart =
            FindObject(prepared.pages[static_cast<std::size_t>(3 + 3 * s)], u"HARMONIC_PICTURE1"_s);
        ASSERT_TRUE(chart);
        EXPECT_EQ(chart->svg,
                  chartOf(results.Systems[static_cast<std::size_t>(s)].Spectra, {false, false, 1}))
            << titles[s];
    }
    ExpectInOrder(pages[8], {u"Total Motor Power:"_s, u"150.0HP"_s}, "two systems of 75 HP");
}

TEST_F(EnergyReportTest, SummaryReportIsOnePageAndDrawsNoSystemChart) {
    addDriveSystem("Main Fan", 100);
    addDriveSystem("Second Fan", 100);
    choices.PAGE_R1 = true;
    const PreparedReport report = prepare();
    ASSERT_EQ(PageNames(report), (std::vector<QString>{P1}));
    const QStringList pages = pdfTexts(report, u"report-summary"_s);
    ASSERT_EQ(pages.size(), 1);
    ExpectInOrder(pages[0], {u"Non-Linear: 200 HP"_s, u"Page 1 of 1"_s}, "summary");
}

TEST_F(EnergyReportTest, SummaryPowersRoundHalvesToEvenAsTheRestOfTheReport) {
    addDriveSystem("Main Fan", 100);
    calculate();
    choices.PAGE_R1 = true;
    // clang-format off
    const std::vector<std::tuple<float, float, QString, QString>> cases{
        // linear, total,  linear text, non-linear text
        {2.5f,     105.0f, u"2 HP"_s,   u"102 HP"_s},
        {3.5f,     107.0f, u"4 HP"_s,   u"104 HP"_s},
        {0.5f,     1.0f,   u"0 HP"_s,   u"0 HP"_s},
    };
    // clang-format on
    for (const auto& [linear, total, linearText, nonLinearText] : cases) {
        results.ConverterLoadTotals[0] = linear;
        results.TotalProjectPower = total;
        const PreparedReport report = PrepareEnergyReport(input());
        EXPECT_EQ(FindObject(report.pages[0], u"SUMMARY_LINEAR_POWER"_s)->text, linearText) << linear;
        EXPECT_EQ(FindObject(report.pages[0], u"SUMMARY_NON_LINEAR_POWER"_s)->text, nonLinearText) << total;
    }
}

struct PageChoice {
    const char* name;
    std::vector<bool ReportChoices::*> off;
    std::vector<QString> pages;
    /// Picture object -> the chart it shows (-1 an empty picture); pictures not listed are hidden.
    std::vector<std::pair<const char*, int>> pictures;
};

// The page and picture rules of the options, for one system.
TEST_F(EnergyReportTest, OptionsDecidePagesAndPictures) {
    addDriveSystem("Main Fan", 100);
    using C = ReportChoices;
    // clang-format off
    const std::vector<PageChoice> pageChoices = {
        {"every option", {}, {P1, P2, P3, P4, P5},
         {{"PICTURE_HARMONIC_CURRENT", 0}, {"PICTURE_HARMONIC_VOLTAGE", 1}, {"HARMONIC_PICTURE1", 2},
          {"HARMONIC_PICTURE2", 3}, {"HARMONIC_PICTURE3", 4}, {"HARMONIC_PICTURE4", 5}}},
        {"only G3", {&C::G4, &C::G5, &C::G6}, {P1, P2, P3, P4},
         {{"PICTURE_HARMONIC_CURRENT", 0}, {"PICTURE_HARMONIC_VOLTAGE", 1}, {"HARMONIC_PICTURE1", 2}}},
        {"G3, G5 and G6", {&C::G4}, {P1, P2, P3, P4, P5},
         {{"PICTURE_HARMONIC_CURRENT", 0}, {"PICTURE_HARMONIC_VOLTAGE", 1}, {"HARMONIC_PICTURE1", 2},
          {"HARMONIC_PICTURE2", 4}, {"HARMONIC_PICTURE3", 5}}},
        {"G2 without G1", {&C::G1}, {P1, P2, P3, P4, P5},
         {{"PICTURE_HARMONIC_CURRENT", 1}, {"PICTURE_HARMONIC_VOLTAGE", -1}, {"HARMONIC_PICTURE1", 2},
          {"HARMONIC_PICTURE2", 3}, {"HARMONIC_PICTURE3", 4}, {"HARMONIC_PICTURE4", 5}}},
        {"no total graphs", {&C::G1, &C::G2}, {P1, P3, P4, P5},
         {{"HARMONIC_PICTURE1", 2}, {"HARMONIC_PICTURE2", 3}, {"HARMONIC_PICTURE3", 4}, {"HARMONIC_PICTURE4", 5}}},
        {"chart pages only", {&C::PAGE_R2B}, {P1, P2, P4, P5},
         {{"PICTURE_HARMONIC_CURRENT", 0}, {"PICTURE_HARMONIC_VOLTAGE", 1}, {"HARMONIC_PICTURE1", 2},
          {"HARMONIC_PICTURE2", 3}, {"HARMONIC_PICTURE3", 4}, {"HARMONIC_PICTURE4", 5}}},
        {"system data only", {&C::PAGE_R2C, &C::G3, &C::G4, &C::G5, &C::G6}, {P1, P2, P3},
         {{"PICTURE_HARMONIC_CURRENT", 0}, {"PICTURE_HARMONIC_VOLTAGE", 1}}},
    };
    // clang-format on
    for (const PageChoice& choice : pageChoices) {
        SCOPED_TRACE(choice.name);
        choices = ReportChoices{};
        for (bool ReportChoices::*option : choice.off)
            choices.*option = false;
        const PreparedReport report = prepare();
        EXPECT_EQ(PageNames(report), choice.pages);
        std::map<QString, QByteArray> shownPictures;
        for (const PreparedPage& page : report.pages) {
            for (const PreparedObject& object : page.objects) {
                if (object.kind == ObjectKind::Picture && object.name.contains(u"PICTURE_HARMONIC"_s))
                    shownPictures[object.name] = object.svg;
                if (object.kind == ObjectKind::Picture && object.name.startsWith(u"HARMONIC_PICTURE"_s))
                    shownPictures[object.name] = object.svg;
            }
        }
        std::map<QString, QByteArray> expected;
        for (const auto& [object, picture] : choice.pictures)
            expected[QLatin1String(object)] = picture < 0 ? QByteArray() : chart(picture);
        EXPECT_EQ(shownPictures, expected);
    }
}

// The pictures whose charts show their values on screen show them in the report, in the resolution of their
// point of coupling; the others show none.
TEST_F(EnergyReportTest, ChartPicturesShowTheValueMarksChosenForThem) {
    addDriveSystem("Main Fan", 100);
    options.Pcc1Resolution = 2;
    options.Pcc2Resolution = 0;
    chartMarks = {false, true, true, false, false, false};
    const PreparedReport report = prepare();
    const auto picture = [&report](std::size_t page, const char* name) {
        const PreparedObject* object = FindObject(report.pages[page], QLatin1String(name));
        return object ? object->svg : QByteArray();
    };
    // Texts turned upwards: the value axis's title, and the marks.
    const auto marks = [](const QByteArray& svg) { return svg.count("transform=\"matrix(0,-1,1,0,") - 1; };
    // Order 5 of the drive is 35 % of the fundamental at both points of coupling; 4 orders in all.
    EXPECT_EQ(marks(picture(3, "HARMONIC_PICTURE1")), 4);
    EXPECT_TRUE(picture(3, "HARMONIC_PICTURE1").contains(">35.00</text>"));
    EXPECT_EQ(marks(picture(4, "HARMONIC_PICTURE3")), 0);
    EXPECT_EQ(marks(picture(1, "PICTURE_HARMONIC_CURRENT")), 0);
    EXPECT_GT(marks(picture(1, "PICTURE_HARMONIC_VOLTAGE")), 0);
    EXPECT_EQ(picture(1, "PICTURE_HARMONIC_VOLTAGE"), chartOf(results.Totals, {true, true, 2}, true));
}

// Without PCC1 every location, distortion, Isc/IL, load and verdict cell holds the PCC2 line alone; the
// source tables keep both transformers.
TEST_F(EnergyReportTest, WithoutPcc1CellsHoldThePcc2LineAlone) {
    addDriveSystem("Main Fan", 100);
    options.Pcc1Enabled = false;
    const PreparedReport report = prepare();
    const PreparedPage& summary = report.pages.front();
    const auto text = [&summary](const QString& name) {
        const PreparedObject* object = FindObject(summary, name);
        return object ? object->text : u"(not printed)"_s;
    };
    EXPECT_EQ(text(u"LOCATION_PCC_01"_s), u"PCC2"_s);
    EXPECT_EQ(text(u"LOCATION_PCC_02"_s), u"PCC2"_s);
    EXPECT_EQ(text(u"ITHD_DATA_PCT_M1"_s), shown().CurrentTdd[1]);
    EXPECT_EQ(text(u"COMPLIANCE_IEC_M1"_s), shown().Iec[1]);
    EXPECT_EQ(text(u"TRANSFORMER_LOAD"_s), model::FloatToThousands(separators, 1, results.UserLoadPercent));
    EXPECT_EQ(text(u"XFMR_RATING_DATA_M1"_s), u"50,000\n1,500"_s);
    EXPECT_EQ(text(u"XFMR_RATED_AMPS_DATA_M1"_s).count(u'\n'), 1);

    const QChar cr(13);
    const engine::SummaryTexts system = engine::SystemSummaryTexts(separators, results.Systems[0]);
    EXPECT_EQ(value("LOCATION_PCC_03"), u"PCC2"_s);
    EXPECT_EQ(value("ITHD_DATA_PCT"), model::FloatToFixed(1, results.Systems[0].Summary.CurrentTdd[2]));
    EXPECT_EQ(value("COMPLIANCE_SPECIAL"), system.Ieee519[model::Special][1]);
    EXPECT_TRUE(value("XFMR_FUND_AMPS_DATA").contains(cr)) << "source values keep both lines";
    options.Pcc1Enabled = true;
    EXPECT_EQ(value("LOCATION_PCC_04"), u"PCC1"_s + cr + u"PCC2"_s);
}

TEST_F(EnergyReportTest, PreExistingLoadLineAndNotesShowOnlyWithALoad) {
    addDriveSystem("Main Fan", 100);
    PreparedReport report = prepare();
    for (const char* hidden : {"Line2", "PRESENT_TDD_SUMMARY", "IRMS_SUMMARY", "ITHD_SUMMARY", "VTHD_SUMMARY", "PRE1"})
        EXPECT_FALSE(FindObject(report.pages[0], QLatin1String(hidden))) << hidden;
    for (std::size_t page = 1; page < report.pages.size(); ++page)
        EXPECT_FALSE(FindObject(report.pages[page], u"PRE%1"_s.arg(page + 1)));

    setPreExistingLoad();
    report = prepare();
    const PreparedPage& summary = report.pages[0];
    for (const char* visible : {"Line2", "PRESENT_TDD_SUMMARY", "PRE1"})
        EXPECT_TRUE(FindObject(summary, QLatin1String(visible))) << visible;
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

    // A load of current alone prints its current alone.
    project.Record.ExistingIthd = 0;
    project.Record.ExistingVthd = 0;
    report = prepare();
    EXPECT_TRUE(FindObject(report.pages[0], u"IRMS_SUMMARY"_s));
    EXPECT_FALSE(FindObject(report.pages[0], u"ITHD_SUMMARY"_s));
    EXPECT_FALSE(FindObject(report.pages[0], u"VTHD_SUMMARY"_s));
}

TEST_F(EnergyReportTest, SummaryOptionsHideTheirObjects) {
    addDriveSystem("Main Fan", 100);
    options.ShowTransformerLoad = false;
    options.ShowWelcomeMessage = false;
    const PreparedReport report = prepare();
    const PreparedPage& summary = report.pages[0];
    EXPECT_FALSE(FindObject(summary, u"TRANSFORMER_LOAD"_s));
    EXPECT_FALSE(FindObject(summary, u"TRANSFORMER_LOAD_LABEL"_s));
    EXPECT_FALSE(FindObject(summary, u"TO_Field"_s));
    ASSERT_TRUE(FindObject(summary, u"CUSTOMER_INFO_FIELD"_s));
    EXPECT_EQ(FindObject(summary, u"CUSTOMER_INFO_FIELD"_s)->text, QString());
    EXPECT_FALSE(FindObject(summary, u"COMPANY_LOGO_FIELD"_s)) << "no logo file chosen";
}

TEST(CustomerBlockTest, SkipsEmptyLinesAndJoinsTheAddressLine) {
    model::TProjectRecord record;
    record.Contact = u"Ann Smith"_s;
    record.Company = u"Acme Pumps"_s;
    record.City = u"Springfield"_s;
    record.State = u"IL"_s;
    EXPECT_EQ(CustomerBlock(record), u"Ann Smith\nAcme Pumps\nSpringfield, IL "_s);
    record.City.clear();
    record.Zip = u"62701"_s;
    EXPECT_EQ(CustomerBlock(record), u"Ann Smith\nAcme Pumps"_s) << "no city, no address line";
    record.Title = u"Engineer"_s;
    record.Address = u"1 Mill Road"_s;
    EXPECT_EQ(CustomerBlock(record), u"Ann Smith\nEngineer\nAcme Pumps\n1 Mill Road"_s);
}

// The logo fills its frame whatever its proportions; a missing or unreadable file hides it.
TEST_F(EnergyReportTest, CompanyLogoIsLoadedOrHidden) {
    addDriveSystem("Main Fan", 100);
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
    const PreparedObject* logoShown = FindObject(report.pages[0], u"COMPANY_LOGO_FIELD"_s);
    ASSERT_TRUE(logoShown);
    EXPECT_EQ(logoShown->image.size(), logo.size());
    EXPECT_FALSE(logoShown->keepAspect);
    for (const QString& file : {damaged.fileName(), folder.filePath(u"missing.png"_s), folder.path()}) {
        setup.LogoFileName = file;
        EXPECT_FALSE(FindObject(prepare().pages[0], u"COMPANY_LOGO_FIELD"_s)) << file.toStdString();
    }
}

// A system whose harmonics are unknown (no drive of the database matches and the project holds no spectrum)
// has no verdicts, and neither has the project: both print "N/A" where a verdict stands.
TEST_F(EnergyReportTest, UnknownVerdictsPrintNotAvailable) {
    addDriveSystem("Main Fan", 100);
    model::TSystemRecord unknown = test::SystemOf(1, 7000, 0.95f);
    unknown.SystemIdentification = u"No Drive"_s;
    addSystem(unknown);
    const PreparedReport report = prepare();
    ASSERT_TRUE(results.Systems[0].Known);
    ASSERT_FALSE(results.Systems[1].Known);
    ASSERT_FALSE(results.VerdictsKnown);
    const QString notAvailable = u"N/A\nN/A"_s;
    for (const char* verdicts :
         {"COMPLIANCE_SPECIAL_M1", "COMPLIANCE_GENERAL_M1", "COMPLIANCE_DEDICATED_M1", "COMPLIANCE_IEC_M1"})
        EXPECT_EQ(FindObject(report.pages[0], QLatin1String(verdicts))->text, notAvailable) << verdicts;
    const QStringList pages = pdfTexts(report, u"report-unknown-verdicts"_s);
    ASSERT_EQ(pages.size(), 8);
    EXPECT_FALSE(pages[2].contains(u"N/A"_s)) << "the known system keeps its verdicts";
    EXPECT_TRUE(test::HasRow(pages[5], {u"PCC1"_s, u"N/A"_s, u"N/A"_s, u"N/A"_s, u"N/A"_s}))
        << pages[5].toStdString();
    EXPECT_TRUE(test::HasRow(pages[5], {u"PCC2"_s, u"N/A"_s, u"N/A"_s, u"N/A"_s, u"N/A"_s}))
        << pages[5].toStdString();
}

// Stopped while the second system is about to start, the preparation ends there.
TEST_F(EnergyReportTest, AStoppedPreparationEndsBeforeTheNextSystem) {
    for (const char* name : {"One", "Two", "Three"})
        addDriveSystem(name, 100);
    calculate();
    reports::EnergyReportInput report = input();
    int asked = 0;
    report.progress = [&asked](int index, int, const QString&) {
        ++asked;
        return index < 1;
    };
    const PreparedReport prepared = PrepareEnergyReport(report);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(PageNames(prepared), (std::vector<QString>{P1, P2, P3, P4, P5}));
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
    addDriveSystem("Main Fan", 100);
    model::TSystemRecord& record = project.Systems[0].Record;
    for (const PowerCase& c : cases) {
        SCOPED_TRACE(c.power);
        record.ApplicationType = c.type;
        record.PowerHP = c.hp;
        record.PowerkW = c.kw;
        record.Quantity = c.quantity;
        project.MetricUnits = c.metric;
        EXPECT_EQ(value("Field_MotorData01"), QLatin1String(c.power));
        EXPECT_EQ(value("Field_MotorData_Label_01"), QLatin1String(c.label));
    }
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
    const PreparedReport first = prepare();
    EXPECT_TRUE(SamePages(first, prepare()));
    choices.PAGE_R1 = true;
    ASSERT_EQ(prepare().pages.size(), 1u);
    choices.PAGE_R1 = false;
    EXPECT_TRUE(SamePages(first, prepare()));
}

// The template's objects land where the layout puts them: the first word of a few anchor texts, read back
// from the PDF, starts at the object's place (10 mm margins, then the text inset) within 0.5 mm.
TEST_F(EnergyReportTest, AnchorTextsLandAtTheirPlaces) {
    addDriveSystem("Main Fan", 100);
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
    const ExtremeProject& extreme = GetParam();
    model::TProjectRecord& record = project.Record;
    for (model::FixedText<45>* text : {&record.ProjectName, &record.UtilityName, &record.Contact,
                                       &record.Company, &record.Address, &record.City})
        *text = WideWords(45);
    record.Title = WideWords(25);
    record.State = WideWords(2);
    record.Zip = WideWords(5);
    QStringList companyLines;
    for (int line = 1; line <= 12; ++line)
        companyLines << WideWords(30);
    setup.CompanyInfo = companyLines.join(u"\r\n"_s);
    setup.PreparedBy = WideWords(200);
    project.MetricUnits = extreme.metric;
    float* const supply[] = {&record.UtilityKva, &record.UtilityVoltage, &record.UtilityImpedance,
                             &record.UserKva,    &record.UserVoltage,    &record.UserImpedance};
    for (std::size_t i = 0; i < 6; ++i)
        *supply[i] = QLatin1String(extreme.supply[i]).toFloat();
    record.ExistingIrms = 10000;
    record.ExistingIthd = 80;
    record.ExistingVthd = 80;
    drives.append(test::Drive("VFD-X", extreme.hp, 1, 10000, test::Spectrum({{5, 35}, {7, 20}, {11, 8}}),
                              record.UserVoltage));
    for (int n = 1; n <= extreme.systems; ++n) {
        model::TSystemRecord system = test::SystemOf(extreme.type, extreme.hp, 0.5f, extreme.quantity);
        system.SystemIdentification = WideWords(45);
        addSystem(system);
    }
    // A one-system project prints every page; a large one its summary page.
    choices.PAGE_R1 = extreme.systems > 1;
    const PreparedReport report = prepare();
    const QString pdf =
        QStringLiteral(DRELM_PICTURE_DIR "/report-extreme-") + QLatin1String(extreme.name) + u".pdf"_s;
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
