/*
 * Drives the report page's print, export, preview and e-mail commands from the editor and checks
 * what reaches the printer, the files and the mail program. Each test opens a project, moves the
 * editor to step 6, then clicks the command's button. Scripted file dialogs and a scripted report
 * desktop answer the dialogs and take the printed PDF. Windows that a command opens with exec()
 * are handled from inside their own event loop by WhenShownModally. The PDFs, pictures and HTML
 * are then read back with text-extraction helpers and outside tools, and the results are compared
 * with the values on screen or in the calculation.
 */
#include "editor/reportpage.h"
#include "editor/spectrumchart.h"
#include "editor/spectrumcharts.h"
#include "editor/systemsoverview.h"
#include "engine/resulttexts.h"
#include "model/units.h"
#include "reports/chartpicture.h"
#include "reports/exportformats.h"
#include "reports/imageexport.h"
#include "reports/reportpreview.h"
#include "shell/optionkeys.h"
#include "support/externaltool.h"
#include "support/pdftext.h"
#include "support/scopedenvironment.h"
#include "support/scriptedfiledialogs.h"
#include "support/scriptedreportdesktop.h"
#include "support/standinmailer.h"
#include "systemsfixture.h"
#include "support/controlnames.h"

#include <cmath>
#include <functional>
#include <ostream>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <tuple>

namespace drelm::test {
namespace {

using reports::ExportFormat;

/// Names that every export must carry through as typed: markup, RTF control characters and non-ASCII letters.
const QString AwkwardProjectName = u"<b>Plant</b> & {\\rtf Ölmühle}"_s;
const QString AwkwardSystemName = u"Pump <1> & {fan} \\ Größe"_s;

/// The pages of a full report of three systems: the summary, the total graphs, then per system its data
/// page and two chart pages.
constexpr int ThreeSystemPages = 11;

/// Runs the action on the modal window of type T as soon as a command shows it with exec(), for as long as
/// it lives (a slow build may take a while to prepare the window).
template <typename T>
class WhenShownModally final {
public:
    // The action can't run after the click that opens the window, because exec() blocks that click
    // until the window closes. The zero-interval timer instead fires on each pass of the window's
    // own nested event loop, so the object must exist before the command is clicked.
    explicit WhenShownModally(std::function<void(T&)> action) : action_(std::move(action)) {
        // The lambda captures this, so the object must stay at one address while the timer lives;
        // the copy operations are deleted for that reason.
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            auto* window = qobject_cast<T*>(QApplication::activeModalWidget());
            // An active modal widget of another type, or one not yet shown, leaves the timer
            // polling, so the action waits for the right window.
            if (window == nullptr || !window->isVisible())
                return;
            // The timer stops before the action runs. Actions spin event loops of their own
            // (qWaitFor, nested dialogs), and a running timer would call the action again on the
            // same window.
            poll_.stop();
            // Tests assert this flag after the command returns, so a window that never appeared
            // fails loudly instead of passing with no checks made.
            seen = true;
            action_(*window);
        });
        poll_.start(0);
    }
    WhenShownModally(const WhenShownModally&) = delete;
    WhenShownModally& operator=(const WhenShownModally&) = delete;

    bool seen = false;

private:
    std::function<void(T&)> action_;
    // poll_ is declared last, so it is destroyed first and can't fire into an action_ that is
    // already gone.
    QTimer poll_;
};

/// The label a progress dialog shows when it first appears.
class FirstShownProgressLabel final : public QObject {
public:
    // The filter is installed on the whole application, so it sees the Show event of any progress
    // dialog, wherever it is created.
    FirstShownProgressLabel() { QApplication::instance()->installEventFilter(this); }
    ~FirstShownProgressLabel() override { QApplication::instance()->removeEventFilter(this); }
    FirstShownProgressLabel(const FirstShownProgressLabel&) = delete;
    FirstShownProgressLabel& operator=(const FirstShownProgressLabel&) = delete;

    QString label;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // label.isNull() keeps only the first dialog's first text; later updates of the same
        // dialog or of another one are ignored.
        if (auto* progress = qobject_cast<QProgressDialog*>(watched);
            progress != nullptr && event->type() == QEvent::Show && label.isNull())
            label = progress->labelText();
        // Returning false lets every event go on to its widget, so watching changes nothing in the
        // command under test.
        return false;
    }
};

class ReportCommandsTest : public SystemsTest {
protected:
    // The old value is read in the initializer list, before the body overwrites it, so the
    // destructor can put it back.
    ReportCommandsTest() : oldRuntime_(qgetenv("XDG_RUNTIME_DIR")) {
        // The chart pictures and the e-mail attachment go to a private folder of the test.
        qputenv("XDG_RUNTIME_DIR", runtime_.path().toLocal8Bit());
        // The members are all built before this body runs, so desktop already exists and is wired
        // to the scripted dialogs when the report page receives it.
        form->reportPage().setDesktop(desktop);
    }
    // The variable is restored so the next test's chart pictures and attachments don't go to this
    // test's deleted folder.
    ~ReportCommandsTest() override { qputenv("XDG_RUNTIME_DIR", oldRuntime_); }

    /// Three six-pulse systems, the second with an awkward name, in a project with an awkward name, shown on
    /// step 6.
    void openThreeSystemProject() {
        // The second system, index 1, carries the awkward name, so the report's system pages must
        // carry it through. With three systems the report has ThreeSystemPages pages.
        model::ProjectData data = systemsProject(3, model::apptype::SixPulse);
        data.Systems[1].Record.SystemIdentification = AwkwardSystemName;
        data.Record.ProjectName = AwkwardProjectName;
        openProject(data);
        showEditor();
        // Steps are counted from zero, so 5 is step 6, the report page.
        form->setCurrentStep(5);
    }
    // The click at (6, 6) lands inside any of the report page's command buttons, whatever their
    // size.
    void click(const char* name) { QTest::mouseClick(find<QAbstractButton>(name), Qt::LeftButton, {}, QPoint(6, 6)); }
    void chooseExportFormat(ExportFormat format) {
        find<QComboBox>("ExportSelection")->setCurrentIndex(static_cast<int>(format));
    }
    /// Exports in the format into the folder, as the user answers the file dialog with `fileName`.
    void exportAs(ExportFormat format, const QString& fileName) {
        chooseExportFormat(format);
        // The answer is queued before the click because the export's save dialog comes up during
        // the click and takes the next scripted answer.
        dialogs.answer({folder.filePath(fileName)});
        click("Link2");
    }
    // This is the same path the desktop's printer was given below, so a print shows up here as a
    // PDF.
    QString printed() const { return folder.filePath(u"printed.pdf"_s); }
    // The attachment folder lies under the test's own XDG_RUNTIME_DIR, set in the constructor.
    QString privateFolder() const { return runtime_.filePath(u"drelm"_s); }

    QTemporaryDir folder;
    ScriptedFileDialogs dialogs;
    // This member is declared after folder and dialogs, so both exist when its initializer uses
    // them.
    ScriptedReportDesktop desktop{dialogs, folder.filePath(u"printed.pdf"_s)};

private:
    QTemporaryDir runtime_;
    QByteArray oldRuntime_;
};

TEST_F(ReportCommandsTest, PrintHandsEveryPageOfTheReportToThePrinter) {
    openThreeSystemProject();
    click("Link1");
    EXPECT_TRUE(messages.texts().empty());
    // A command that asks the printer twice, or never, fails here even if a PDF was written.
    EXPECT_EQ(desktop.printer.asked, 1);
    // 11 pages = summary + total graphs + 3 systems × (data page + 2 chart pages).
    EXPECT_EQ(PdfPageCount(printed()), ThreeSystemPages);
    const QStringList pages = PdfPageTexts(printed());
    ASSERT_EQ(pages.size(), ThreeSystemPages);
    EXPECT_TRUE(pages[0].contains(AwkwardProjectName)) << pages[0].toStdString();
    EXPECT_TRUE(pages[0].contains(u"Page 1 of 11"_s));
    EXPECT_TRUE(pages.join(u'\n').contains(AwkwardSystemName));
    // The wait label shown while the report is being prepared must be gone once printing ends.
    EXPECT_FALSE(find<QLabel>("WaitLabel02")->isVisible());
    QDir().mkpath(QStringLiteral(DRELM_PICTURES_DIR));
    // The PNGs and the copied PDF go to the pictures folder only for a person to look at; nothing
    // else in the test reads them.
    EXPECT_TRUE(PdfToPng(printed(), QStringLiteral(DRELM_PICTURES_DIR "/printed-report"), 5, 70));
    QFile::remove(QStringLiteral(DRELM_PICTURES_DIR "/printed-report.pdf"));
    QFile::copy(printed(), QStringLiteral(DRELM_PICTURES_DIR "/printed-report.pdf"));
}

// The print dialog left in landscape: every page still prints whole, the footer, the lower chart and the
// notes included; the job is named after the report and Print to File proposes the project's folder.
TEST_F(ReportCommandsTest, ALandscapePrinterPrintsEveryPageWhole) {
    openThreeSystemProject();
    // A pre-existing load brings the notes above the disclaimer onto every page.
    project().setValue(model::Project::Value::ExistingIrms, 120);
    // Marking the project as saved under this file gives it a folder and a name, and the print
    // dialog's Print to File proposal is built from them.
    project().saved(folder.filePath(u"Plant A.DRELMProj"_s));
    // The scripted printer reports landscape as though the user picked it in the print dialog.
    desktop.printer.orientation = QPageLayout::Landscape;
    click("Link1");
    // The job name adds the project's name, markup and all, after a fixed prefix.
    EXPECT_EQ(desktop.printer.jobName, u"Pelmox Quelvane Report - "_s + AwkwardProjectName);
    EXPECT_EQ(desktop.printer.proposedFile, folder.filePath(u"Plant A.pdf"_s));

    const QStringList pages = PdfPageTexts(printed());
    ASSERT_EQ(pages.size(), ThreeSystemPages);
    for (int page = 0; page < ThreeSystemPages; ++page) {
        const QString& text = pages[page];
        EXPECT_TRUE(text.contains(u"Page %1 of %2"_s.arg(page + 1).arg(ThreeSystemPages)))
            << text.toStdString();
        EXPECT_TRUE(text.contains(u"Note: "_s)) << text.toStdString();
        EXPECT_TRUE(text.contains(u"The results of this estimation may not represent"_s)) << page + 1;
    }
    // The lower chart of the total-system page and of a system's chart page.
    EXPECT_TRUE(pages[1].contains(u"Harmonic Voltage Graph at PCC2 (Total System)"_s))
        << pages[1].toStdString();
    EXPECT_TRUE(pages[3].contains(u"Harmonic Voltage Graph at PCC1 (Vrms)"_s)) << pages[3].toStdString();
    // The printer was set to landscape, yet each page must come out 612 × 792 points, which is 8.5
    // × 11 inches upright.
    for (const QSizeF& size : PdfPageSizes(printed()))
        EXPECT_EQ(size, QSizeF(612, 792)) << "US Letter portrait in points";
    QDir().mkpath(QStringLiteral(DRELM_PICTURES_DIR));
    EXPECT_TRUE(PdfToPng(printed(), QStringLiteral(DRELM_PICTURES_DIR "/printed-landscape"), 2, 50));
}

/// One project of the report-contents table: the supply's switches, a pre-existing load and the kinds of its
/// systems (type code, DC-link flag).
struct ReportProject {
    const char* name;
    bool pcc1;
    bool metric;
    float preVthd;
    float preIthd;
    float preIrms;
    // Each pair is the application type code and the DC-link flag of one system. The vector's size
    // sets how many systems the project gets.
    std::vector<std::pair<std::int32_t, bool>> kinds;
};

// GoogleTest uses this overload to print a parameter in failure messages, so a failing case shows
// its name rather than raw bytes.
void PrintTo(const ReportProject& project, std::ostream* out) {
    *out << project.name;
}

class ReportContentsTest : public ReportCommandsTest, public ::testing::WithParamInterface<ReportProject> {
protected:
    // The options are set before the project opens, so the PCC1 switch and the transformer-load
    // display are in force when the project is first calculated and shown.
    void showProject(const ReportProject& table) {
        setOptions([&table](model::TProgramOptions& options) {
            options.Pcc1Enabled = table.pcc1;
            options.ShowTransformerLoad = true;
        });
        model::ProjectData data =
            systemsProject(static_cast<int>(table.kinds.size()), model::apptype::SixPulse);
        data.MetricUnits = table.metric;
        for (std::size_t i = 0; i < table.kinds.size(); ++i) {
            model::TSystemRecord& record = data.Systems[i].Record;
            record.ApplicationType = table.kinds[i].first;
            record.DcLinkFlag = table.kinds[i].second;
            // Linear loads get 0.88 and all other types 0.95, so the printed "Power Factor" or
            // "Motor Efficiency" row can be checked against a known value.
            record.PowerFactorOrEfficiency = record.ApplicationType == model::apptype::Linear ? 0.88f : 0.95f;
            // Quantities are 1, 2, 3, and so on, so each system's total power differs. For
            // example, the third system has Quantity 3 times its per-unit power.
            record.Quantity = static_cast<std::uint16_t>(i + 1);
        }
        data.Record.ProjectName = u"Mill"_s;
        data.Record.UtilityName = u"Valley Power"_s;
        data.Record.ExistingVthd = table.preVthd;
        data.Record.ExistingIthd = table.preIthd;
        data.Record.ExistingIrms = table.preIrms;
        openProject(data);
        showEditor();
        form->setCurrentStep(5);
    }
};

// The summary's expected cells come from the calculation or from the labels step 6 shows. The last
// system's expected cells come from its own results, so a cell the report drops or formats
// differently fails.
TEST_P(ReportContentsTest, EveryCellOfTheSummaryAndOfASystemPageIsPrinted) {
    const ReportProject& table = GetParam();
    showProject(table);
    click("Link1");
    ASSERT_TRUE(messages.texts().empty()) << messages.texts().front().toStdString();
    const QStringList pages = PdfPageTexts(printed());
    ASSERT_GE(pages.size(), 3);

    const QString& summary = pages[0];
    // An on-screen label that is empty fails here, so a row is never compared against a blank
    // expected cell.
    const auto label = [this](const char* name) {
        const QString value = text(name);
        EXPECT_FALSE(value.isEmpty()) << name;
        return value;
    };
    const model::TNumberSeparators& separators = globals->Separators;
    // thousands and local format numbers with the program's own separators, so the expected cells
    // match the locale the report uses.
    const auto thousands = [&](double value) { return model::DoubleToThousands(separators, value); };
    const auto local = [&](int decimals, double value) {
        return model::DoubleToLocalThousands(separators, decimals, value);
    };
    const engine::ProjectResults& calculated = results();
    const engine::SupplyResults& supply = calculated.Supply;
    const QString unit = table.metric ? u" kW"_s : u" HP"_s;
    // ConverterLoadTotals[0] is taken as the linear share. It is rounded to a whole number before
    // it is formatted, as the summary's Linear row expects.
    const double linear = std::nearbyint(calculated.ConverterLoadTotals[0]);
    // The non-linear power is the project total minus that linear share. For example, a total of
    // 500 with a linear share of 120 gives 380.
    const double nonLinear = std::nearbyint(calculated.TotalProjectPower - calculated.ConverterLoadTotals[0]);
    const engine::TTransformerResults& transformers = calculated.Transformers;
    const QString frequency = thousands(supply.SourceFrequency);
    std::vector<QStringList> rows{
        {u"Project:"_s, u"Mill"_s},
        {u"Linear:"_s, thousands(linear) + unit},
        {u"Non-Linear:"_s, thousands(nonLinear) + unit},
        {u"Utility:"_s, u"Valley Power"_s},
        {u"Utility XFMR"_s, frequency, thousands(supply.UtilityKva), local(2, supply.UtilityImpedance),
         thousands(supply.UtilityVoltage), label("lblStep5IscPcc1Value")},
        {u"User XFMR"_s, frequency, thousands(supply.UserKva), local(2, supply.UserImpedance),
         thousands(supply.UserVoltage), label("lblStep5IscPcc2Value")},
        {u"Utility XFMR"_s, thousands(transformers.UtilityRatedAmps),
         label("lblStep5AmpsFundamentalPcc1Value"), label("lblStep5AmpsHarmonicsPcc1Value"),
         local(1, calculated.TotalAmps[1])},
        {u"User XFMR"_s, thousands(transformers.UserRatedAmps), label("lblStep5AmpsFundamentalPcc2Value"),
         label("lblStep5AmpsHarmonicsPcc2Value"), local(1, calculated.TotalAmps[2])},
        {u"Location"_s, u"Special (3.0%)"_s, u"General (5.0%)"_s, u"Dedicated (10.0%)"_s, u"IEC"_s},
    };
    // Without PCC1 only the PCC2 rows are expected. For "2", the pattern "lblStep5ITddPcc%1Value"
    // becomes "lblStep5ITddPcc2Value".
    for (const char* pcc : table.pcc1 ? std::vector{"1", "2"} : std::vector{"2"}) {
        const auto at = [&](const char* pattern) {
            return label(QString::fromLatin1(pattern).arg(pcc).toLatin1());
        };
        // *pcc is the first character of "1" or "2". PCC1 shows the utility transformer's load and
        // PCC2 the user transformer's load.
        const double load = *pcc == '1' ? calculated.UtilityLoadPercent : calculated.UserLoadPercent;
        rows.push_back({u"PCC"_s + pcc, at("lblStep5ITddPcc%1Value"), at("lblStep5VThdPcc%1Value"),
                        at("lblStep5IscLoadPcc%1Value"),
                        model::FloatToThousands(separators, 1, static_cast<float>(load))});
        rows.push_back({u"PCC"_s + pcc, at("lblStep5SpecialPcc%1Value"), at("lblStep5GeneralPcc%1Value"),
                        at("lblStep5DedicatedPcc%1Value"), at("lblStep5IecPcc%1Value")});
    }
    // The pre-existing-load row is expected only when a pre-existing RMS current is set. The
    // second case, with 350, expects "I (RMS): 350A".
    if (table.preIrms != 0)
        rows.push_back({u"Pre-existing system present at time of estimation at PCC2:"_s,
                        u"I (RMS): "_s + local(0, table.preIrms) + u"A"_s,
                        u"I (THD): "_s + local(1, table.preIthd) + u"%"_s,
                        u"V (THD): "_s + local(1, table.preVthd) + u"%"_s});
    for (const QStringList& row : rows)
        EXPECT_TRUE(HasRow(summary, row)) << row.join(u" | "_s).toStdString() << "\n"
                                          << summary.toStdString();
    // When PCC1 is switched off, no text mentioning PCC1 may appear anywhere on the summary, not
    // even in rows this test doesn't list.
    EXPECT_EQ(summary.contains(u"PCC1"_s), table.pcc1) << summary.toStdString();

    // The last system's data page, with the drive the system was calculated with.
    const engine::SystemResults& last = *calculated.system(project().systems().back().Number);
    const model::TSystemRecord& record = last.Record;
    // The search runs backwards to the last page titled "System Data", which belongs to the last
    // system. It stops at page 1, so the summary page is never taken.
    qsizetype lastPage = pages.size() - 1;
    while (lastPage > 0 && !pages[lastPage].contains(u"System Data"_s))
        --lastPage;
    ASSERT_GE(lastPage, 1);
    const QString& page = pages[lastPage];
    const engine::TSystemSummary& system = last.Summary;
    const engine::SummaryTexts verdicts = engine::SystemSummaryTexts(separators, last);
    const auto fixed1 = [](float value) { return model::FloatToFixed(1, value); };
    const auto oneDecimal = [&](float value) { return model::FloatToThousands(separators, 1, value); };
    const bool linearSystem = record.ApplicationType == model::apptype::Linear;
    // The total is quantity times per-unit power, in kW or HP by the project's units. For example,
    // Quantity 3 at 10 HP expects "30.0HP".
    const float power =
        static_cast<float>(record.Quantity) * (table.metric ? record.PowerkW : record.PowerHP);
    std::vector<QStringList> systemRows{
        {u"System Identification:"_s, record.SystemIdentification},
        {u"Type:"_s, engine::ApplicationTypeName(record.ApplicationType, record.DcLinkFlag)},
        {linearSystem ? u"Total Linear Power:"_s : u"Total Motor Power:"_s,
         fixed1(power) + (table.metric ? u" kW"_s : u"HP"_s)},
        {linearSystem ? u"Power Factor:"_s : u"Motor Efficiency:"_s,
         model::FloatToFixed(2, record.PowerFactorOrEfficiency)},
        {u"Model/Catalog #:"_s, record.CatalogNumber.isEmpty() ? u"N/A"_s : QString(record.CatalogNumber)},
    };
    // The current rows for both transformers are expected whether PCC1 is on or off. Only the PCC1
    // compliance rows drop out when it is off, at the continue below.
    for (int pcc : {1, 2}) {
        // The total current combines fundamental and harmonic current as a root sum of squares.
        // For example, 30 A and 40 A give 50.0.
        const float total = std::sqrt(system.HarmonicAmps[pcc] * system.HarmonicAmps[pcc] +
                                      system.FundamentalAmps[pcc] * system.FundamentalAmps[pcc]);
        const float rated = pcc == 1 ? transformers.UtilityRatedAmps : transformers.UserRatedAmps;
        systemRows.push_back({pcc == 1 ? u"Utility XFMR"_s : u"User XFMR"_s, model::FloatToFixed(0, rated),
                              oneDecimal(system.FundamentalAmps[pcc]), oneDecimal(system.HarmonicAmps[pcc]),
                              local(1, total)});
        if (pcc == 1 && !table.pcc1)
            continue;
        // The verdict arrays are indexed from zero, so PCC1 reads slot 0 and PCC2 reads slot 1.
        const auto at = static_cast<std::size_t>(pcc - 1);
        systemRows.push_back({u"PCC%1"_s.arg(pcc), oneDecimal(system.CurrentTdd[pcc]),
                              oneDecimal(system.VoltageThd[pcc]), oneDecimal(system.IscToLoad[pcc])});
        systemRows.push_back({u"PCC%1"_s.arg(pcc), verdicts.Ieee519[engine::Special][at],
                              verdicts.Ieee519[engine::General][at], verdicts.Ieee519[engine::Dedicated][at],
                              verdicts.Iec[at]});
    }
    for (const QStringList& row : systemRows)
        EXPECT_TRUE(HasRow(page, row)) << row.join(u" | "_s).toStdString() << "\n" << page.toStdString();
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Projects, ReportContentsTest, ::testing::Values(
    ReportProject{"Pcc1HpLinearSixAndTwelvePulse", true,  false, 0,   0,    0,   {{0, false}, {1, false}, {10, false}}},
    ReportProject{"NoPcc1KwPreExistingChokeReactorAndEighteenPulse",
                                                   false, true,  2.5, 12.0, 350, {{6, true}, {11, false}}},
    ReportProject{"Pcc1HpPreExistingChokeAndLinear", true,  false, 1.5, 8.0,  120, {{8, true}, {0, false}, {4, true}}}),
    [](const ::testing::TestParamInfo<ReportProject>& param) { return std::string(param.param.name); });
// clang-format on

TEST_F(ReportCommandsTest, TheProjectsTextsPrintAsTypedInThePdfTheRtfAndTheHtml) {
    // Brackets that look like the template's expressions, markup, RTF control characters, quotes and letters
    // outside ASCII, in every text the report takes from the project and from Program Setup.
    using Text = model::Project::Text;
    // Each text mixes template-like brackets, HTML, RTF control words, quotes and non-ASCII
    // letters. Any export that escapes or expands one of them wrongly changes the text and fails
    // the check.
    const std::vector<std::pair<Text, QString>> edits{
        {Text::ProjectName, u"Pump [Date] [rev B] <i>&amp;{x}\\ 'St' \"Öl\""_s},
        {Text::UtilityName, u"Ström & Co [Page#] <U> {\\rtf1} 'a' \"b\""_s},
        {Text::Contact, u"José \"Pepe\" O'Brien [x] <y>"_s},
        {Text::Company, u"Söhne & Co {R&D} \\ [ArrayDS.\"System_ID01\"]"_s},
    };
    // The two company lines are written joined by CRLF but expected as separate lines, since the
    // report may lay them out on lines of their own.
    const QStringList setupLines{u"Tamarel [TotalPages#] & <Co> {ß}"_s, u"'x' \"y\" \\par"_s};
    const QString preparedBy = u"Ann [Name] Ødegård"_s;
    form->REGIST().WriteString(shell::options::CompanyInfo, setupLines.join(u"\r\n"_s));
    form->REGIST().WriteString(shell::options::PreparedBy, preparedBy);
    // The welcome message is switched on, presumably so that the Program Setup texts appear in the
    // report at all.
    setOptions([](model::TProgramOptions& options) { options.ShowWelcomeMessage = true; });
    fillSystems(1, model::apptype::SixPulse);
    for (const auto& [field, typed] : edits)
        project().setText(field, typed);
    showEditor();
    form->setCurrentStep(5);
    // The expected texts are the setup lines, then the preparer, then each typed project text.
    // Every one must appear verbatim in every format.
    QStringList expected = setupLines;
    expected << preparedBy;
    for (const auto& [edit, typed] : edits)
        expected << typed;
    const auto expectAll = [&expected](const QString& text, const char* where) {
        for (const QString& typed : expected)
            EXPECT_TRUE(text.contains(typed)) << where << ": " << typed.toStdString() << "\n"
                                              << text.toStdString();
    };

    exportAs(ExportFormat::Pdf, u"Typed.pdf"_s);
    const QString pdf = folder.filePath(u"Typed.pdf"_s);
    // Only the first page is searched. value(0) yields an empty text when the PDF has no pages, so
    // a broken file fails the checks instead of crashing.
    expectAll(PdfPageTexts(pdf).value(0), "PDF");
    // Every document carries the same title, the project's name in it.
    const QString title = u"Pelmox Quelvane Report - "_s + edits[0].second;
    const auto expectTitle = [&title](const QString& document, const char* where) {
        // pdfinfo lists the document properties as "Title:" and "Creator:" rows. The row must hold
        // the whole title, the typed project name included.
        const QString properties = QString::fromUtf8(RunTool(u"pdfinfo"_s, {document}).out);
        EXPECT_TRUE(HasRow(properties, {u"Title:"_s, title})) << where << "\n" << properties.toStdString();
    };
    expectTitle(pdf, "PDF");
    // The Creator property must carry the program's name.
    const QString properties = QString::fromUtf8(RunTool(u"pdfinfo"_s, {pdf}).out);
    EXPECT_TRUE(HasRow(properties, {u"Creator:"_s, u"Tamarel Pelmox Quelvane"_s}))
        << properties.toStdString();

    exportAs(ExportFormat::Html, u"Typed.html"_s);
    expectAll(HtmlBodyText(folder.filePath(u"Typed.html"_s)), "HTML");
    EXPECT_EQ(HtmlText(folder.filePath(u"Typed.html"_s), u"title"_s).toStdString(), title.toStdString());

    exportAs(ExportFormat::Rtf, u"Typed.rtf"_s);
    QTemporaryDir converted;
    // The RTF is converted to PDF with LibreOffice, so its text can be searched with the same
    // helpers as the PDF export. The resulting file keeps the RTF's base name.
    const ToolRun conversion = ConvertWithLibreOffice(folder.filePath(u"Typed.rtf"_s), converted.path());
    ASSERT_TRUE(conversion.started) << "soffice (libreoffice-writer-nogui) is missing";
    expectAll(PdfPageTexts(converted.filePath(u"Typed.pdf"_s)).value(0), "RTF");
    expectTitle(converted.filePath(u"Typed.pdf"_s), "RTF");
    EXPECT_TRUE(messages.texts().empty());
}

TEST_F(ReportCommandsTest, TheReportShowsTheProgramsCurrentLogoRatherThanTheStoredOne) {
    // A plain 60 × 20 image is used; its content doesn't matter, only that it is a raster picture.
    QImage logo(60, 20, QImage::Format_RGB32);
    logo.fill(Qt::red);
    const QString current = folder.filePath(u"current-logo.png"_s);
    ASSERT_TRUE(logo.save(current));
    // The stored setting points at a file that doesn't exist, while the host names the real one. A
    // report that used the stored path would have no picture at all.
    form->REGIST().WriteString(shell::options::LogoFileName, folder.filePath(u"stored-but-missing.png"_s));
    host.logoFileName = current;
    openThreeSystemProject();
    click("Link1");
    // The logo is the report's only raster picture: the art and the charts are drawn as vectors.
    const ToolRun images = RunTool(u"pdfimages"_s, {u"-list"_s, u"-f"_s, u"1"_s, u"-l"_s, u"1"_s, printed()});
    ASSERT_TRUE(images.ok());
    // The listing has two header lines, so the line count minus 2 is the number of images; exactly
    // 1 means only the logo.
    EXPECT_EQ(images.out.count("\n") - 2, 1) << images.out.toStdString();
}

// Step index 2 is step 3. The Print button there is expected to move the editor to step 6 and
// print the whole report.
TEST_F(ReportCommandsTest, PrintProjectOnStep3SwitchesToStep6AndPrints) {
    openThreeSystemProject();
    form->setCurrentStep(2);
    QTest::mouseClick(find<QPushButton>("PrintButton"), Qt::LeftButton);
    EXPECT_EQ(form->currentStep(), 5);
    EXPECT_EQ(PdfPageCount(printed()), ThreeSystemPages);
}

TEST_F(ReportCommandsTest, APrintThatFailsIsReportedAndACancelledOneIsNot) {
    openThreeSystemProject();
    // With confirm false the scripted print dialog answers Cancel. A cancel shows no message and
    // writes no file.
    desktop.printer.confirm = false;
    click("Link1");
    EXPECT_TRUE(messages.texts().empty());
    EXPECT_FALSE(QFile::exists(printed()));

    // This desktop's printer writes into a folder that doesn't exist, so printing fails and
    // exactly one error message must appear.
    ScriptedReportDesktop failing(dialogs, folder.filePath(u"no/such/folder/printed.pdf"_s));
    form->reportPage().setDesktop(failing);
    click("Link1");
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].type, model::MessageType::Error);
    EXPECT_TRUE(messages.messages()[0].text.startsWith(u"The report could not be printed."_s));
}

TEST_F(ReportCommandsTest, PreviewShowsThePreparedPagesAndPrintsOrExportsThem) {
    openThreeSystemProject();
    int pages = 0;
    const WhenShownModally<reports::ReportPreview> previewShown([&pages](reports::ReportPreview& preview) {
        // The page count is the last space-separated word of the label, for example 11 from a text
        // ending in "of 11".
        pages = Control<QLabel>(preview, "lblPageCount")->text().section(u' ', -1).toInt();
        preview.showPage(1);
        QDir().mkpath(QStringLiteral(DRELM_PICTURES_DIR));
        preview.grab().save(QDir(QStringLiteral(DRELM_PICTURES_DIR)).filePath(u"report-preview.png"_s));
        // Print and Export are clicked inside the preview, so both commands run on the pages the
        // preview already holds.
        QTest::mouseClick(Control<QPushButton>(preview, "btnPrint"), Qt::LeftButton);
        QTest::mouseClick(Control<QPushButton>(preview, "btnExport"), Qt::LeftButton);
        preview.reject();
    });
    // The export started from inside the preview takes this queued answer, so the answer must be
    // in place before the preview opens.
    dialogs.answer({folder.filePath(u"From preview.pdf"_s)});
    click("URL");
    EXPECT_TRUE(previewShown.seen);
    EXPECT_EQ(pages, ThreeSystemPages);
    EXPECT_FALSE(find<QLabel>("WaitLabel01")->isVisible());
    EXPECT_EQ(PdfPageCount(printed()), ThreeSystemPages);
    EXPECT_EQ(PdfPageCount(folder.filePath(u"From preview.pdf"_s)), ThreeSystemPages);
    EXPECT_TRUE(messages.texts().empty());
}

// Enter in the preview's page box goes to the page typed and no further: a second Enter does not print the
// report. Elsewhere Enter still runs the default button, Print...
TEST_F(ReportCommandsTest, EnterInThePreviewsPageBoxOnlyGoesToThePage) {
    openThreeSystemProject();
    int pageShown = -1;
    int printDialogsAfterThePageBox = -1;
    const WhenShownModally<reports::ReportPreview> previewShown([&](reports::ReportPreview& preview) {
        auto* pageBox = Control<QSpinBox>(preview, "spnPage");
        preview.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&preview));
        QTest::mouseClick(pageBox, Qt::LeftButton, {}, QPoint(8, pageBox->height() / 2));
        EXPECT_TRUE(pageBox->hasFocus());
        // Ctrl+A selects the spin box's text, so typing replaces it with "3" rather than appending
        // to it.
        QTest::keyClick(pageBox, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(pageBox, u"3"_s);
        // The first Return goes to page 3, which is index 2. The second Return must not reach the
        // default Print button.
        QTest::keyClick(pageBox, Qt::Key_Return);
        QTest::keyClick(pageBox, Qt::Key_Return);
        pageShown = preview.currentPage();
        printDialogsAfterThePageBox = desktop.printer.asked;
        EXPECT_TRUE(pageBox->hasFocus()) << "the page box keeps the focus for the next page number";

        // Tab moves the focus out of the page box. The next Return then reaches the preview's
        // default button, which prints, so asked becomes 1.
        QTest::keyClick(pageBox, Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        preview.reject();
    });
    click("URL");
    ASSERT_TRUE(previewShown.seen);
    EXPECT_EQ(pageShown, 2);
    EXPECT_EQ(printDialogsAfterThePageBox, 0);
    EXPECT_EQ(desktop.printer.asked, 1) << "Enter outside the page box prints";
    EXPECT_EQ(PdfPageCount(printed()), ThreeSystemPages);
}

// The export proposes the project's name, in the project's folder while it is there, else in the user's
// documents (or home) folder, never in the folder the program was started in.
TEST_F(ReportCommandsTest, ExportProposesTheProjectFilesNameOrQuelvaneProject) {
    openThreeSystemProject();
    // A "home" folder under the test folder serves as HOME, so the no-folder cases have a known
    // place to propose.
    const QDir top(folder.path());
    ASSERT_TRUE(top.mkpath(u"home"_s));
    const test::ScopedEnvironment home("HOME", top.filePath(u"home"_s));
    struct Case {
        QString projectFile;
        QString proposed;
        QString folder;
    };
    // The first case proposes the project's own folder. The second names a folder that isn't
    // present here, so the export falls back to HOME; only the last suffix of "Plant.B.DRELMProj"
    // is replaced. A project never saved proposes the default name in HOME.
    const std::vector<Case> cases{{top.filePath(u"Plant A.DRELMProj"_s), u"Plant A.pdf"_s, top.path()},
                                  {u"/home/ann/v1.2/Plant.B.DRELMProj"_s, u"Plant.B.pdf"_s, top.filePath(u"home"_s)},
                                  {QString(), u"Quelvane Project.pdf"_s, top.filePath(u"home"_s)}};
    for (const Case& c : cases) {
        project().saved(c.projectFile);
        // The scripted dialog has no queued answer, so it cancels. Only the name and folder it was
        // offered are checked.
        click("Link2"); // the scripted dialog cancels
        ASSERT_FALSE(dialogs.dialogs().empty());
        EXPECT_EQ(dialogs.dialogs().back().proposedName, c.proposed);
        EXPECT_EQ(dialogs.dialogs().back().folder, c.folder) << c.projectFile.toStdString();
    }
    EXPECT_TRUE(messages.texts().empty());
}

TEST_F(ReportCommandsTest, EveryExportFormatWritesTheWholeReport) {
    openThreeSystemProject();
    exportAs(ExportFormat::Pdf, u"Plant A.pdf"_s);
    EXPECT_EQ(PdfPageCount(folder.filePath(u"Plant A.pdf"_s)), ThreeSystemPages);

    struct PictureCase {
        ExportFormat format;
        const char* extension;
        const char* qtFormat;
        const char* fileSays;
    };
    // clang-format off
    const std::vector<PictureCase> pictures{
        {ExportFormat::Gif,  "gif", "gif",  "GIF image data"},
        {ExportFormat::Bmp,  "bmp", "bmp",  "PC bitmap"},
        {ExportFormat::Jpeg, "jpg", "jpeg", "JPEG image data"},
        {ExportFormat::Tiff, "tif", "tiff", "TIFF image data"},
    };
    // clang-format on
    for (const PictureCase& c : pictures) {
        SCOPED_TRACE(c.extension);
        // Picture formats write one file per page. ImageExportFiles derives those names from the
        // chosen file, and each must exist, 11 in all.
        exportAs(c.format, u"Plant A."_s + QLatin1String(c.extension));
        const QStringList files = reports::ImageExportFiles(folder.filePath(u"Plant A."_s + QLatin1String(c.extension)),
                                                            ThreeSystemPages);
        ASSERT_EQ(files.size(), ThreeSystemPages);
        for (const QString& file : files) {
            QImageReader reader(file);
            // The reader checks the file's contents rather than its extension, so a picture saved
            // in the wrong format under the right suffix fails.
            EXPECT_EQ(reader.format(), QByteArray(c.qtFormat)) << file.toStdString();
            EXPECT_FALSE(reader.read().isNull()) << file.toStdString();
        }
        // The file tool must identify the first picture by its contents as well, independently of
        // Qt.
        EXPECT_TRUE(RunTool(u"file"_s, {files.front()}).out.contains(c.fileSays));
    }

    exportAs(ExportFormat::Html, u"Plant A.html"_s);
    const QString body = HtmlBodyText(folder.filePath(u"Plant A.html"_s));
    for (const QString& expected : {AwkwardProjectName, AwkwardSystemName, u"Harmonic Summary"_s, u"Page 11 of 11"_s})
        EXPECT_TRUE(body.contains(expected)) << expected.toStdString();

    exportAs(ExportFormat::Rtf, u"Plant A.rtf"_s);
    // Only the RTF export hands its file to the desktop to open. The PDF, picture and HTML exports
    // before it must have opened nothing, or the list would hold more entries.
    EXPECT_EQ(desktop.opened, QStringList{folder.filePath(u"Plant A.rtf"_s)});
    QTemporaryDir converted;
    const ToolRun conversion = ConvertWithLibreOffice(folder.filePath(u"Plant A.rtf"_s), converted.path());
    ASSERT_TRUE(conversion.started) << "soffice (libreoffice-writer-nogui) is missing";
    const QString rtfPdf = converted.filePath(u"Plant A.pdf"_s);
    ASSERT_TRUE(QFile::exists(rtfPdf)) << conversion.err.toStdString();
    const QString rtfText = PdfPageTexts(rtfPdf).join(u'\n');
    for (const QString& expected : {AwkwardProjectName, AwkwardSystemName, u"Harmonic Summary"_s})
        EXPECT_TRUE(rtfText.contains(expected)) << expected.toStdString();
    EXPECT_EQ(PdfPageCount(rtfPdf), ThreeSystemPages);
    QDir().mkpath(QStringLiteral(DRELM_PICTURES_DIR));
    EXPECT_TRUE(PdfToPng(rtfPdf, QStringLiteral(DRELM_PICTURES_DIR "/rtf-export"), 4, 60));

    EXPECT_TRUE(messages.texts().empty());
}

// A small project's report fits an e-mail: the charts' texts are text in a shared font, not outlines, so
// that the PDF stays small and a reader finds the charts' titles and axis titles; the chart pictures stay
// SVG files with real texts in the private folder.
TEST_F(ReportCommandsTest, AOneSystemPdfIsSmallAndItsChartTextsAreSearchable) {
    fillSystems(1, model::apptype::SixPulse);
    showEditor();
    form->setCurrentStep(5);
    exportAs(ExportFormat::Pdf, u"One.pdf"_s);
    const QString pdf = folder.filePath(u"One.pdf"_s);
    // 300 KiB is the limit that counts as small enough for an e-mail.
    EXPECT_LT(QFileInfo(pdf).size(), 300 * 1024);
    const QStringList pages = PdfPageTexts(pdf);
    ASSERT_EQ(pages.size(), 5);
    const std::vector<std::pair<int, QString>> expected{
        {1, u"Harmonic Current Graph at PCC2 (Total System)"_s}, {1, u"Harmonic Voltage Graph at PCC2 (Total System)"_s},
        {3, u"Harmonic Current Graph at PCC1 (Irms)"_s}, {3, u"Harmonic Voltage Graph at PCC1 (Vrms)"_s},
        {4, u"Harmonic Current Graph at PCC2 (Irms)"_s}, {4, u"Harmonic Voltage Graph at PCC2 (Vrms)"_s}};
    for (const auto& [page, title] : expected) {
        EXPECT_TRUE(pages[page].contains(title)) << title.toStdString() << "\n" << pages[page].toStdString();
        // Each of pages 1, 3 and 4 holds two charts. Each chart has one "Harmonic Number" axis
        // title and one '%' value-axis title, so both counts are 2.
        EXPECT_EQ(pages[page].count(u"Harmonic Number"_s), 2) << page;
        EXPECT_EQ(pages[page].count(u'%'), 2) << "the value axes' titles, page " << page + 1;
    }
    EXPECT_TRUE(messages.texts().empty());
    QDir().mkpath(QStringLiteral(DRELM_PICTURES_DIR));
    EXPECT_TRUE(PdfToPng(pdf, QStringLiteral(DRELM_PICTURES_DIR "/one-system-report"), 5, 60));
}

// Every command shows the preparation's progress with the system being prepared, and its Stop button ends
// the command there: no file dialog, no file, no message, nothing printed or shown.
TEST_F(ReportCommandsTest, StopDuringThePreparationEndsTheCommandWithoutAFile) {
    openThreeSystemProject();
    // The format is chosen before the loop. Without it, Export would use whatever the combo last
    // held.
    chooseExportFormat(ExportFormat::Pdf);
    struct Case {
        const char* command;
        const char* waitLabel;
    };
    // The export command shows no wait label. Print shows WaitLabel02 and preview shows
    // WaitLabel01, and each must be visible while its progress dialog is up.
    for (const Case& c : {Case{"Link2", nullptr}, Case{"Link1", "WaitLabel02"}, Case{"URL", "WaitLabel01"}}) {
        SCOPED_TRACE(c.command);
        // A new watcher is made for each command, so each one records its own first progress
        // label.
        const FirstShownProgressLabel firstShown;
        bool waitLabelShown = false;
        const WhenShownModally<QProgressDialog> progressShown([&](QProgressDialog& progress) {
            waitLabelShown = c.waitLabel != nullptr && find<QLabel>(c.waitLabel)->isVisible();
            QDir().mkpath(QStringLiteral(DRELM_PICTURES_DIR));
            progress.grab().save(QDir(QStringLiteral(DRELM_PICTURES_DIR)).filePath(u"report-progress.png"_s));
            // The progress dialog's only push button is its Stop button, which findChild returns.
            QTest::mouseClick(progress.findChild<QPushButton*>(), Qt::LeftButton);
        });
        click(c.command);
        ASSERT_TRUE(progressShown.seen);
        EXPECT_TRUE(firstShown.label.startsWith(u"Preparing the report: system 1 of 3\nSystem 1"_s))
            << firstShown.label.toStdString();
        EXPECT_EQ(waitLabelShown, c.waitLabel != nullptr);
        // After Stop no window is left open: the command ended instead of going on to a print,
        // save or preview dialog.
        EXPECT_TRUE(QApplication::activeModalWidget() == nullptr);
    }
    EXPECT_TRUE(dialogs.dialogs().empty());
    EXPECT_EQ(desktop.printer.asked, 0);
    EXPECT_TRUE(messages.texts().empty());
    // Across all three commands nothing may be written into the test folder, not even a partial
    // file.
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
}

TEST_F(ReportCommandsTest, AnExportThatFailsIsReportedWithItsReason) {
    openThreeSystemProject();
    // The save dialog's answer points into a folder that doesn't exist, so writing fails and one
    // error must name the failure.
    exportAs(ExportFormat::Pdf, u"no/such/folder/Plant A.pdf"_s);
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].type, model::MessageType::Error);
    EXPECT_TRUE(messages.messages()[0].text.startsWith(u"An error occurred during export of the report !\r"_s))
        << messages.messages()[0].text.toStdString();
}

TEST_F(ReportCommandsTest, EmailHandsTheReportAsAPdfToTheMailProgram) {
    StandInMailer mailer;
    openThreeSystemProject();
    // The address starts with "-". It must still reach the mail program only inside the mailto:
    // URI, never as an option of its own.
    project().setText(model::Project::Text::Email, u"-customer@example.com"_s);
    QString recipient;
    QString subject;
    const WhenShownModally<reports::TEMAILREPORT> mailShown([&](reports::TEMAILREPORT& window) {
        recipient = Control<QLineEdit>(window, "Addr")->text();
        subject = Control<QLineEdit>(window, "SUBJECT")->text();
        QTest::mouseClick(Control<QPushButton>(window, "CreateMail"), Qt::LeftButton);
    });
    click("Link3");
    ASSERT_TRUE(mailShown.seen);
    EXPECT_EQ(recipient, u"-customer@example.com"_s);
    EXPECT_EQ(subject, u"Quelvane Report"_s);
    EXPECT_FALSE(form->reportPage().EMAILREPORT().isVisible());

    // A never saved project's attachment is "Quelvane_Project.pdf" in the private folder.
    const QString attachment = QDir(privateFolder()).filePath(u"Quelvane_Project.pdf"_s);
    // A project never saved gets the default name with an underscore, in the private folder under
    // XDG_RUNTIME_DIR.
    EXPECT_EQ(form->reportPage().EMAILREPORT().ReportAttachmentFile(), attachment);
    EXPECT_EQ(PdfPageCount(attachment), ThreeSystemPages);
    ASSERT_TRUE(mailer.called());
    EXPECT_TRUE(mailer.attachment().startsWith("%PDF"));
    // The recipient travels inside the mailto: URI, never as an option of its own.
    EXPECT_EQ(mailer.arguments(), (QStringList{u"--attach"_s, attachment,
                                               u"mailto:-customer@example.com?subject=Quelvane%20Report"_s}));
    EXPECT_TRUE(messages.texts().empty());
}

// A mail program started for the message stays open, keeping xdg-email running: the e-mail window takes
// input again within seconds and closes on Close, and the attachment stays while the mail program runs.
TEST_F(ReportCommandsTest, AMailProgramThatStaysOpenLeavesTheProgramFreeAndTheAttachmentInPlace) {
    // This mailer keeps running after it is started, as the test's comment describes.
    StandInMailer mailer(0, std::chrono::seconds(60));
    openThreeSystemProject();
    QString statusAfterCreate;
    qint64 createTook = -1;
    bool closedByAltC = false;
    const WhenShownModally<reports::TEMAILREPORT> mailShown([&](reports::TEMAILREPORT& window) {
        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(Control<QPushButton>(window, "CreateMail"), Qt::LeftButton);
        createTook = clock.elapsed();
        statusAfterCreate = Control<QLabel>(window, "MAILSTAT")->text();
        // The user is back in the window once the report's progress has gone.
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        // Alt+C is the Close button's shortcut. The window must close from it, and reject() below
        // runs only so a failure can't leave the modal open.
        QTest::keyClick(&window, Qt::Key_C, Qt::AltModifier);
        // A button's shortcut presses it as a short animated click.
        closedByAltC = QTest::qWaitFor([&window] { return !window.isVisible(); }, 5000);
        // The wait is capped at 5000 ms, so a window that ignores the shortcut fails the check
        // instead of hanging the test.
        if (!closedByAltC)
            window.reject();
    });
    click("Link3");
    ASSERT_TRUE(mailShown.seen);
    EXPECT_LT(createTook, 10000);
    EXPECT_EQ(statusAfterCreate, u"The mail program is running."_s);
    EXPECT_TRUE(closedByAltC);
    EXPECT_TRUE(mailer.running());
    EXPECT_EQ(PdfPageCount(QDir(privateFolder()).filePath(u"Quelvane_Project.pdf"_s)), ThreeSystemPages);
    EXPECT_TRUE(messages.texts().empty());
}

TEST_F(ReportCommandsTest, TheEmailCommandWhileTheEmailWindowIsOpenStartsNoSecondEmail) {
    StandInMailer mailer;
    openThreeSystemProject();
    QString subjectAfterSecondCommand;
    const WhenShownModally<reports::TEMAILREPORT> mailShown([&](reports::TEMAILREPORT& window) {
        auto* subject = Control<QLineEdit>(window, "SUBJECT");
        subject->setText(u"Typed by the user"_s);
        // The second Link3 click comes while the e-mail window is open. The subject the user typed
        // must survive, and no new window or mail may start.
        click("Link3");
        subjectAfterSecondCommand = subject->text();
        window.reject();
    });
    click("Link3");
    ASSERT_TRUE(mailShown.seen);
    EXPECT_EQ(subjectAfterSecondCommand, u"Typed by the user"_s);
    // The window was rejected without Create Mail, so the mail program must never have been
    // started.
    EXPECT_FALSE(mailer.called());
    EXPECT_TRUE(messages.texts().empty());
}

// Program Setup opened by Edit Report changes the resolution of the chart values: the charts follow it and
// the value combos as they stand.
TEST_F(ReportCommandsTest, EditReportsResolutionReachesTheChartValues) {
    openThreeSystemProject();
    const editor::SpectrumChart* chart =
        form->systemsOverview().charts().chart(editor::SpectrumCharts::ProjectCurrentPcc2);
    // setCurrentIndex from code doesn't run the combo's user handler. The marks therefore stay
    // hidden until the options change below.
    find<QComboBox>("PCC2_MAIN_ITHDValues")->setCurrentIndex(1); // set in code: its handler does not run
    ASSERT_FALSE(chart->marksVisible());
    QTest::mouseClick(find<QPushButton>("EditReportButton"), Qt::LeftButton);
    // host records each call made to it. Edit Report must open Program Setup at its preferences.
    EXPECT_EQ(host.calls.back(), u"ProgramSetupPreferences"_s);
    // Changing the options plays the part of the user's choice in Program Setup. The chart must
    // then pick up the current combo index and the new resolution's value format.
    setOptions([](model::TProgramOptions& options) { options.Pcc2Resolution = 2; });
    EXPECT_TRUE(chart->marksVisible());
    EXPECT_EQ(chart->valueFormat(), reports::ValueFormatForResolution(2));
}

} // namespace
} // namespace drelm::test
