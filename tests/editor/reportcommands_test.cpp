#include "editor/reportpage.h"
#include "editor/spectrumchart.h"
#include "editor/spectrumcharts.h"
#include "editor/systemscontroller.h"
#include "reports/exportformats.h"
#include "reports/imageexport.h"
#include "reports/reportpreview.h"
#include "shell/optionkeys.h"
#include "support/externaltool.h"
#include "support/pdftext.h"
#include "support/scriptedfiledialogs.h"
#include "support/scriptedreportdesktop.h"
#include "support/standinmailer.h"
#include "systemsfixture.h"

#include <functional>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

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
    explicit WhenShownModally(std::function<void(T&)> action) : action_(std::move(action)) {
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            auto* window = qobject_cast<T*>(QApplication::activeModalWidget());
            if (window == nullptr || !window->isVisible())
                return;
            poll_.stop();
            seen = true;
            action_(*window);
        });
        poll_.start(10);
    }
    WhenShownModally(const WhenShownModally&) = delete;
    WhenShownModally& operator=(const WhenShownModally&) = delete;

    bool seen = false;

private:
    std::function<void(T&)> action_;
    QTimer poll_;
};

class ReportCommandsTest : public SystemsTest {
protected:
    ReportCommandsTest() : oldRuntime_(qgetenv("XDG_RUNTIME_DIR")) {
        // The chart pictures and the e-mail attachment go to a private folder of the test.
        qputenv("XDG_RUNTIME_DIR", runtime_.path().toLocal8Bit());
        form->reportPage().setDesktop(desktop);
    }
    ~ReportCommandsTest() override { qputenv("XDG_RUNTIME_DIR", oldRuntime_); }

    /// Three six-pulse systems, the second with an awkward name, in a project with an awkward name, shown on
    /// step 6.
    void openThreeSystemProject() {
        fillSystems(3, model::apptype::SixPulse);
        globals->SystemRecords[2].SystemIdentification = AwkwardSystemName;
        globals->ProjectActive = true;
        showEditor();
        find<QLineEdit>("ProjectName")->setText(AwkwardProjectName);
        form->RecalculateProject();
        form->setCurrentStep(5);
    }
    void click(const char* name) { QTest::mouseClick(find<QAbstractButton>(name), Qt::LeftButton, {}, QPoint(6, 6)); }
    void chooseExportFormat(ExportFormat format) {
        find<QComboBox>("ExportSelection")->setCurrentIndex(static_cast<int>(format));
    }
    /// Exports in the format into the folder, as the user answers the file dialog with `fileName`.
    void exportAs(ExportFormat format, const QString& fileName) {
        chooseExportFormat(format);
        dialogs.answer({folder.filePath(fileName)});
        click("Link2");
    }
    QString printed() const { return folder.filePath(u"printed.pdf"_s); }
    QString privateFolder() const { return runtime_.filePath(u"drelm"_s); }

    QTemporaryDir folder;
    ScriptedFileDialogs dialogs;
    ScriptedReportDesktop desktop{dialogs, folder.filePath(u"printed.pdf"_s)};

private:
    QTemporaryDir runtime_;
    QByteArray oldRuntime_;
};

TEST_F(ReportCommandsTest, PrintHandsEveryPageOfTheReportToThePrinter) {
    openThreeSystemProject();
    click("Link1");
    EXPECT_TRUE(messages.texts().empty());
    EXPECT_EQ(desktop.printer.asked, 1);
    EXPECT_EQ(PdfPageCount(printed()), ThreeSystemPages);
    const QStringList pages = PdfPageTexts(printed());
    ASSERT_EQ(pages.size(), ThreeSystemPages);
    EXPECT_TRUE(pages[0].contains(AwkwardProjectName)) << pages[0].toStdString();
    EXPECT_TRUE(pages[0].contains(u"Page 1 of 11"_s));
    EXPECT_TRUE(pages.join(u'\n').contains(AwkwardSystemName));
    EXPECT_FALSE(find<QLabel>("WaitLabel02")->isVisible());
    // The chart pictures the report showed were written into the private folder.
    EXPECT_TRUE(QFile::exists(QDir(privateFolder()).filePath(u"006QV.svg"_s)));
    QDir().mkpath(QStringLiteral(DRELM_PICTURES_DIR));
    EXPECT_TRUE(PdfToPng(printed(), QStringLiteral(DRELM_PICTURES_DIR "/printed-report"), 5, 70));
    QFile::remove(QStringLiteral(DRELM_PICTURES_DIR "/printed-report.pdf"));
    QFile::copy(printed(), QStringLiteral(DRELM_PICTURES_DIR "/printed-report.pdf"));
}

TEST_F(ReportCommandsTest, TheReportShowsTheProgramsCurrentLogoRatherThanTheStoredOne) {
    QImage logo(60, 20, QImage::Format_RGB32);
    logo.fill(Qt::red);
    const QString current = folder.filePath(u"current-logo.png"_s);
    ASSERT_TRUE(logo.save(current));
    form->REGIST().WriteString(shell::options::LogoFileName, folder.filePath(u"stored-but-missing.png"_s));
    host.logoFileName = current;
    openThreeSystemProject();
    click("Link1");
    // The logo is the report's only raster picture: the art and the charts are drawn as vectors.
    const ToolRun images = RunTool(u"pdfimages"_s, {u"-list"_s, u"-f"_s, u"1"_s, u"-l"_s, u"1"_s, printed()});
    ASSERT_TRUE(images.ok());
    EXPECT_EQ(images.out.count("\n") - 2, 1) << images.out.toStdString();
}

TEST_F(ReportCommandsTest, PrintProjectOnStep3SwitchesToStep6AndPrints) {
    openThreeSystemProject();
    form->setCurrentStep(2);
    QTest::mouseClick(find<QPushButton>("PrintButton"), Qt::LeftButton);
    EXPECT_EQ(form->currentStep(), 5);
    EXPECT_EQ(PdfPageCount(printed()), ThreeSystemPages);
}

TEST_F(ReportCommandsTest, APrintThatFailsIsReportedAndACancelledOneIsNot) {
    openThreeSystemProject();
    desktop.printer.confirm = false;
    click("Link1");
    EXPECT_TRUE(messages.texts().empty());
    EXPECT_FALSE(QFile::exists(printed()));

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
        pages = preview.findChild<QLabel*>(u"lblPageCount"_s)->text().section(u' ', -1).toInt();
        preview.showPage(1);
        QDir().mkpath(QStringLiteral(DRELM_PICTURES_DIR));
        preview.grab().save(QDir(QStringLiteral(DRELM_PICTURES_DIR)).filePath(u"report-preview.png"_s));
        QTest::mouseClick(preview.findChild<QPushButton*>(u"btnPrint"_s), Qt::LeftButton);
        QTest::mouseClick(preview.findChild<QPushButton*>(u"btnExport"_s), Qt::LeftButton);
        preview.reject();
    });
    dialogs.answer({folder.filePath(u"From preview.pdf"_s)});
    click("URL");
    EXPECT_TRUE(previewShown.seen);
    EXPECT_EQ(pages, ThreeSystemPages);
    EXPECT_FALSE(find<QLabel>("WaitLabel01")->isVisible());
    EXPECT_EQ(PdfPageCount(printed()), ThreeSystemPages);
    EXPECT_EQ(PdfPageCount(folder.filePath(u"From preview.pdf"_s)), ThreeSystemPages);
    EXPECT_TRUE(messages.texts().empty());
}

TEST_F(ReportCommandsTest, ExportProposesTheProjectFilesNameOrQuelvaneProject) {
    openThreeSystemProject();
    struct Case {
        QString projectFile;
        QString proposed;
    };
    const std::vector<Case> cases{{u"/home/ann/plants/Plant A.DRELMProj"_s, u"Plant A.pdf"_s},
                                  {u"/home/ann/v1.2/Plant.B.DRELMProj"_s, u"Plant.B.pdf"_s},
                                  {QString(), u"Quelvane Project.pdf"_s}};
    for (const Case& c : cases) {
        globals->ProjectFileName = c.projectFile;
        click("Link2"); // the scripted dialog cancels
        ASSERT_FALSE(dialogs.dialogs().empty());
        EXPECT_EQ(dialogs.dialogs().back().proposedName, c.proposed);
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
        exportAs(c.format, u"Plant A."_s + QLatin1String(c.extension));
        const QStringList files = reports::ImageExportFiles(folder.filePath(u"Plant A."_s + QLatin1String(c.extension)),
                                                            ThreeSystemPages);
        ASSERT_EQ(files.size(), ThreeSystemPages);
        for (const QString& file : files) {
            QImageReader reader(file);
            EXPECT_EQ(reader.format(), QByteArray(c.qtFormat)) << file.toStdString();
            EXPECT_FALSE(reader.read().isNull()) << file.toStdString();
        }
        EXPECT_TRUE(RunTool(u"file"_s, {files.front()}).out.contains(c.fileSays));
    }

    exportAs(ExportFormat::Html, u"Plant A.html"_s);
    const QString body = HtmlBodyText(folder.filePath(u"Plant A.html"_s));
    for (const QString& expected : {AwkwardProjectName, AwkwardSystemName, u"Harmonic Summary"_s, u"Page 11 of 11"_s})
        EXPECT_TRUE(body.contains(expected)) << expected.toStdString();

    exportAs(ExportFormat::Rtf, u"Plant A.rtf"_s);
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
    globals->ProjectActive = true;
    showEditor();
    form->RecalculateProject();
    form->setCurrentStep(5);
    exportAs(ExportFormat::Pdf, u"One.pdf"_s);
    const QString pdf = folder.filePath(u"One.pdf"_s);
    EXPECT_LT(QFileInfo(pdf).size(), 300 * 1024);
    const QStringList pages = PdfPageTexts(pdf);
    ASSERT_EQ(pages.size(), 5);
    const std::vector<std::pair<int, QString>> expected{
        {1, u"Harmonic Current Graph at PCC2 (Total System)"_s}, {1, u"Harmonic Voltage Graph at PCC2 (Total System)"_s},
        {3, u"Harmonic Current Graph at PCC1 (Irms)"_s}, {3, u"Harmonic Voltage Graph at PCC1 (Vrms)"_s},
        {4, u"Harmonic Current Graph at PCC2 (Irms)"_s}, {4, u"Harmonic Voltage Graph at PCC2 (Vrms)"_s}};
    for (const auto& [page, title] : expected) {
        EXPECT_TRUE(pages[page].contains(title)) << title.toStdString() << "\n" << pages[page].toStdString();
        EXPECT_EQ(pages[page].count(u"Harmonic Number"_s), 2) << page;
        EXPECT_EQ(pages[page].count(u'%'), 2) << "the value axes' titles, page " << page + 1;
    }
    QFile picture(QDir(privateFolder()).filePath(u"003QV.svg"_s));
    ASSERT_TRUE(picture.open(QIODevice::ReadOnly));
    EXPECT_TRUE(picture.readAll().contains(">Harmonic Current Graph at PCC1 (Irms)</text>"));
    EXPECT_TRUE(messages.texts().empty());
    QDir().mkpath(QStringLiteral(DRELM_PICTURES_DIR));
    EXPECT_TRUE(PdfToPng(pdf, QStringLiteral(DRELM_PICTURES_DIR "/one-system-report"), 5, 60));
}

// Every command shows the preparation's progress with the system being prepared, and its Stop button ends
// the command there: no file dialog, no file, no message, nothing printed or shown.
TEST_F(ReportCommandsTest, StopDuringThePreparationEndsTheCommandWithoutAFile) {
    openThreeSystemProject();
    chooseExportFormat(ExportFormat::Pdf);
    struct Case {
        const char* command;
        const char* waitLabel;
    };
    for (const Case& c : {Case{"Link2", nullptr}, Case{"Link1", "WaitLabel02"}, Case{"URL", "WaitLabel01"}}) {
        SCOPED_TRACE(c.command);
        QString label;
        bool waitLabelShown = false;
        const WhenShownModally<QProgressDialog> progressShown([&](QProgressDialog& progress) {
            label = progress.labelText();
            waitLabelShown = c.waitLabel != nullptr && find<QLabel>(c.waitLabel)->isVisible();
            QDir().mkpath(QStringLiteral(DRELM_PICTURES_DIR));
            progress.grab().save(QDir(QStringLiteral(DRELM_PICTURES_DIR)).filePath(u"report-progress.png"_s));
            QTest::mouseClick(progress.findChild<QPushButton*>(), Qt::LeftButton);
        });
        click(c.command);
        ASSERT_TRUE(progressShown.seen);
        EXPECT_TRUE(label.startsWith(u"Preparing the report: system 1 of 3\nSystem 1"_s)) << label.toStdString();
        EXPECT_EQ(waitLabelShown, c.waitLabel != nullptr);
        EXPECT_TRUE(QApplication::activeModalWidget() == nullptr);
    }
    EXPECT_TRUE(dialogs.dialogs().empty());
    EXPECT_EQ(desktop.printer.asked, 0);
    EXPECT_TRUE(messages.texts().empty());
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
}

TEST_F(ReportCommandsTest, AnExportThatFailsIsReportedWithItsReason) {
    openThreeSystemProject();
    exportAs(ExportFormat::Pdf, u"no/such/folder/Plant A.pdf"_s);
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].type, model::MessageType::Error);
    EXPECT_TRUE(messages.messages()[0].text.startsWith(u"An error occurred during export of the report !\r"_s))
        << messages.messages()[0].text.toStdString();
}

TEST_F(ReportCommandsTest, EmailHandsTheReportAsAPdfToTheMailProgram) {
    StandInMailer mailer;
    openThreeSystemProject();
    find<QLineEdit>("EmailFor")->setText(u"-customer@example.com"_s);
    QString recipient;
    QString subject;
    const WhenShownModally<reports::TEMAILREPORT> mailShown([&](reports::TEMAILREPORT& window) {
        recipient = window.findChild<QLineEdit*>(u"Addr"_s)->text();
        subject = window.findChild<QLineEdit*>(u"SUBJECT"_s)->text();
        QTest::mouseClick(window.findChild<QPushButton*>(u"CreateMail"_s), Qt::LeftButton);
    });
    click("Link3");
    ASSERT_TRUE(mailShown.seen);
    EXPECT_EQ(recipient, u"-customer@example.com"_s);
    EXPECT_EQ(subject, u"Quelvane Report"_s);
    EXPECT_FALSE(form->reportPage().EMAILREPORT().isVisible());

    // A never saved project's attachment is "Quelvane Project.pdf" in the private folder.
    const QString attachment = QDir(privateFolder()).filePath(u"Quelvane Project.pdf"_s);
    EXPECT_EQ(form->reportPage().EMAILREPORT().ReportAttachmentFile(), attachment);
    EXPECT_EQ(PdfPageCount(attachment), ThreeSystemPages);
    ASSERT_TRUE(mailer.called());
    EXPECT_TRUE(mailer.attachment().startsWith("%PDF"));
    // The recipient travels as the value of its option, never as an option of its own.
    EXPECT_EQ(mailer.arguments(), (QStringList{u"--utf8"_s, u"--subject"_s, u"Quelvane Report"_s, u"--attach"_s,
                                               attachment, u"--to"_s, u"-customer@example.com"_s}));
    EXPECT_TRUE(messages.texts().empty());
}

TEST_F(ReportCommandsTest, EditReportReappliesTheChartValueFormats) {
    openThreeSystemProject();
    const editor::SpectrumChart* chart =
        form->systems().charts().chart(editor::SpectrumCharts::ProjectCurrentPcc2);
    find<QComboBox>("PCC2_MAIN_ITHDValues")->setCurrentIndex(1); // set in code: its handler does not run
    globals->Options.Pcc2Resolution = 2;                         // as Program Setup may change it
    ASSERT_FALSE(chart->marksVisible());
    QTest::mouseClick(find<QPushButton>("EditReportButton"), Qt::LeftButton);
    EXPECT_EQ(host.calls.back(), u"ProgramSetupPreferences"_s);
    EXPECT_TRUE(chart->marksVisible());
    EXPECT_EQ(chart->valueFormat(), editor::ValueFormatForResolution(2));
}

} // namespace
} // namespace drelm::test
