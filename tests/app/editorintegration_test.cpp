#include "shellfixture.h"

#include "app/fanformeditor.h"
#include "editor/reportpage.h"
#include "editor/spectrumchart.h"
#include "editor/spectrumcharts.h"
#include "editor/systemsoverview.h"
#include "editor/tfanform.h"
#include "model/drivedatabase.h"
#include "model/testfiles.h"
#include "model/units.h"
#include "reports/pdfwriter.h"
#include "support/externaltool.h"
#include "support/pdftext.h"
#include "support/scratchmount.h"
#include "support/scriptedreportdesktop.h"
#include "support/widgettexts.h"
#include "support/controlnames.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>
#include <optional>
#include <sys/stat.h>
#include <utility>

using drelm::test::Control;

// The main window with the real wizard window behind it.
namespace drelm::app::test {
namespace {

using model::MessageAnswer;


/// Lowers Qt's image allocation limit while it lives, so that a small photograph stands for one that Qt
/// refuses to read whole (a 12000 x 9000 JPEG takes 432 MB decoded) without the test holding such a picture.
class ImageAllocationLimit final {
public:
    explicit ImageAllocationLimit(int megabytes) : before_(QImageReader::allocationLimit()) {
        QImageReader::setAllocationLimit(megabytes);
    }
    ~ImageAllocationLimit() { QImageReader::setAllocationLimit(before_); }
    ImageAllocationLimit(const ImageAllocationLimit&) = delete;
    ImageAllocationLimit& operator=(const ImageAllocationLimit&) = delete;

private:
    int before_;
};

/// The window's labels that show results.
bool isResultLabel(const QString& name) {
    return name.startsWith(QLatin1String("VTHD_PCT")) || name.startsWith(QLatin1String("ITHD_PCT")) ||
           name.startsWith(QLatin1String("lblStep5"));
}

class EditorIntegrationTest : public ShellTest {
protected:
    /// With the shipped drive database, loaded before the editor is made as at program start, the system page
    /// finds drives and the calculation takes their spectra.
    EditorIntegrationTest() {
        fanform.Beep = [] {};
        failures.setEditor(&projectEditor);
        form.setWindows({&projectEditor, &setup, &about, &projectInfo, &limits, nullptr, {}});
    }

    /// What the editor's control of that name shows.
    QString editorShows(const QString& name) const {
        return drelm::test::WidgetText(*Control<QWidget>(fanform, name));
    }
    QString editorShows(const char* name) const { return editorShows(QLatin1String(name)); }

    /// What step 5 shows of the results that Project Information shows, by Project Information's names.
    Values step5Results() const {
        Values shown;
        for (int pcc = 1; pcc <= 3; ++pcc) {
            const auto step5 = [this, pcc](const char* result) {
                return editorShows(
                    QStringLiteral("lblStep5%1Pcc%2Value").arg(QLatin1String(result)).arg(pcc));
            };
            shown[QStringLiteral("VTHD_PCT_PCC%1").arg(pcc)] = step5("VThd");
            shown[QStringLiteral("ITHD_PCT_PCC%1").arg(pcc)] = step5("ITdd");
            for (const char* verdict : {"Special", "General", "Dedicated", "Iec"})
                shown[QStringLiteral("lblStep5%1Pcc%2Value").arg(QLatin1String(verdict)).arg(pcc)] =
                    step5(verdict);
        }
        return shown;
    }

    /// Closes the editor as soon as it is shown modally, after running what the user does in it.
    void closeEditorWhenShown(std::function<void()> work = {}) {
        QTimer::singleShot(0, &fanform, [this, work] {
            shownModally = fanform.isVisible();
            if (work)
                work();
            fanform.close();
        });
    }

    /// What the project's pages (customer, supply, results) show: every edit, selector and check box, and
    /// the result labels, by object name. The system page belongs to a system, which a new project lacks.
    Values shownValues() const {
        Values values;
        for (const char* page : {"Step1", "Step2", "Step5"}) {
            const QWidget* step = Control<QWidget>(fanform, page);
            addFieldValues(*step, values);
            for (const QLabel* label : step->findChildren<QLabel*>())
                values[label->objectName()] = label->text();
        }
        values.erase(QString());
        return values;
    }

    /// Project Information as its menu command shows it: its result labels by object name. When `printed`
    /// names a file, its Print button prints the window into that PDF file first.
    Values projectInformation(const QString& printed = {}) {
        Values shown;
        drelm::test::PdfPrinterSetup printer(printed);
        projectInfo.setPrinterSetup(printer);
        QTimer::singleShot(0, &projectInfo, [this, &shown, &printed] {
            for (const QLabel* label : projectInfo.findChildren<QLabel*>())
                if (isResultLabel(label->objectName()))
                    shown[label->objectName()] = label->text();
            if (!printed.isEmpty())
                QTest::mouseClick(Control<QPushButton>(projectInfo, "PrintProj"),
                                  Qt::LeftButton);
            QTest::mouseClick(Control<QPushButton>(projectInfo, "CloseButton"),
                              Qt::LeftButton);
        });
        action("ProjectInformation")->trigger();
        return shown;
    }

    /// The picture the report shows in the object of that name, wherever it is.
    static QByteArray pictureOf(const reports::PreparedReport& report, const char* name) {
        for (const reports::PreparedPage& page : report.pages)
            for (const reports::PreparedObject& object : page.objects)
                if (object.name == QLatin1String(name))
                    return object.svg;
        return {};
    }

    /// The first page of a printed PDF file as the printer puts it on paper.
    QImage printedPage(const QString& pdf) {
        const QString prefix = pdf + QStringLiteral("-page");
        if (!drelm::test::PdfToPng(pdf, prefix, 1, 100))
            return {};
        return QImage(prefix + QStringLiteral("-1.png"));
    }

    /// Opens the editor on the active project and closes it again, as the user who only looks.
    void lookIntoTheEditor() {
        closeEditorWhenShown();
        action("dxBarLargeButton3")->trigger();
        ASSERT_TRUE(shownModally);
    }

    /// Types into an edit of the editor as the user does, in the window the desktop has made active.
    void typeInto(const char* name, const QString& text) {
        auto* edit = Control<QLineEdit>(fanform, name);
        ASSERT_NE(edit, nullptr) << name;
        ASSERT_TRUE(QTest::qWaitForWindowActive(edit->window()));
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        // One key event per character with the character as its text, as the keyboard or input method
        // delivers it; the test library's own typing knows only ASCII.
        for (const char32_t character : text.toUcs4()) {
            const QString typed = QString::fromUcs4(&character, 1);
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, typed);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, typed);
            QApplication::sendEvent(edit, &press);
            QApplication::sendEvent(edit, &release);
        }
    }

    /// Clicks into a field of the utility page and types over its text, as the user does, without leaving it.
    void typeOnTheUtilityPage(const char* name, const QString& text) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(&fanform));
        fanform.setCurrentStep(1);
        auto* edit = Control<QLineEdit>(fanform, name);
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(4, 4));
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, text);
    }

    /// Asks the running program to open a file, as a second start does.
    void requestHandOver(const QString& file) {
        shell::TReg().WriteString(shell::options::OpenFileName, file);
        shell::TReg().WriteString(shell::options::OpenFileActive, QStringLiteral("1"));
    }

    /// Opens the project from the main window and, in the editor it shows, exports the report as PDF from
    /// step 6; answers the export dialog with "Report.pdf" in the test's folder, which it returns.
    QString openAndExportPdf(const QString& file) {
        const QString exported = QDir(folder.path()).filePath(QStringLiteral("Report.pdf"));
        fileDialogs.answer({file, exported});
        closeEditorWhenShown([this] { exportPdfFromStep6(); });
        action("OpenProject")->trigger();
        return exported;
    }

    /// In the editor shown, exports the report as PDF from step 6 under the name the file dialog answers.
    void exportPdfFromStep6() {
        fanform.reportPage().setDesktop(reportDesktop);
        fanform.setCurrentStep(5);
        Control<QComboBox>(fanform, "ExportSelection")->setCurrentIndex(0);
        QTest::mouseClick(Control<QPushButton>(fanform, "Link2"), Qt::LeftButton, {}, QPoint(6, 6));
    }

    /// Opens Program Setup from the main window on its page "Report Layout", runs what the user does there
    /// and confirms it with Ok.
    void inProgramSetupsReportLayout(const std::function<void()>& work) {
        QTimer::singleShot(0, &setup, [this, work] {
            clickSetupTab(2);
            work();
            QTest::mouseClick(Control<QPushButton>(setup, "SelectBtn"), Qt::LeftButton);
        });
        action("dxBarButton1")->trigger();
    }

    /// Chooses a combo box's item from the keyboard, as the user does with the arrow keys.
    static void chooseWithKeys(QComboBox* combo, int index) {
        combo->setFocus();
        while (combo->currentIndex() != index)
            QTest::keyClick(combo, combo->currentIndex() < index ? Qt::Key_Down : Qt::Key_Up);
    }

    /// The system captions of a project file, in the file's order.
    QStringList savedSystems(const QString& file) {
        QStringList captions;
        if (const std::optional<model::ProjectData> reread = readProject(file))
            for (const model::ProjectSystem& system : reread->Systems)
                captions << system.Record.SystemIdentification.text();
        return captions;
    }

    /// Outlives the editor, which keeps it once a test hands it over.
    drelm::test::ScriptedReportDesktop reportDesktop{fileDialogs, QString()};
    editor::TFANFORM fanform{editorContext()};
    FanFormEditor projectEditor{fanform};
    bool shownModally = false;
    bool closedByHandOver = false;
};

TEST_F(EditorIntegrationTest, OpenShowsTheProjectInTheEditorAndSaveWritesItBack) {
    const QString file = writeProject(QStringLiteral("Mill.DRELMProj"), 2, QStringLiteral("Paper mill"));
    fileDialogs.answer({file});
    closeEditorWhenShown();

    action("OpenProject")->trigger();

    EXPECT_TRUE(shownModally);
    EXPECT_FALSE(fanform.isVisible());
    EXPECT_TRUE(project().isActive());
    EXPECT_EQ(editorShows("ProjectName"), QStringLiteral("Paper mill"));
    EXPECT_EQ(panel("StatusPanel1"), QStringLiteral("Project Name: Paper mill"));

    // Saved under a new name, the project reads back the same.
    const QString copy = QDir(folder.path()).filePath(QStringLiteral("Copy.DRELMProj"));
    fileDialogs.answer({copy});
    ASSERT_TRUE(form.SaveAsClick());
    const std::optional<model::ProjectData> reread = readProject(copy);
    ASSERT_TRUE(reread);
    EXPECT_EQ(reread->Record.ProjectName.text(), QStringLiteral("Paper mill"));
    EXPECT_TRUE(*reread == asSaved());
    EXPECT_TRUE(messages.messages().empty()) << messages.texts().front().toStdString();
}

// What the user types in any script survives a save and reopening.
TEST_F(EditorIntegrationTest, TypedNamesInAnyScriptSurviveSavingAndReopening) {
    const QString file = writeProject(QStringLiteral("Usine.DRELMProj"), 1, QStringLiteral("Usine"));
    const QString name = QStringLiteral(u"Usine \u00e9lectrique Nord \u2014 \u00e9tape 2 \u2014 Zo\u00eb\u2019s");
    const QString contact = QStringLiteral(u"\u0141ucja \u010cech \u0394\u03ae\u03bc\u03b7\u03c4\u03c1\u03b1 \u738b\u82b3 \u20ac");
    fileDialogs.answer({file});
    closeEditorWhenShown([this, &name, &contact] {
        typeInto("ProjectName", name);
        typeInto("ContactFor", contact);
    });
    action("OpenProject")->trigger();
    ASSERT_TRUE(project().isModified());

    action("saveproject")->trigger();
    ASSERT_FALSE(project().isModified());
    action("closeproject")->trigger();
    fileDialogs.answer({file});
    Values reopened;
    closeEditorWhenShown([this, &reopened] { reopened = shownValues(); });
    action("OpenProject")->trigger();

    EXPECT_EQ(reopened[QStringLiteral("ProjectName")], name);
    EXPECT_EQ(reopened[QStringLiteral("ContactFor")], contact);
    EXPECT_EQ(panel("StatusPanel1"), QStringLiteral("Project Name: ") + name);
    EXPECT_EQ(messages.texts(), std::vector<QString>{});
}

TEST_F(EditorIntegrationTest, AnOpenedProjectsReportExportsWithTheProgramsCompanyLogo) {
    const QString file = writeProject(QStringLiteral("Plant A.DRELMProj"), 3, QStringLiteral("Paper mill"));
    QImage picture(60, 20, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    logo.LogoFileName = QDir(folder.path()).filePath(QStringLiteral("logo.png"));
    ASSERT_TRUE(picture.save(logo.LogoFileName));
    const QString exported = openAndExportPdf(file);
    ASSERT_TRUE(shownModally);
    ASSERT_EQ(fileDialogs.dialogs().size(), 2u);
    EXPECT_EQ(fileDialogs.dialogs()[1].proposedName, QStringLiteral("Plant A.pdf"));
    // The summary, the total graphs, and for each system a data page and a page of its PCC2 charts: the
    // program's settings leave PCC1 off, and without PCC1 no PCC1 chart is printed.
    ASSERT_FALSE(options().Pcc1Enabled);
    EXPECT_EQ(drelm::test::PdfPageCount(exported), 8);
    const drelm::test::ToolRun images =
        drelm::test::RunTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), exported});
    // Beside the logo only the bars' shading strips, one pixel wide, are images: the charts stay drawings.
    int pictures = 0;
    for (const QString& line : QString::fromUtf8(images.out).split(u'\n').mid(2)) {
        const QStringList columns = line.simplified().split(u' ');
        pictures += columns.size() > 4 && columns[3].toInt() > 1 && columns[4].toInt() > 1 ? 1 : 0;
    }
    EXPECT_EQ(pictures, 1) << "the logo, the only raster picture: " << images.out.toStdString();
    EXPECT_EQ(messages.texts(), std::vector<QString>{});
}

// An SVG logo keeps in the exported PDF the look its style sheet and its used texts give it, as an image
// viewer shows it: a red word styled by its class at the left, a blue one defined once and used at the right.
TEST_F(EditorIntegrationTest, AnSvgLogoKeepsItsStyledAndUsedTextsInThePdf) {
    const QString file = writeProject(QStringLiteral("Plant C.DRELMProj"), 1, QStringLiteral("Paper mill"));
    logo.LogoFileName = QDir(folder.path()).filePath(QStringLiteral("logo.svg"));
    QFile svg(logo.LogoFileName);
    ASSERT_TRUE(svg.open(QIODevice::WriteOnly));
    svg.write(R"(<svg xmlns="http://www.w3.org/2000/svg" width="250" height="100" viewBox="0 0 250 100">
        <style>.brand { fill: #ff0000 }</style>
        <defs><text id="tag" font-family="Liberation Sans" font-size="50" fill="#0000ff">Used</text></defs>
        <rect width="250" height="100" fill="#ffffff"/>
        <text class="brand" x="5" y="70" font-family="Liberation Sans" font-size="60" font-weight="bold">AC</text>
        <use href="#tag" x="135" y="70"/></svg>)");
    svg.close();
    const QString exported = openAndExportPdf(file);
    ASSERT_TRUE(shownModally);
    const QString prefix = QDir(folder.path()).filePath(QStringLiteral("page"));
    ASSERT_TRUE(drelm::test::PdfToPng(exported, prefix, 1, 100));
    const QImage page(prefix + QStringLiteral("-1.png"));
    ASSERT_FALSE(page.isNull());
    // The logo's frame: 13 to 78.9 mm across and 10 to 31.3 mm down the page, at 100 dpi.
    const QRect frame(51, 39, 259, 84);
    const auto count = [&page](const QRect& area, auto matches) {
        int found = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                found += matches(page.pixelColor(x, y)) ? 1 : 0;
        return found;
    };
    const auto red = [](const QColor& c) { return c.red() > 200 && c.green() < 80 && c.blue() < 80; };
    const auto blue = [](const QColor& c) { return c.blue() > 200 && c.red() < 80 && c.green() < 80; };
    const QRect left(frame.topLeft(), QSize(frame.width() / 2, frame.height()));
    const QRect right = left.translated(frame.width() / 2, 0);
    EXPECT_GT(count(left, red), 200);
    EXPECT_GT(count(right, blue), 200);
    EXPECT_EQ(count(frame.adjusted(-40, -39, 40, 40), blue), count(right, blue)) << "no used text at its definition";
    EXPECT_EQ(messages.texts(), std::vector<QString>{});
}

// A company logo photographed larger than Qt reads whole prints as Program Setup shows it, read at the size
// its frame prints at; the report used to leave it out without a word.
TEST_F(EditorIntegrationTest, ALogoTooLargeToReadWholePrintsAsProgramSetupShowsIt) {
    const ImageAllocationLimit limit(8);
    const QString photo = QDir(folder.path()).filePath(QStringLiteral("photo.jpg"));
    QImage picture(3000, 2000, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    ASSERT_TRUE(picture.save(photo, "JPEG"));
    ASSERT_TRUE(QImageReader(photo).read().isNull()) << "24 MB decoded: too large to read whole";
    const QString file = writeProject(QStringLiteral("Plant A.DRELMProj"), 1, QStringLiteral("Paper mill"));

    bool shownInSetup = false;
    fileDialogs.answer({photo});
    inProgramSetupsReportLayout([&] {
        QTimer::singleShot(0, &logoWindow, [this] {
            QTest::mouseClick(Control<QPushButton>(logoWindow, "SpeedButton3"),
                              Qt::LeftButton);
            QTest::mouseClick(Control<QPushButton>(logoWindow, "SpeedButton1"),
                              Qt::LeftButton);
        });
        QTest::mouseClick(Control<QPushButton>(setup, "VIEWLOGO"), Qt::LeftButton);
        const auto* preview = Control<QLabel>(setup, "Image1");
        shownInSetup = preview->isVisible() && !preview->pixmap().isNull();
    });
    ASSERT_TRUE(shownInSetup);
    ASSERT_EQ(logo.LogoFileName, photo);

    const QString exported = openAndExportPdf(file);
    const drelm::test::ToolRun images = drelm::test::RunTool(
        QStringLiteral("pdfimages"), {QStringLiteral("-list"), QStringLiteral("-f"), QStringLiteral("1"),
                                      QStringLiteral("-l"), QStringLiteral("1"), exported});
    ASSERT_TRUE(images.ok());
    // The logo's frame, 65.9 mm wide, takes 778 pixels at 300 dpi: the photograph is read that wide.
    QStringList logoWidths;
    for (const QString& line : QString::fromUtf8(images.out).split(u'\n').mid(2)) {
        const QStringList columns = line.simplified().split(u' ');
        if (columns.size() > 4 && columns[3].toInt() > 1 && columns[4].toInt() > 1)
            logoWidths << columns[3];
    }
    EXPECT_EQ(logoWidths.join(u' ').toStdString(), "778") << images.out.toStdString();
    EXPECT_EQ(messages.texts(), std::vector<QString>{});
}

// A word longer than its frame, an e-mail address in Program Setup's company address and "prepared by",
// breaks at the frame's edge and goes on on the next line, in the PDF and in the RTF as a word processor lays
// it out; a block longer than its frame still ends with its last whole line, in both.
TEST_F(EditorIntegrationTest, AWordLongerThanItsFrameBreaksAtTheEdgeInEveryFormat) {
    struct Block {
        const char* memo;
        /// The object's frame on page 1, in millimetres from the top left corner.
        QRectF frameMm;
        QStringList typed;
        /// The typed lines the frame holds.
        qsizetype shown;
    };
    const std::vector<Block> blocks{
        {"CompanyInfo",
         {13, 33, 66, 29},
         {QStringLiteral("Acme Engineering Ltd."),
          QStringLiteral("j.smith.harmonicsdepartment@acmeengineeringconsultants.example.com"),
          QStringLiteral("Tel 555 1234")},
         3},
        // Eight lines fit, of which the address takes two.
        {"PRBY",
         {126, 66, 78, 34},
         {QStringLiteral("Ann Engineer"),
          QStringLiteral(
              "ann.engineer.harmonicsdepartment@acmeengineeringconsultantsinternational.example.com"),
          QStringLiteral("Building 4"), QStringLiteral("Floor 12"), QStringLiteral("Room 1234"),
          QStringLiteral("Industrial Park Road"), QStringLiteral("Springfield"), QStringLiteral("Last line")},
         7},
    };
    inProgramSetupsReportLayout([&] {
        for (const Block& block : blocks) {
            auto* memo = Control<QPlainTextEdit>(setup, QLatin1String(block.memo));
            QTest::mouseClick(memo->viewport(), Qt::LeftButton);
            for (qsizetype line = 0; line < block.typed.size(); ++line) {
                if (line > 0)
                    QTest::keyClick(memo, Qt::Key_Return);
                QTest::keyClicks(memo, block.typed[line]);
            }
        }
    });
    const QString file = writeProject(QStringLiteral("Plant A.DRELMProj"), 1, QStringLiteral("Paper mill"));
    const QDir exports(folder.path());
    fileDialogs.answer({file, exports.filePath(QStringLiteral("Report.pdf")),
                        exports.filePath(QStringLiteral("Report.rtf"))});
    closeEditorWhenShown([this] {
        fanform.reportPage().setDesktop(reportDesktop);
        fanform.setCurrentStep(5);
        for (const int format : {0, 1}) {
            Control<QComboBox>(fanform, "ExportSelection")->setCurrentIndex(format);
            QTest::mouseClick(Control<QPushButton>(fanform, "Link2"), Qt::LeftButton, {},
                              QPoint(6, 6));
        }
    });
    action("OpenProject")->trigger();
    ASSERT_TRUE(exports.mkdir(QStringLiteral("rtf")));
    const drelm::test::ToolRun conversion = drelm::test::ConvertWithLibreOffice(
        exports.filePath(QStringLiteral("Report.rtf")), exports.filePath(QStringLiteral("rtf")));
    ASSERT_TRUE(conversion.started) << "soffice (libreoffice-writer-nogui) is missing";

    for (const QString& pdf : {exports.filePath(QStringLiteral("Report.pdf")),
                               exports.filePath(QStringLiteral("rtf/Report.pdf"))}) {
        SCOPED_TRACE(pdf.toStdString());
        std::vector<drelm::test::PdfWord> words = drelm::test::PdfWords(pdf);
        ASSERT_FALSE(words.empty());
        std::sort(words.begin(), words.end(),
                  [](const drelm::test::PdfWord& a, const drelm::test::PdfWord& b) {
                      return std::abs(a.yMinMm - b.yMinMm) > 1 ? a.yMinMm < b.yMinMm : a.xMinMm < b.xMinMm;
                  });
        for (const Block& block : blocks) {
            QString printed;
            for (const drelm::test::PdfWord& word : words) {
                const QRectF box(QPointF(word.xMinMm, word.yMinMm), QPointF(word.xMaxMm, word.yMaxMm));
                if (word.page != 1 || !box.intersects(block.frameMm))
                    continue;
                printed += word.text;
                EXPECT_TRUE(block.frameMm.adjusted(-0.3, -0.3, 0.3, 0.3).contains(box))
                    << block.memo << ": " << word.text.toStdString() << " reaches " << box.right() << ", "
                    << box.bottom() << " mm";
            }
            EXPECT_EQ(printed.toStdString(),
                      block.typed.mid(0, block.shown).join(QString()).remove(u' ').toStdString())
                << block.memo;
        }
    }
    QDir().mkpath(PictureFolder());
    drelm::test::PdfToPng(exports.filePath(QStringLiteral("rtf/Report.pdf")),
                          QDir(PictureFolder()).filePath(QStringLiteral("long-words-rtf")), 1, 100);
    drelm::test::PdfToPng(exports.filePath(QStringLiteral("Report.pdf")),
                          QDir(PictureFolder()).filePath(QStringLiteral("long-words-pdf")), 1, 100);
    EXPECT_EQ(messages.texts(), std::vector<QString>{});
}

// Project Information's Print to File proposes the project's name in the project's folder, as the report's
// print does, rather than a "print.pdf" in the home folder.
TEST_F(EditorIntegrationTest, ProjectInformationsPrintToFileProposesTheProjectsFolderAndName) {
    const QString file = writeProject(QStringLiteral("Plant A.DRELMProj"), 1, QStringLiteral("Paper mill"));
    fileDialogs.answer({file});
    closeEditorWhenShown();
    action("OpenProject")->trigger();
    drelm::test::PdfPrinterSetup printer(QDir(folder.path()).filePath(QStringLiteral("information.pdf")));
    projectInfo.setPrinterSetup(printer);
    QTimer::singleShot(0, &projectInfo, [this] {
        QTest::mouseClick(Control<QPushButton>(projectInfo, "PrintProj"), Qt::LeftButton);
        QTest::mouseClick(Control<QPushButton>(projectInfo, "CloseButton"), Qt::LeftButton);
    });
    action("ProjectInformation")->trigger();
    EXPECT_EQ(printer.asked, 1);
    EXPECT_EQ(printer.proposedFile.toStdString(),
              QDir(folder.path()).filePath(QStringLiteral("Plant A.pdf")).toStdString());
    EXPECT_EQ(printer.jobName.toStdString(), "Project Information");
}

// An exported RTF report opens in the desktop's word processor; without one the user learns that the
// report was written, where, and why it is not shown.
TEST_F(EditorIntegrationTest, AnRtfReportThatCannotBeShownIsReportedAsWritten) {
    const QString file = writeProject(QStringLiteral("Plant B.DRELMProj"), 1, QStringLiteral("Paper mill"));
    const QString exported = QDir(folder.path()).filePath(QStringLiteral("Report.rtf"));
    reportDesktop.launcher.failWith = QStringLiteral("xdg-open: no method available for opening 'Report.rtf'");
    fanform.reportPage().setDesktop(reportDesktop);
    fileDialogs.answer({file, exported});
    closeEditorWhenShown([this] {
        fanform.setCurrentStep(5);
        Control<QComboBox>(fanform, "ExportSelection")->setCurrentIndex(1);
        QTest::mouseClick(Control<QPushButton>(fanform, "Link2"), Qt::LeftButton, {}, QPoint(6, 6));
    });

    action("OpenProject")->trigger();

    ASSERT_TRUE(shownModally);
    EXPECT_TRUE(QFileInfo(exported).size() > 0);
    EXPECT_EQ(reportDesktop.opened, QStringList{exported});
    EXPECT_EQ(messages.texts(), std::vector<QString>{QStringLiteral("The report was written to \"") + exported +
                                                     QStringLiteral("\", but it could not be opened:\n\n") +
                                                     reportDesktop.launcher.failWith});
}

TEST_F(EditorIntegrationTest, NewProjectOpensTheEditorAndCloseClearsTheName) {
    QString panelWhileTyping;
    closeEditorWhenShown([this, &panelWhileTyping] {
        typeInto("ProjectName", QStringLiteral("Pumping station"));
        panelWhileTyping = panel("StatusPanel1");
    });
    action("NewProject")->trigger();
    EXPECT_TRUE(shownModally);
    EXPECT_EQ(panelWhileTyping, QStringLiteral("Project Name: Pumping station"));
    EXPECT_EQ(panel("StatusPanel1"), QStringLiteral("Project Name: Pumping station"));

    messages.answer({MessageAnswer::No});
    action("closeproject")->trigger();
    EXPECT_EQ(panel("StatusPanel1"), QStringLiteral("Project Name: <No Name>"));
    EXPECT_EQ(panel("StatusPanel3"), QStringLiteral("Not Active"));
}

// Nothing of an earlier project (texts, supply data, pre-existing load, notes, results) reaches a new one,
// whether the earlier one was closed unsaved or is still open.
TEST_F(EditorIntegrationTest, NewProjectStartsFromTheDefaults) {
    Values fresh;
    closeEditorWhenShown([this, &fresh] { fresh = shownValues(); });
    action("NewProject")->trigger();
    ASSERT_TRUE(shownModally);
    action("closeproject")->trigger();

    supply.A111D = QStringLiteral("50");
    supply.A101 = QStringLiteral("75000");
    supply.A114 = QStringLiteral("4.0");
    supply.A115 = QStringLiteral("8.0");
    supply.A116 = QStringLiteral("300");
    supply.Notes = QStringLiteral("Old notes");
    const QString file = writeProject(QStringLiteral("Old.DRELMProj"), 3, QStringLiteral("Old plant"));
    const auto openOldProject = [&] {
        fileDialogs.answer({file});
        closeEditorWhenShown([this] {
            typeInto("ContactFor", QStringLiteral("A. Miller"));
            typeInto("UtilityName", QStringLiteral("City Power"));
        });
        action("OpenProject")->trigger();
        ASSERT_TRUE(project().isActive());
        ASSERT_NE(differences(shownValues(), fresh), "") << "the old project shows its own values";
    };

    // Closed without saving, then New.
    openOldProject();
    messages.answer({MessageAnswer::No});
    action("closeproject")->trigger();
    Values afterClose;
    closeEditorWhenShown([this, &afterClose] { afterClose = shownValues(); });
    action("NewProject")->trigger();
    EXPECT_EQ(differences(afterClose, fresh), "");

    // New while the old project is open.
    openOldProject();
    messages.answer({MessageAnswer::No});
    Values whileOpen;
    closeEditorWhenShown([this, &whileOpen] { whileOpen = shownValues(); });
    action("NewProject")->trigger();
    EXPECT_EQ(differences(whileOpen, fresh), "");
    EXPECT_EQ(project().systemCount(), 0);
    EXPECT_EQ(panel("StatusPanel1"), QStringLiteral("Project Name: <No Name>"));
}

// A new project saved with "Save as..." on step 6 names its file in the main window's title at once.
TEST_F(EditorIntegrationTest, SaveAsOfANewProjectFromTheEditorNamesTheFileInTheTitle) {
    const QString chosen = QDir(folder.path()).filePath(QStringLiteral("Pumping station.DRELMProj"));
    fileDialogs.answer({chosen});
    QString titleInTheEditor;
    closeEditorWhenShown([this, &titleInTheEditor] {
        const auto click = [this](const char* name) {
            auto* button = Control<QAbstractButton>(fanform, name);
            ASSERT_NE(button, nullptr) << name;
            QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, 6));
        };
        fanform.setCurrentStep(2);
        click("Add");
        click("LINEARLOAD");
        typeInto("SystemIndentification", QStringLiteral("Lighting"));
        click("bibAddSystem");
        ASSERT_EQ(project().systemCount(), 1);
        fanform.setCurrentStep(5);
        click("SaveButton");
        titleInTheEditor = form.windowTitle();
    });
    action("NewProject")->trigger();

    ASSERT_TRUE(shownModally);
    EXPECT_TRUE(QFile::exists(chosen));
    EXPECT_EQ(project().fileName(), chosen);
    EXPECT_EQ(titleInTheEditor, QStringLiteral("Pumping station.DRELMProj"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Pumping station.DRELMProj"));
    EXPECT_EQ(messages.texts().size(), 0u) << messages.texts().front().toStdString();
}

// Within a project, Add keeps the motor power and number the system page holds; a new or an opened project
// starts the page from the defaults, never from the numbers typed for the project before.
TEST_F(EditorIntegrationTest, TheSystemPageKeepsItsValuesWithinAProjectOnly) {
    const auto click = [this](const char* name) {
        QTest::mouseClick(Control<QPushButton>(fanform, name), Qt::LeftButton, {}, QPoint(6, 6));
    };
    QString added;
    const auto addPageValues = [this, click, &added](const QString& power, const QString& quantity) {
        closeEditorWhenShown([this, click, power, quantity, &added] {
            fanform.setCurrentStep(2);
            click("Add");
            added = editorShows("A109") + u' ' + editorShows("A110");
            if (!power.isEmpty()) {
                typeInto("A109", power);
                typeInto("A110", quantity);
                click("AddSystemGoBack");
            }
        });
    };
    // The window manager activates the main window once the editor closes (the test platform does not).
    const auto activateMainWindow = [] {
        QWidget mainWindow;
        mainWindow.show();
        mainWindow.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&mainWindow));
    };
    addPageValues(QStringLiteral("75"), QStringLiteral("3"));
    action("NewProject")->trigger();
    ASSERT_EQ(added, QStringLiteral("100.00 1"));
    activateMainWindow();
    addPageValues(QString(), QString());
    action("dxBarLargeButton3")->trigger();
    EXPECT_EQ(added, QStringLiteral("75.00 3")) << "kept within the project";
    ASSERT_FALSE(project().isModified()) << "Go Back adds nothing";

    addPageValues(QString(), QString());
    action("NewProject")->trigger();
    EXPECT_EQ(added, QStringLiteral("100.00 1")) << "a new project";

    addPageValues(QStringLiteral("75"), QStringLiteral("3"));
    action("dxBarLargeButton3")->trigger();
    activateMainWindow();
    const QString empty = writeProject(QStringLiteral("Empty.DRELMProj"), 0, QStringLiteral("Empty"));
    fileDialogs.answer({empty});
    addPageValues(QString(), QString());
    action("OpenProject")->trigger();
    EXPECT_EQ(added, QStringLiteral("100.00 1")) << "an opened project";
}

TEST_F(EditorIntegrationTest, AHandOverWhileTheEditorIsOpenClosesIt) {
    const QString file = writeProject(QStringLiteral("Handed.DRELMProj"), 1, QStringLiteral("Handed"));
    project().startNew(false);
    closeEditorWhenShown([this, file] {
        shell::TReg().WriteString(shell::options::OpenFileName, file);
        shell::TReg().WriteString(shell::options::OpenFileActive, QStringLiteral("1"));
        form.MultiFileTimerTimer();
        closedByHandOver = !fanform.isVisible();
    });
    action("dxBarLargeButton3")->trigger();
    EXPECT_TRUE(closedByHandOver);
    EXPECT_EQ(project().fileName(), file);
    EXPECT_EQ(panel("StatusPanel1"), QStringLiteral("Project Name: Handed"));
}

// However a project is opened, what Project Information shows and prints are the project's own results, the
// texts step 5 shows, before the editor was ever shown as after: with a file from the command line, and with
// a file a second start hands over while another project is open.
TEST_F(EditorIntegrationTest, ProjectInformationShowsTheResultsOfAProjectOpenedWithoutTheEditor) {
    const QString large = writeProject(QStringLiteral("Large.DRELMProj"), 12, QStringLiteral("Large"));
    const QString small = writeProject(QStringLiteral("Small.DRELMProj"), 1, QStringLiteral("Small"));
    const QString printedFirst = QDir(folder.path()).filePath(QStringLiteral("first.pdf"));
    const QString printedAgain = QDir(folder.path()).filePath(QStringLiteral("again.pdf"));

    globals->StartFileName = large;
    form.FormShow();
    form.MultiFileTimerTimer();
    ASSERT_EQ(project().fileName(), large);
    const Values largeFromCommandLine = projectInformation();
    EXPECT_EQ(differences(largeFromCommandLine, step5Results()), "");

    requestHandOver(small);
    form.MultiFileTimerTimer();
    ASSERT_EQ(project().fileName(), small);
    EXPECT_FALSE(project().isModified());
    const Values smallHandedOver = projectInformation(printedFirst);
    EXPECT_EQ(differences(smallHandedOver, step5Results()), "");
    lookIntoTheEditor();
    const Values smallInTheEditor = projectInformation(printedAgain);
    EXPECT_EQ(differences(smallHandedOver, smallInTheEditor), "");
    EXPECT_EQ(differences(smallInTheEditor, step5Results()), "");
    const QImage page = printedPage(printedFirst);
    ASSERT_FALSE(page.isNull());
    page.save(QDir(PictureFolder()).filePath(QStringLiteral("project-information-printed.png")));
    EXPECT_TRUE(page == printedPage(printedAgain)) << "the printed page shows the same results";

    requestHandOver(large);
    form.MultiFileTimerTimer();
    lookIntoTheEditor();
    const Values largeInTheEditor = projectInformation();
    EXPECT_EQ(differences(largeFromCommandLine, largeInTheEditor), "");

    // The large project fails several limits that the small one keeps.
    EXPECT_NE(largeInTheEditor.at(QStringLiteral("VTHD_PCT_PCC2")), smallInTheEditor.at(QStringLiteral("VTHD_PCT_PCC2")));
    EXPECT_NE(largeInTheEditor.at(QStringLiteral("VTHD_PCT_PCC2")), QStringLiteral("0.0"));
    int failed = 0;
    for (const auto& [name, text] : largeInTheEditor)
        failed += text == QStringLiteral("No") ? 1 : 0;
    EXPECT_GE(failed, 2);
    EXPECT_EQ(messages.texts(), std::vector<QString>{});
}

// A project without systems, opened after one whose drives overload its transformer, shows nothing of that
// one: no verdicts, transformer loads, overload marks or error text but those a new project shows.
// The report reads the project and its results alone: opened without the editor, a project prints the report
// that the editor exports once it has shown it.
TEST_F(EditorIntegrationTest, TheReportIsTheSameWhetherOrNotTheEditorShowedTheProject) {
    const QString file = writeProject(QStringLiteral("Plant.DRELMProj"), 5, QStringLiteral("Plant"));
    globals->StartFileName = file;
    form.FormShow();
    form.MultiFileTimerTimer();
    ASSERT_EQ(project().fileName(), file);
    ASSERT_FALSE(shownModally);
    const std::optional<reports::PreparedReport> neverShown = fanform.reportPage().prepare();
    ASSERT_TRUE(neverShown);
    const QString beforeTheEditor = QDir(folder.path()).filePath(QStringLiteral("Before.pdf"));
    ASSERT_EQ(reports::WritePdfFile(*neverShown, beforeTheEditor), QString());

    const QString exported = QDir(folder.path()).filePath(QStringLiteral("Report.pdf"));
    fileDialogs.answer({exported});
    closeEditorWhenShown([this] { exportPdfFromStep6(); });
    action("dxBarLargeButton3")->trigger();
    ASSERT_TRUE(shownModally);
    const QStringList pages = drelm::test::PdfPageTexts(exported);
    ASSERT_EQ(pages.size(), 2 + 5 * 3);
    EXPECT_EQ(drelm::test::PdfPageTexts(beforeTheEditor), pages);
    const std::optional<reports::PreparedReport> afterTheEditor = fanform.reportPage().prepare();
    ASSERT_TRUE(afterTheEditor);
    for (const char* picture : {"PICTURE_HARMONIC_CURRENT", "HARMONIC_PICTURE1", "HARMONIC_PICTURE4"})
        EXPECT_EQ(pictureOf(*neverShown, picture), pictureOf(*afterTheEditor, picture)) << picture;
    EXPECT_EQ(messages.texts(), std::vector<QString>{});
}

// A system whose drive the database lacks is named when its project is opened, with what its results use: the
// spectrum the file holds, or nothing, which leaves its verdicts and the project's N/A, never "Yes".
TEST_F(EditorIntegrationTest, OpeningNamesTheSystemsNoDriveMatchesAndWhatTheirResultsUse) {
    // The database's six-pulse drives for 208 V go up to 75 HP.
    supply.A106D = QStringLiteral("208");
    model::ProjectData plant = pumps(3, QStringLiteral("Odd drives"));
    // Motor powers no drive of the database has: one with a spectrum saved with an older database.
    for (const auto& [index, name] : {std::pair{1, "Stored"}, std::pair{2, "Unknown"}}) {
        model::TSystemRecord& odd = plant.Systems[index].Record;
        odd.SystemIdentification = QString::fromLatin1(name);
        odd.PowerHP = 200;
        odd.PowerkW = static_cast<float>(model::HpToKw(odd.PowerHP));
    }
    plant.Systems[1].Record.Spectrum[5] = 30;
    plant.Systems[1].Record.Spectrum[7] = 12;
    const QString file = writeProject(QStringLiteral("Odd.DRELMProj"), plant);
    Values unknownShown;
    Values storedShown;
    QString projectVerdict;
    fileDialogs.answer({file});
    closeEditorWhenShown([&] {
        fanform.setCurrentStep(2);
        auto* tree = Control<QTreeWidget>(fanform, "tvwSystems");
        for (auto& [caption, shown] : {std::pair{"Unknown", &unknownShown}, std::pair{"Stored", &storedShown}}) {
            QTreeWidgetItem* item =
                tree->findItems(QLatin1String(caption), Qt::MatchExactly | Qt::MatchRecursive).value(0);
            ASSERT_NE(item, nullptr) << caption;
            tree->scrollToItem(item);
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
            for (const char* label : {"lblSystemIdentificationValue", "lblCatalogNumberValue",
                                      "lblDedicatedPcc2Ieee519", "lblIecPcc2Iec", "lblITddPcc2Value"})
                (*shown)[QLatin1String(label)] = editorShows(label);
        }
        projectVerdict = editorShows("lblStep5DedicatedPcc2Value");
    });
    action("OpenProject")->trigger();
    ASSERT_TRUE(shownModally);

    ASSERT_EQ(messages.messages().size(), 1u);
    const QString notice = messages.texts().front();
    EXPECT_EQ(messages.messages().front().type, model::MessageType::Warning);
    EXPECT_TRUE(notice.contains(QStringLiteral("these 2 systems at 208 V"))) << notice.toStdString();
    EXPECT_TRUE(notice.contains(QStringLiteral("Stored (6 Pulse System, 200 HP): its results use the harmonic "
                                               "spectrum stored in the project.")))
        << notice.toStdString();
    EXPECT_TRUE(notice.contains(QStringLiteral("Unknown (6 Pulse System, 200 HP): the project holds no spectrum "
                                               "of it, so its harmonics are unknown and its verdicts show N/A.")))
        << notice.toStdString();
    EXPECT_FALSE(notice.contains(QStringLiteral("Pump 1"))) << "its drive is in the database";

    EXPECT_EQ(unknownShown[QStringLiteral("lblSystemIdentificationValue")], QStringLiteral("Unknown"));
    EXPECT_EQ(unknownShown[QStringLiteral("lblCatalogNumberValue")], QStringLiteral("N/A"));
    EXPECT_EQ(unknownShown[QStringLiteral("lblDedicatedPcc2Ieee519")], QStringLiteral("N/A"));
    EXPECT_EQ(unknownShown[QStringLiteral("lblIecPcc2Iec")], QStringLiteral("N/A"));
    EXPECT_EQ(storedShown[QStringLiteral("lblSystemIdentificationValue")], QStringLiteral("Stored"));
    EXPECT_NE(storedShown[QStringLiteral("lblDedicatedPcc2Ieee519")], QStringLiteral("N/A"));
    EXPECT_NE(storedShown[QStringLiteral("lblITddPcc2Value")], QStringLiteral("0.0")) << "the stored spectrum";
    EXPECT_EQ(projectVerdict, QStringLiteral("N/A")) << "one system's harmonics are unknown";

    // A project whose every drive is in the database opens without a word.
    messages.clear();
    fileDialogs.answer({writeProject(QStringLiteral("Usual.DRELMProj"), 2)});
    closeEditorWhenShown();
    action("OpenProject")->trigger();
    EXPECT_EQ(messages.texts(), std::vector<QString>{});

    // Opened again from the recent files, the project is named the same way.
    ASSERT_EQ(globals->HistoryFiles[2], file);
    closeEditorWhenShown();
    action("HIS2")->trigger();
    EXPECT_EQ(messages.texts(), std::vector<QString>{notice});
}

TEST_F(EditorIntegrationTest, AProjectWithoutSystemsShowsNothingOfTheProjectBefore) {
    supply.A105 = QStringLiteral("50");
    const QString overloaded = writeProject(QStringLiteral("Overloaded.DRELMProj"), 6, QStringLiteral("Overloaded"));
    supply.A105 = QStringLiteral("1500");
    const QString empty = writeProject(QStringLiteral("Empty.DRELMProj"), 0, QStringLiteral("Empty"));
    supply.A105 = QStringLiteral("2000");
    const QString emptyOfItsOwnSupply = writeProject(QStringLiteral("Other.DRELMProj"), 0, QStringLiteral("Other"));
    const auto resultsShown = [this] {
        Values shown;
        for (const QLabel* label : fanform.findChildren<QLabel*>())
            if (label->objectName().startsWith(QLatin1String("lblStep5")) || label->objectName().contains(QLatin1String("LOAD")) ||
                label->objectName() == QLatin1String("ErrorMessage"))
                shown[label->objectName()] = label->isVisibleTo(&fanform) ? label->text() : QStringLiteral("(hidden)");
        for (const char* flash : {"Timer1", "Timer2"})
            shown[QLatin1String(flash)] = Control<QTimer>(fanform, flash)->isActive() ? QStringLiteral("flashing")
                                                                                                     : QString();
        shown.erase(QStringLiteral("lblStep5ProjectIdentificationValue"));
        return shown;
    };
    Values fresh;
    closeEditorWhenShown([&] { fresh = resultsShown(); });
    action("NewProject")->trigger();
    action("closeproject")->trigger();

    Values overloadedShown;
    fileDialogs.answer({overloaded});
    closeEditorWhenShown([&] { overloadedShown = resultsShown(); });
    action("OpenProject")->trigger();
    ASSERT_EQ(overloadedShown[QStringLiteral("ErrorMessage")], QStringLiteral("User transformer is overloaded to support defined systems."));

    Values emptyShown;
    fileDialogs.answer({empty});
    // The flashing timers are among the results shown: stopped, no overload mark can change afterwards.
    closeEditorWhenShown([&] { emptyShown = resultsShown(); });
    action("OpenProject")->trigger();
    EXPECT_EQ(differences(emptyShown, fresh), "");

    // Its own supply shows in the summary.
    requestHandOver(emptyOfItsOwnSupply);
    form.MultiFileTimerTimer();
    ASSERT_EQ(project().fileName(), emptyOfItsOwnSupply);
    EXPECT_EQ(Control<QLabel>(fanform, "lblStep5KvaPcc2Value")->text().toStdString(), "2,000");
}

/// How a project is opened before Program Setup switches PCC1 off.
enum class Opening { ByOpenProject, FromTheCommandLine };

class Pcc1OffTest : public EditorIntegrationTest, public ::testing::WithParamInterface<Opening> {
protected:
    /// Starts the program, with the file on its command line when the case says so.
    void start(const QString& file) {
        if (GetParam() == Opening::FromTheCommandLine)
            globals->StartFileName = file;
        form.FormShow();
    }

    /// Opens the file the way the case names: at the main window's first tick, or by Open Project.
    void open(const QString& file) {
        if (GetParam() == Opening::FromTheCommandLine) {
            form.MultiFileTimerTimer();
        } else {
            fileDialogs.answer({file});
            closeEditorWhenShown();
            action("OpenProject")->trigger();
        }
    }

    /// Clicks Specify utility transformer in Program Setup and confirms.
    void switchPcc1InProgramSetup() {
        QTimer::singleShot(0, &setup, [this] {
            clickSetupTab(1);
            auto* pcc1 = Control<QCheckBox>(setup, "L5");
            QTest::mouseClick(pcc1, Qt::LeftButton, {}, QPoint(6, pcc1->height() / 2));
            QTest::mouseClick(Control<QPushButton>(setup, "SelectBtn"), Qt::LeftButton);
        });
        action("dxBarButton1")->trigger();
    }
};

// PCC1 switched off in Program Setup, the editor closed, puts the default utility transformer in place of the
// project's at once, as the editor shown would, also when the editor was never shown: the results shown
// meanwhile are the editor's, and the project is changed, which closing offers to save.
TEST_P(Pcc1OffTest, SwitchingPcc1OffInProgramSetupMarksTheProjectChanged) {
    supply.A101 = QStringLiteral("25000");
    supply.A102 = QStringLiteral("4160");
    const QString file = writeProject(QStringLiteral("Plant.DRELMProj"), 1, QStringLiteral("Plant"));
    start(file);
    open(file);
    ASSERT_EQ(project().fileName(), file);
    ASSERT_TRUE(options().Pcc1Enabled);
    ASSERT_FALSE(project().isModified());

    switchPcc1InProgramSetup();
    ASSERT_FALSE(options().Pcc1Enabled);
    EXPECT_TRUE(project().isModified());
    const Values beforeTheEditor = projectInformation();
    lookIntoTheEditor();
    ASSERT_EQ(Control<QLineEdit>(fanform, "A101")->text().toStdString(), "50000");
    EXPECT_EQ(differences(beforeTheEditor, projectInformation()), "");

    messages.answer({MessageAnswer::No});
    action("closeproject")->trigger();
    EXPECT_EQ(messages.texts(), std::vector<QString>{QStringLiteral("Save active project?")});
}

// A project opened while PCC1 is off keeps its own utility transformer, also once the editor shows.
TEST_P(Pcc1OffTest, AProjectOpenedWithPcc1OffKeepsItsUtilityTransformer) {
    supply.A101 = QStringLiteral("25000");
    const QString file = writeProject(QStringLiteral("Plant.DRELMProj"), 1, QStringLiteral("Plant"));
    start(file);
    switchPcc1InProgramSetup();
    ASSERT_FALSE(options().Pcc1Enabled);
    open(file);
    ASSERT_EQ(project().fileName(), file);
    lookIntoTheEditor();
    EXPECT_EQ(Control<QLineEdit>(fanform, "A101")->text().toStdString(), "25000");
    EXPECT_FALSE(project().isModified());
}

INSTANTIATE_TEST_SUITE_P(Ways, Pcc1OffTest, ::testing::Values(Opening::ByOpenProject, Opening::FromTheCommandLine),
                         [](const ::testing::TestParamInfo<Opening>& way) {
                             return way.param == Opening::ByOpenProject ? "ByOpenProject" : "FromTheCommandLine";
                         });

// Limits changed in Program Setup while the editor is closed apply to the open project's verdicts at once.
TEST_F(EditorIntegrationTest, ProjectInformationShowsVerdictsByTheLimitsJustSet) {
    // Drives with an 18-pulse front end: their currents keep every limit.
    pumpType = model::apptype::EighteenPulse;
    const QString file = writeProject(QStringLiteral("Plant.DRELMProj"), 4, QStringLiteral("Plant"));
    form.FormShow();
    requestHandOver(file);
    form.MultiFileTimerTimer();
    ASSERT_EQ(project().fileName(), file);
    const Values before = projectInformation();
    ASSERT_EQ(before.at(QStringLiteral("lblStep5DedicatedPcc2Value")), QStringLiteral("Yes"));

    QTimer::singleShot(0, &setup, [this] {
        for (const char* name : {"SPECIAL1", "GENERAL1", "DEDICATED1"}) {
            auto* limit = Control<QLineEdit>(setup, name);
            QTest::mouseDClick(limit, Qt::LeftButton, {}, QPoint(4, 4));
            limit->selectAll();
            QTest::keyClicks(limit, QStringLiteral("0.1"));
        }
        QTest::mouseClick(Control<QPushButton>(setup, "SelectBtn"), Qt::LeftButton);
    });
    action("dxBarButton1")->trigger();
    ASSERT_FLOAT_EQ(options().Limits.Special, 0.1f);
    const Values withLowLimits = projectInformation();
    EXPECT_EQ(withLowLimits.at(QStringLiteral("lblStep5DedicatedPcc2Value")), QStringLiteral("No"));
    EXPECT_NE(differences(withLowLimits, before), "");
    EXPECT_FALSE(project().isModified()) << "the options are no change of the project";
    lookIntoTheEditor();
    EXPECT_EQ(differences(withLowLimits, projectInformation()), "");
}

// The value resolution confirmed in Program Setup shows on the charts' value marks at once: from the main
// window's menu and from the editor's "Edit contact information".
TEST_F(EditorIntegrationTest, TheGraphValueResolutionOfProgramSetupAppliesAtOnce) {
    const QString file = writeProject(QStringLiteral("Plant.DRELMProj"), 2, QStringLiteral("Plant"));
    editor::SpectrumChart* chart = fanform.systemsOverview().charts().chart(editor::SpectrumCharts::ProjectCurrentPcc2);
    const auto chooseResolution = [this](int resolution) {
        // Program Setup opens on the page it showed last; the resolutions are on its second page.
        clickSetupTab(1);
        chooseWithKeys(Control<QComboBox>(setup, "PCC2RESOLUTION"), resolution);
        QTest::mouseClick(Control<QPushButton>(setup, "SelectBtn"), Qt::LeftButton);
    };
    fileDialogs.answer({file});
    closeEditorWhenShown([this] { chooseWithKeys(Control<QComboBox>(fanform, "PCC2_MAIN_ITHDValues"), 1); });
    action("OpenProject")->trigger();
    ASSERT_TRUE(chart->marksVisible());
    // The fifth harmonic of the drives, in percent, below 1,000.
    const auto fifth = [chart](int decimals) { return QString::number(chart->pointValue(5), 'f', decimals); };
    ASSERT_EQ(chart->markText(5), fifth(0));

    QTimer::singleShot(0, &setup, [&] { chooseResolution(2); });
    action("dxBarButton1")->trigger();
    EXPECT_EQ(chart->markText(5), fifth(2));
    const std::optional<reports::PreparedReport> report = fanform.reportPage().prepare();
    ASSERT_TRUE(report);
    EXPECT_TRUE(pictureOf(*report, "PICTURE_HARMONIC_CURRENT").contains(u'>' + fifth(2).toUtf8() + u'<'))
        << "the report's picture shows the marks so";

    QString inTheEditor;
    closeEditorWhenShown([&] {
        QTimer::singleShot(0, &setup, [&] { chooseResolution(3); });
        QTest::mouseClick(Control<QPushButton>(fanform, "ReportSetup"), Qt::LeftButton);
        inTheEditor = chart->markText(5);
    });
    action("dxBarLargeButton3")->trigger();
    EXPECT_EQ(inTheEditor, fifth(3));
}

// Program Setup keeps nothing that was cancelled: kW clicked with no project open and cancelled is not what a
// later Ok stores from the editor's "Edit contact information", which opens on the options as stored; the
// project keeps its unit, and the editor labels its power as before.
TEST_F(EditorIntegrationTest, ProgramSetupKeepsNothingThatWasCancelled) {
    form.FormShow();
    QTimer::singleShot(0, &setup, [this] {
        clickSetupTab(1);
        auto* kw = Control<QRadioButton>(setup, "KW");
        QTest::mouseClick(kw, Qt::LeftButton, {}, QPoint(6, kw->height() / 2));
        EXPECT_TRUE(kw->isChecked());
        QTest::mouseClick(Control<QPushButton>(setup, "cancel_button"), Qt::LeftButton);
    });
    action("dxBarButton1")->trigger();
    ASSERT_FALSE(options().MetricUnits);

    const auto powerLabels = [this] {
        return QStringList{editorShows("POWER_LABEL_01"), editorShows("lblStep4Hp")};
    };
    const QStringList inHorsepower{QStringLiteral("HP"), QStringLiteral("Motor Power (HP)")};
    QStringList labelsAfterSetup;
    bool showsStoredUnit = false;
    fileDialogs.answer({writeProject(QStringLiteral("Plant.DRELMProj"), 1, QStringLiteral("Plant"))});
    closeEditorWhenShown([&] {
        EXPECT_EQ(powerLabels(), inHorsepower);
        QTimer::singleShot(0, &setup, [&] {
            showsStoredUnit = Control<QRadioButton>(setup, "HP")->isChecked();
            clickSetupTab(1);
            auto* special = Control<QLineEdit>(setup, "SPECIAL1");
            QTest::mouseClick(special, Qt::LeftButton);
            QTest::keyClick(special, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(special, QStringLiteral("4"));
            QTest::mouseClick(Control<QPushButton>(setup, "SelectBtn"), Qt::LeftButton);
        });
        QTest::mouseClick(Control<QPushButton>(fanform, "ReportSetup"), Qt::LeftButton);
        labelsAfterSetup = powerLabels();
    });
    action("OpenProject")->trigger();

    ASSERT_FLOAT_EQ(options().Limits.Special, 4) << "Ok took the limit";
    EXPECT_TRUE(showsStoredUnit);
    EXPECT_FALSE(options().MetricUnits);
    EXPECT_EQ(shell::TReg().ReadString(shell::options::MetricUnits), QStringLiteral("0"));
    EXPECT_FALSE(project().data().MetricUnits);
    EXPECT_EQ(labelsAfterSetup, inHorsepower);
    lookIntoTheEditor();
    EXPECT_EQ(powerLabels(), inHorsepower);
}

TEST_F(EditorIntegrationTest, AChangeOnTheUtilityPageLeftByTheCloseBoxIsOfferedForSaving) {
    const QString file = writeProject(QStringLiteral("Mill.DRELMProj"), 1);
    fileDialogs.answer({file});
    closeEditorWhenShown([this] {
        typeOnTheUtilityPage("A105", QStringLiteral("0"));
        fanform.windowHandle()->close();
    });
    action("OpenProject")->trigger();
    ASSERT_TRUE(shownModally);
    EXPECT_TRUE(messages.texts().empty()) << "the zero kVA is limited, no failure";
    EXPECT_NE(Control<QLineEdit>(fanform, "A105")->text().toDouble(), 0.0);

    messages.answer({model::MessageAnswer::No});
    EXPECT_TRUE(form.close());
    EXPECT_EQ(messages.texts(), std::vector<QString>{QStringLiteral("Save active project?")});
}

// A number typed into the editor and not left yet is a change of the project: a file handed over meanwhile asks
// whether to save it, and Cancel keeps it.
TEST_F(EditorIntegrationTest, ANumberBeingTypedIsAChangeThatAHandOverAsksAbout) {
    const QString mill = writeProject(QStringLiteral("Mill.DRELMProj"), 1);
    const QString other = writeProject(QStringLiteral("Other.DRELMProj"), 1, QStringLiteral("Other"));
    fileDialogs.answer({mill});
    messages.answer({MessageAnswer::Cancel});
    bool editorStayedOpen = false;
    closeEditorWhenShown([&] {
        typeOnTheUtilityPage("A105", QStringLiteral("2000"));
        requestHandOver(other);
        form.MultiFileTimerTimer();
        editorStayedOpen = fanform.isVisible();
    });
    action("OpenProject")->trigger();

    EXPECT_EQ(messages.texts(), std::vector<QString>{QStringLiteral("Save active project?")});
    EXPECT_TRUE(editorStayedOpen);
    EXPECT_EQ(project().fileName(), mill);
    EXPECT_EQ(project().record().UserKva, 2000.0f);
    EXPECT_TRUE(project().isModified());
}

TEST_F(EditorIntegrationTest, AHandOverWaitsWhileAModalDialogIsOpen) {
    const QString file = writeProject(QStringLiteral("Handed.DRELMProj"), 1, QStringLiteral("Handed"));
    project().startNew(false);
    bool loadedUnderDialog = true;
    closeEditorWhenShown([this, file, &loadedUnderDialog] {
        QDialog saveAs(&fanform);
        saveAs.setModal(true);
        saveAs.show();
        ASSERT_TRUE(QTest::qWaitFor([&saveAs] { return QGuiApplication::modalWindow() == saveAs.windowHandle(); }));
        requestHandOver(file);
        form.MultiFileTimerTimer();
        loadedUnderDialog = project().fileName() == file || !fanform.isVisible();
        saveAs.close();
        form.MultiFileTimerTimer();
        closedByHandOver = !fanform.isVisible();
    });
    action("dxBarLargeButton3")->trigger();
    EXPECT_FALSE(loadedUnderDialog);
    EXPECT_TRUE(closedByHandOver);
    EXPECT_EQ(project().fileName(), file);
}

/// The ways a user opens a file while a project is open.
enum class OpenWay { OpenCommand, RecentFile, HandOverWhileEditing };

struct OpenWayCase {
    const char* name;
    OpenWay way;
};

class UnopenableFileTest : public EditorIntegrationTest, public ::testing::WithParamInterface<OpenWayCase> {
protected:
    /// Opens the file the case's way; false when the editor, open during a hand-over, was closed by it.
    bool openTheCasesWay(const QString& file) {
        switch (GetParam().way) {
        case OpenWay::OpenCommand:
            fileDialogs.answer({file});
            action("OpenProject")->trigger();
            return true;
        case OpenWay::RecentFile:
            form.AddToHistory(file);
            action("HIS1")->trigger();
            return true;
        case OpenWay::HandOverWhileEditing: {
            bool editorStayedOpen = false;
            closeEditorWhenShown([this, &file, &editorStayedOpen] {
                requestHandOver(file);
                form.MultiFileTimerTimer();
                editorStayedOpen = fanform.isVisible();
            });
            action("dxBarLargeButton3")->trigger();
            return editorStayedOpen;
        }
        }
        return false;
    }
};

// A file of more systems than the program holds, opened while a changed project is open, is refused with its
// reason before anything of the open project is asked or closed.
TEST_P(UnopenableFileTest, IsRefusedWithItsReasonAndTheOpenProjectStaysAsItWas) {
    const QString mill = writeProject(QStringLiteral("Mill.DRELMProj"), 2, QStringLiteral("Paper mill"));
    const QString large = QDir(folder.path()).filePath(QStringLiteral("Large.DRELMProj"));
    QFile out(large);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(QByteArray("[SYSTEM ITEM START]\r\nAPP=Fan\r\n[SYSTEM ITEM END]\r\n")
                  .repeated(model::MaxSystems + 1));
    out.close();
    fileDialogs.answer({mill});
    closeEditorWhenShown([this] { typeInto("ProjectName", QStringLiteral("Paper mill rev B")); });
    action("OpenProject")->trigger();
    ASSERT_TRUE(project().isModified());

    EXPECT_TRUE(openTheCasesWay(large)) << "the editor stays open";

    EXPECT_EQ(messages.texts(),
              std::vector<QString>{QStringLiteral("\"%1\" cannot be opened: it holds 251 systems, "
                                                  "and the program holds up to 250 in a project.")
                                       .arg(large)});
    EXPECT_TRUE(project().isActive());
    EXPECT_TRUE(project().isModified());
    EXPECT_EQ(project().fileName(), mill);
    EXPECT_EQ(project().systemCount(), 2);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Mill.DRELMProj"));
    EXPECT_EQ(editorShows("ProjectName"), QStringLiteral("Paper mill rev B"));
    EXPECT_EQ(panel("StatusPanel1"), QStringLiteral("Project Name: Paper mill rev B"));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Ways, UnopenableFileTest, ::testing::Values(
    OpenWayCase{"OpenCommand",          OpenWay::OpenCommand},
    OpenWayCase{"RecentFile",           OpenWay::RecentFile},
    OpenWayCase{"HandOverWhileEditing", OpenWay::HandOverWhileEditing}),
    [](const ::testing::TestParamInfo<OpenWayCase>& way) { return std::string(way.param.name); });
// clang-format on

// Work recovered when the program ended is offered when its project is opened, as long as the project has not
// been saved since; Save puts the work into the project and removes the recovered file.
TEST_F(EditorIntegrationTest, RecoveredWorkIsOfferedWhenItsProjectIsOpened) {
    const QString mill = writeProject(QStringLiteral("Mill.DRELMProj"), 2, QStringLiteral("Paper mill"));
    const QString recovered =
        writeProject(QStringLiteral("Mill.recovered.DRELMProj"), 3, QStringLiteral("Paper mill rev B"));
    setWritten(mill, 120);
    setWritten(recovered, 60);
    const auto openMill = [this, &mill](MessageAnswer answer) {
        messages.clear();
        messages.answer({answer});
        fileDialogs.answer({mill});
        shownModally = false;
        closeEditorWhenShown();
        action("OpenProject")->trigger();
    };
    const auto shownName = [this] { return editorShows("ProjectName"); };

    openMill(MessageAnswer::Cancel);
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].buttons, model::MessageButtons::YesNoCancel);
    EXPECT_TRUE(messages.texts()[0].startsWith(
        QStringLiteral(
            "Changes to Mill.DRELMProj that were never saved were recovered when the program ended:\r") +
        recovered))
        << messages.texts()[0].toStdString();
    EXPECT_FALSE(project().isActive()) << "Cancel opens nothing";
    EXPECT_FALSE(shownModally);

    // No opens the project as it was saved and leaves the recovered work for later.
    openMill(MessageAnswer::No);
    EXPECT_EQ(shownName(), QStringLiteral("Paper mill"));
    EXPECT_FALSE(project().isModified());
    EXPECT_TRUE(QFile::exists(recovered));

    // Yes opens the recovered work as changes to the project not saved yet.
    openMill(MessageAnswer::Yes);
    EXPECT_EQ(messages.messages().size(), 1u) << "the open project had no changes to ask about";
    EXPECT_TRUE(shownModally);
    EXPECT_EQ(shownName(), QStringLiteral("Paper mill rev B"));
    EXPECT_EQ(project().systemCount(), 3);
    EXPECT_TRUE(project().isModified());
    EXPECT_EQ(project().fileName(), mill);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Mill.DRELMProj"));

    action("saveproject")->trigger();
    EXPECT_FALSE(project().isModified());
    EXPECT_EQ(savedSystems(mill).size(), 3);
    EXPECT_FALSE(QFile::exists(recovered)) << "its work is in the project now";

    // Recovered work that the project was saved over since is not offered.
    const QString older =
        writeProject(QStringLiteral("Mill.recovered-2.DRELMProj"), 1, QStringLiteral("Older"));
    setWritten(older, 60);
    openMill(MessageAnswer::Yes);
    EXPECT_TRUE(messages.messages().empty());
    EXPECT_EQ(shownName(), QStringLiteral("Paper mill rev B"));
}

// Work of a project never saved, recovered in the documents folder, is offered once the program is up; taken,
// it is a project with changes not saved yet, whose Save asks where to keep it.
TEST_F(EditorIntegrationTest, RecoveredWorkOfAProjectNeverSavedIsOfferedAtStart) {
    const QDir documents(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    ASSERT_TRUE(documents.mkpath(QStringLiteral(".")));
    const QString recovered = documents.filePath(QStringLiteral("Unsaved work.recovered.DRELMProj"));
    ASSERT_TRUE(QFile::rename(
        writeProject(QStringLiteral("Work.DRELMProj"), 2, QStringLiteral("Unsaved work")), recovered));
    messages.answer({MessageAnswer::Yes});

    form.FormShow();
    form.SplashTimer1Timer();
    ASSERT_TRUE(QTest::qWaitFor([this] { return update.autoChecks == 1; }));

    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].buttons, model::MessageButtons::YesNo);
    EXPECT_TRUE(messages.texts()[0].startsWith(
        QStringLiteral("Work that was never saved was recovered when the program ended:\r") + recovered))
        << messages.texts()[0].toStdString();
    EXPECT_TRUE(project().isActive());
    EXPECT_TRUE(project().isModified());
    EXPECT_TRUE(project().fileName().isEmpty());
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Tamarel Pelmox Quelvane"));
    EXPECT_EQ(panel("StatusPanel1"), QStringLiteral("Project Name: Unsaved work"));
    EXPECT_EQ(project().systemCount(), 2);

    const QString kept = QDir(folder.path()).filePath(QStringLiteral("Kept.DRELMProj"));
    fileDialogs.answer({kept});
    action("saveproject")->trigger();
    EXPECT_EQ(project().fileName(), kept);
    EXPECT_EQ(savedSystems(kept).size(), 2);
    EXPECT_FALSE(QFile::exists(recovered));
}

TEST_F(EditorIntegrationTest, AProjectHandedOverSavesInItsOwnOrder) {
    const QString first = writeProject(QStringLiteral("First.DRELMProj"), 3, QStringLiteral("First"));
    const QString second = writeProject(QStringLiteral("Second.DRELMProj"), 3, QStringLiteral("Second"));
    fileDialogs.answer({first});
    // The user drags the first project's third system onto the upper half of the first.
    closeEditorWhenShown([this] {
        fanform.setCurrentStep(2);
        auto* tree = Control<QTreeWidget>(fanform, "tvwSystems");
        const QTreeWidgetItem* category = tree->topLevelItem(0)->child(1);
        const QPoint from = tree->visualItemRect(category->child(2)).center();
        const QPoint to = tree->visualItemRect(category->child(0)).center() - QPoint(0, 4);
        QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, from);
        QTest::mouseMove(tree->viewport(), from + QPoint(QApplication::startDragDistance(), 0));
        QTest::mouseMove(tree->viewport(), to);
        QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, to);
    });
    action("OpenProject")->trigger();
    const QString firstCopy = QDir(folder.path()).filePath(QStringLiteral("First copy.DRELMProj"));
    fileDialogs.answer({firstCopy});
    ASSERT_TRUE(form.SaveAsClick());
    ASSERT_EQ(savedSystems(firstCopy), (QStringList{QStringLiteral("Pump 3"), QStringLiteral("Pump 1"),
                                                    QStringLiteral("Pump 2")}));

    requestHandOver(second);
    form.MultiFileTimerTimer();
    ASSERT_EQ(project().fileName(), second);
    const QString secondCopy = QDir(folder.path()).filePath(QStringLiteral("Second copy.DRELMProj"));
    fileDialogs.answer({secondCopy});
    ASSERT_TRUE(form.SaveAsClick());
    EXPECT_EQ(savedSystems(secondCopy), (QStringList{QStringLiteral("Pump 1"), QStringLiteral("Pump 2"),
                                                     QStringLiteral("Pump 3")}));
}

/// Projects of several motor powers, typed in the unit the program works in.
struct PowerCase {
    const char* name;
    bool metricUnits;
    std::vector<const char*> powers;
};

class SavedReportTest : public EditorIntegrationTest, public ::testing::WithParamInterface<PowerCase> {
protected:
    /// Adds a six-pulse drive of the typed motor power on the system page.
    void addSystem(const QString& power) {
        fanform.setCurrentStep(2);
        QTest::mouseClick(Control<QPushButton>(fanform, "Add"), Qt::LeftButton);
        QTest::mouseClick(Control<QRadioButton>(fanform, "PULSE06"), Qt::LeftButton, {}, QPoint(4, 4));
        typeInto("A109", power);
        QTest::mouseClick(Control<QPushButton>(fanform, "bibAddSystem"), Qt::LeftButton);
    }
};

// A report printed before a save says what the same report says after the project is opened again.
TEST_P(SavedReportTest, AReopenedProjectReportsTheSameNumbers) {
    setOptions([](model::TProgramOptions& options) { options.MetricUnits = GetParam().metricUnits; });
    const QDir files(folder.path());
    const QString saved = files.filePath(QStringLiteral("Powers.DRELMProj"));
    const QString before = files.filePath(QStringLiteral("before.pdf"));
    const QString after = files.filePath(QStringLiteral("after.pdf"));
    fileDialogs.answer({before});
    closeEditorWhenShown([this] {
        for (const char* power : GetParam().powers)
            addSystem(QLatin1String(power));
        exportPdfFromStep6();
    });
    action("NewProject")->trigger();
    ASSERT_EQ(project().systemCount(), static_cast<int>(GetParam().powers.size()));
    fileDialogs.answer({saved});
    action("dxBarButton2")->trigger();
    ASSERT_EQ(project().fileName(), saved);
    action("closeproject")->trigger();

    fileDialogs.answer({saved, after});
    closeEditorWhenShown([this] { exportPdfFromStep6(); });
    action("OpenProject")->trigger();

    const QStringList printedBefore = drelm::test::PdfPageTexts(before);
    ASSERT_FALSE(printedBefore.isEmpty());
    const QStringList printedAfter = drelm::test::PdfPageTexts(after);
    ASSERT_EQ(printedAfter.size(), printedBefore.size());
    for (qsizetype page = 0; page < printedBefore.size(); ++page) {
        const QStringList linesBefore = printedBefore[page].split(u'\n');
        const QStringList linesAfter = printedAfter[page].split(u'\n');
        for (qsizetype line = 0; line < std::max(linesBefore.size(), linesAfter.size()); ++line)
            ASSERT_EQ(linesAfter.value(line).toStdString(), linesBefore.value(line).toStdString())
                << "page " << page + 1 << ", line " << line + 1;
    }
    EXPECT_EQ(messages.texts(), std::vector<QString>{});
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, SavedReportTest, ::testing::Values(
    PowerCase{"Kilowatts",  true,  {"7.5", "18.5", "132", "5.5"}},
    PowerCase{"Horsepower", false, {"10.05", "75", "333.33", "7.5"}}),
    [](const ::testing::TestParamInfo<PowerCase>& testCase) { return std::string(testCase.param.name); });
// clang-format on

/// A project file whose own project type is not 1, opened after a project with a pre-existing load.
struct PreExistingCase {
    const char* name;
    /// What takes the place of the type line: another type, or nothing.
    const char* typeLine;
    bool handedOver;
};

class PreExistingLoadTest : public EditorIntegrationTest, public ::testing::WithParamInterface<PreExistingCase> {
protected:
    /// The project file with its type section replaced as the case says.
    void retype(const QString& fileName) {
        QFile file(fileName);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QString content = QString::fromLatin1(file.readAll());
        file.close();
        const QRegularExpression type(QStringLiteral("\\[PROJECT-TYPE\\]\r\n1\r\n"));
        ASSERT_TRUE(content.contains(type));
        content.replace(type, QLatin1String(GetParam().typeLine));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content.toLatin1());
    }
};

// The pre-existing load of a file goes to step 5 only for project type 1; a file of another type, or of none,
// shows, calculates and saves with no pre-existing load, never with the previous project's.
TEST_P(PreExistingLoadTest, AFileOfAnotherTypeStartsWithoutAPreExistingLoad) {
    supply.A114 = QStringLiteral("3.5");
    supply.A115 = QStringLiteral("12.0");
    supply.A116 = QStringLiteral("150");
    const QString loaded = writeProject(QStringLiteral("Loaded.DRELMProj"), 2, QStringLiteral("Loaded"));
    supply.A114 = QStringLiteral("2.0");
    supply.A115 = QStringLiteral("6.0");
    supply.A116 = QStringLiteral("80");
    const QString other = writeProject(QStringLiteral("Other.DRELMProj"), 2, QStringLiteral("Other"));
    retype(other);

    fileDialogs.answer({loaded});
    closeEditorWhenShown();
    action("OpenProject")->trigger();
    ASSERT_EQ(editorShows("A114"), QStringLiteral("3.5"));
    if (GetParam().handedOver) {
        requestHandOver(other);
        form.MultiFileTimerTimer();
    } else {
        fileDialogs.answer({other});
        closeEditorWhenShown();
        action("OpenProject")->trigger();
    }
    ASSERT_EQ(project().fileName(), other);
    const Values opened = projectInformation();

    Values step5;
    closeEditorWhenShown([this, &step5] { step5 = shownValues(); });
    action("dxBarLargeButton3")->trigger();
    EXPECT_EQ(step5[QStringLiteral("A114")], QStringLiteral("0.0"));
    EXPECT_EQ(step5[QStringLiteral("A115")], QStringLiteral("0.0"));
    EXPECT_EQ(step5[QStringLiteral("A116")], QStringLiteral("0"));
    EXPECT_EQ(differences(opened, projectInformation()), "");

    action("saveproject")->trigger();
    const std::optional<model::ProjectData> saved = readProject(other);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->Record.ExistingVthd, 0.0f);
    EXPECT_EQ(saved->Record.ExistingIthd, 0.0f);
    EXPECT_EQ(saved->Record.ExistingIrms, 0.0f);
    EXPECT_EQ(messages.texts(), std::vector<QString>{});
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, PreExistingLoadTest, ::testing::Values(
    PreExistingCase{"TypeZeroOpened",      "[PROJECT-TYPE]\r\n0\r\n", false},
    PreExistingCase{"TypeZeroHandedOver",  "[PROJECT-TYPE]\r\n0\r\n", true},
    PreExistingCase{"NoTypeOpened",        "",                         false},
    PreExistingCase{"NoTypeHandedOver",    "",                         true}),
    [](const ::testing::TestParamInfo<PreExistingCase>& testCase) { return std::string(testCase.param.name); });
// clang-format on

// ---------------------------------------------------------------------------------------------------------
// A save that cannot happen names the file, says why and what to do, and keeps the old file and the changes.

enum class SaveFailure { ReadOnlyFolder, ReadOnlyFileSystem, MissingFolder, FullDisk };

struct SaveFailureCase {
    const char* name;
    SaveFailure failure;
    /// The cause as the message gives it; %1 stands for the project's folder.
    const char* cause;
};

class SaveFailureTest : public EditorIntegrationTest, public ::testing::WithParamInterface<SaveFailureCase> {
protected:
    static QByteArray contents(const QString& fileName) {
        QFile file(fileName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    /// Fills the disk that holds the folder to its last byte.
    static void fill(const QString& folder) {
        QFile filler(QDir(folder).filePath(QStringLiteral("filler")));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
    }

    /// Makes the folder read-only for the user; root's file accesses run as another user meanwhile.
    struct ReadOnlyFolder {
        explicit ReadOnlyFolder(const QString& folder, const QString& reachableFrom)
            : path(QFile::encodeName(folder)), top(QFile::encodeName(reachableFrom)) {
            ::chmod(top.constData(), 0755);
            ::chmod(path.constData(), 0555);
            nobody.emplace();
        }
        ~ReadOnlyFolder() {
            nobody.reset();
            ::chmod(path.constData(), 0755);
            ::chmod(top.constData(), 0700);
        }
        QByteArray path;
        QByteArray top;
        std::optional<drelm::test::FileAccessAsNobody> nobody;
    };
};

TEST_P(SaveFailureTest, NamesTheFileAndWhatToDoAndKeepsTheOldFileAndTheChanges) {
    const SaveFailure failure = GetParam().failure;
    const QString projects = QDir(folder.path()).filePath(QStringLiteral("projects"));
    ASSERT_TRUE(QDir().mkpath(projects));
    std::unique_ptr<drelm::test::ScratchMount> mount;
    if (failure == SaveFailure::FullDisk) {
        mount = drelm::test::ScratchMount::SmallDisk(projects, 64);
        if (!mount->mounted())
            GTEST_SKIP() << mount->failure().toStdString();
    }
    QString file = writeProject(QDir(mount ? mount->path() : projects).filePath(QStringLiteral("Mill.DRELMProj")), 1);
    if (failure == SaveFailure::FullDisk)
        fill(mount->path());
    if (failure == SaveFailure::ReadOnlyFileSystem) {
        mount = drelm::test::ScratchMount::ReadOnly(projects);
        if (!mount->mounted())
            GTEST_SKIP() << mount->failure().toStdString();
        file = QDir(mount->path()).filePath(QStringLiteral("Mill.DRELMProj"));
    }
    const QByteArray before = contents(file);

    // The user opens the project, changes its name and presses Save on step 6; meanwhile the folder was
    // removed (a stick pulled out) or made read-only.
    fileDialogs.answer({file});
    closeEditorWhenShown([&] {
        typeInto("ProjectName", QStringLiteral("Mill rev B"));
        fanform.setCurrentStep(5);
        auto* save = Control<QPushButton>(fanform, "BitBtn15");
        if (failure == SaveFailure::MissingFolder) {
            ASSERT_TRUE(QDir(projects).removeRecursively());
        }
        if (failure == SaveFailure::ReadOnlyFolder) {
            const ReadOnlyFolder readOnly(projects, folder.path());
            QTest::mouseClick(save, Qt::LeftButton);
        } else {
            QTest::mouseClick(save, Qt::LeftButton);
        }
    });
    action("OpenProject")->trigger();
    ASSERT_TRUE(shownModally);

    QString cause = QString::fromLatin1(GetParam().cause);
    if (cause.contains(QStringLiteral("%1")))
        cause = cause.arg(projects);
    const QString expected = QStringLiteral("The project could not be saved as \"") + file + QStringLiteral("\".\r") + cause +
                             QStringLiteral("\r\rNothing on the disk was changed, and the project keeps its changes. "
                                            "Save it in another folder or on another disk with Save As.");
    EXPECT_EQ(messages.texts(), std::vector<QString>{expected});
    ASSERT_FALSE(messages.messages().empty());
    EXPECT_EQ(messages.messages()[0].type, model::MessageType::Warning);
    EXPECT_TRUE(project().isModified());
    if (failure != SaveFailure::MissingFolder) {
        EXPECT_EQ(contents(file), before) << "the old file is as it was";
    }

    // What the message advises: Save As in another folder keeps the changes.
    const QString elsewhere = QDir(folder.path()).filePath(QStringLiteral("Mill elsewhere.DRELMProj"));
    fileDialogs.answer({elsewhere});
    action("dxBarButton2")->trigger();
    EXPECT_FALSE(project().isModified());
    const std::optional<model::ProjectData> saved = readProject(elsewhere);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->Record.ProjectName.text(), QStringLiteral("Mill rev B"));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Failures, SaveFailureTest, ::testing::Values(
    SaveFailureCase{"ReadOnlyFolder",     SaveFailure::ReadOnlyFolder,
                    "You may not write to this file or its folder (permission denied)."},
    SaveFailureCase{"ReadOnlyFileSystem", SaveFailure::ReadOnlyFileSystem,
                    "The disk or share that holds the folder can only be read (read-only file system)."},
    SaveFailureCase{"MissingFolder",      SaveFailure::MissingFolder,
                    "The folder \"%1\" does not exist."},
    SaveFailureCase{"FullDisk",           SaveFailure::FullDisk,
                    "The disk is full (no space left on device)."}),
    [](const ::testing::TestParamInfo<SaveFailureCase>& failure) { return std::string(failure.param.name); });
// clang-format on

} // namespace
} // namespace drelm::app::test
