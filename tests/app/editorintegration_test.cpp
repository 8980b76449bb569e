#include "shellfixture.h"

#include "editor/tfanform.h"
#include "app/fanformeditor.h"
#include "model/testfiles.h"
#include "support/externaltool.h"
#include "support/pdftext.h"
#include "support/scratchmount.h"
#include "support/scriptedreportdesktop.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>
#include <optional>
#include <sys/stat.h>

// The main window with the real wizard window behind it.
namespace drelm::app::test {
namespace {

using model::MessageAnswer;
using Values = std::map<QString, QString>;

/// The names whose values differ, with both values, for a readable failure.
std::string differences(const Values& shown, const Values& expected) {
    std::string text;
    for (const auto& [name, value] : expected) {
        const auto found = shown.find(name);
        const QString other = found == shown.end() ? QStringLiteral("(none)") : found->second;
        if (other != value)
            text += QStringLiteral("%1: \"%2\" instead of \"%3\"\n").arg(name, other, value).toStdString();
    }
    return text;
}

class EditorIntegrationTest : public ShellTest {
protected:
    EditorIntegrationTest() {
        fanform.Beep = [] {};
        failures.setEditor(&projectEditor);
        form.setWindows({&projectEditor, &setup, &about, &projectInfo, &limits, nullptr, {}});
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
            const QWidget* step = fanform.findChild<QWidget*>(QLatin1String(page));
            for (const QLineEdit* edit : step->findChildren<QLineEdit*>())
                values[edit->objectName()] = edit->text();
            for (const QComboBox* combo : step->findChildren<QComboBox*>())
                values[combo->objectName()] = combo->currentText();
            for (const QPlainTextEdit* edit : step->findChildren<QPlainTextEdit*>())
                values[edit->objectName()] = edit->toPlainText();
            for (const QCheckBox* box : step->findChildren<QCheckBox*>())
                values[box->objectName()] = box->isChecked() ? QStringLiteral("on") : QStringLiteral("off");
            for (const QLabel* label : step->findChildren<QLabel*>())
                values[label->objectName()] = label->text();
        }
        values.erase(QString());
        return values;
    }

    /// Types into an edit of the editor as the user does.
    void typeInto(const char* name, const QString& text) {
        auto* edit = fanform.findChild<QLineEdit*>(QLatin1String(name));
        ASSERT_NE(edit, nullptr) << name;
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

    /// Asks the running program to open a file, as a second start does.
    void requestHandOver(const QString& file) {
        shell::TReg().WriteString(shell::options::OpenFileName, file);
        shell::TReg().WriteString(shell::options::OpenFileActive, QStringLiteral("1"));
    }

    /// Opens the project from the main window and, in the editor it shows, exports the report as PDF from
    /// step 6; answers the export dialog with "Report.pdf" in the test's folder, which it returns.
    QString openAndExportPdf(const QString& file) {
        const QString exported = QDir(folder.path()).filePath(QStringLiteral("Report.pdf"));
        fanform.reportPage().setDesktop(reportDesktop);
        fileDialogs.answer({file, exported});
        closeEditorWhenShown([this] {
            fanform.setCurrentStep(5);
            fanform.findChild<QComboBox*>(QStringLiteral("ExportSelection"))->setCurrentIndex(0);
            QTest::mouseClick(fanform.findChild<QPushButton*>(QStringLiteral("Link2")), Qt::LeftButton, {},
                              QPoint(6, 6));
        });
        action("OpenProject")->trigger();
        return exported;
    }

    /// The system captions of a project file, in the file's order.
    QStringList savedSystems(const QString& file) {
        const std::unique_ptr<model::ProjectGlobals> reread = readProject(file);
        QStringList captions;
        for (int n = 1; reread && n <= reread->SystemCount; ++n)
            captions << reread->SystemRecords[n].SystemIdentification.text();
        return captions;
    }

    /// Outlives the editor, which keeps it once a test hands it over.
    drelm::test::ScriptedReportDesktop reportDesktop{fileDialogs, QString()};
    editor::TFANFORM fanform{*globals, *calc, messages, form};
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
    EXPECT_TRUE(globals->ProjectActive);
    EXPECT_EQ(projectEditor.controls().text(engine::ControlName("ProjectName")), QStringLiteral("Paper mill"));
    EXPECT_EQ(panel("StatusPanel1"), QStringLiteral("Project Name: Paper mill"));

    // Saved under a new name from the editor's fields, the project reads back the same.
    const QString copy = QDir(folder.path()).filePath(QStringLiteral("Copy.DRELMProj"));
    fileDialogs.answer({copy});
    ASSERT_TRUE(form.SaveAsClick());
    const std::unique_ptr<model::ProjectGlobals> reread = readProject(copy);
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(QString(reread->ProjectEdit.ProjectName), QStringLiteral("Paper mill"));
    EXPECT_EQ(reread->SystemCount, 2);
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
    ASSERT_TRUE(globals->ProjectModified);

    action("saveproject")->trigger();
    ASSERT_FALSE(globals->ProjectModified);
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
    ASSERT_FALSE(globals->Options.Pcc1Enabled);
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
        fanform.findChild<QComboBox*>(QStringLiteral("ExportSelection"))->setCurrentIndex(1);
        QTest::mouseClick(fanform.findChild<QPushButton*>(QStringLiteral("Link2")), Qt::LeftButton, {}, QPoint(6, 6));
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
    closeEditorWhenShown([this] {
        projectEditor.controls().setText(engine::ControlName("ProjectName"), QStringLiteral("Pumping station"));
    });
    action("NewProject")->trigger();
    EXPECT_TRUE(shownModally);
    EXPECT_EQ(panel("StatusPanel1"), QStringLiteral("Project Name: Pumping station"));

    globals->ProjectModified = false;
    action("closeproject")->trigger();
    EXPECT_TRUE(projectEditor.controls().text(engine::ControlName("ProjectName")).isEmpty());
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

    editor.fields.A111D = QStringLiteral("50");
    editor.fields.A101 = QStringLiteral("75000");
    editor.fields.A114 = QStringLiteral("4.0");
    editor.fields.A115 = QStringLiteral("8.0");
    editor.fields.A116 = QStringLiteral("300");
    editor.fields.NotesDummy = QStringLiteral("Old notes");
    const QString file = writeProject(QStringLiteral("Old.DRELMProj"), 3, QStringLiteral("Old plant"));
    const auto openOldProject = [&] {
        fileDialogs.answer({file});
        closeEditorWhenShown([this] {
            typeInto("ContactFor", QStringLiteral("A. Miller"));
            typeInto("UtilityName", QStringLiteral("City Power"));
        });
        action("OpenProject")->trigger();
        ASSERT_TRUE(globals->ProjectActive);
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
    EXPECT_EQ(globals->SystemCount, 0);
    EXPECT_EQ(panel("StatusPanel1"), QStringLiteral("Project Name: <No Name>"));
}

TEST_F(EditorIntegrationTest, AHandOverWhileTheEditorIsOpenClosesIt) {
    const QString file = writeProject(QStringLiteral("Handed.DRELMProj"), 1, QStringLiteral("Handed"));
    globals->ProjectActive = true;
    closeEditorWhenShown([this, file] {
        shell::TReg().WriteString(shell::options::OpenFileName, file);
        shell::TReg().WriteString(shell::options::OpenFileActive, QStringLiteral("1"));
        form.MultiFileTimerTimer();
        closedByHandOver = !fanform.isVisible();
    });
    action("dxBarLargeButton3")->trigger();
    EXPECT_TRUE(closedByHandOver);
    EXPECT_EQ(globals->ProjectFileName, file);
    EXPECT_EQ(panel("StatusPanel1"), QStringLiteral("Project Name: Handed"));
}

TEST_F(EditorIntegrationTest, AChangeOnTheUtilityPageLeftByTheCloseBoxIsOfferedForSaving) {
    const QString file = writeProject(QStringLiteral("Mill.DRELMProj"), 1);
    fileDialogs.answer({file});
    closeEditorWhenShown([this] {
        ASSERT_TRUE(QTest::qWaitForWindowActive(&fanform));
        fanform.setCurrentStep(1);
        auto* kva = fanform.findChild<QLineEdit*>(QStringLiteral("A105"));
        QTest::mouseClick(kva, Qt::LeftButton, {}, QPoint(4, 4));
        QTest::keyClick(kva, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(kva, QStringLiteral("0"));
        fanform.windowHandle()->close();

    });
    action("OpenProject")->trigger();
    ASSERT_TRUE(shownModally);
    EXPECT_TRUE(messages.texts().empty()) << "the zero kVA is limited, no failure";
    EXPECT_NE(fanform.findChild<QLineEdit*>(QStringLiteral("A105"))->text().toDouble(), 0.0);

    messages.answer({model::MessageAnswer::No});
    EXPECT_TRUE(form.close());
    EXPECT_EQ(messages.texts(), std::vector<QString>{QStringLiteral("Save active project?")});
}

TEST_F(EditorIntegrationTest, AHandOverWaitsWhileAModalDialogIsOpen) {
    const QString file = writeProject(QStringLiteral("Handed.DRELMProj"), 1, QStringLiteral("Handed"));
    globals->ProjectActive = true;
    bool loadedUnderDialog = true;
    closeEditorWhenShown([this, file, &loadedUnderDialog] {
        QDialog saveAs(&fanform);
        saveAs.setModal(true);
        saveAs.show();
        ASSERT_TRUE(QTest::qWaitFor([&saveAs] { return QGuiApplication::modalWindow() == saveAs.windowHandle(); }));
        requestHandOver(file);
        form.MultiFileTimerTimer();
        loadedUnderDialog = globals->ProjectFileName == file || !fanform.isVisible();
        saveAs.close();
        form.MultiFileTimerTimer();
        closedByHandOver = !fanform.isVisible();
    });
    action("dxBarLargeButton3")->trigger();
    EXPECT_FALSE(loadedUnderDialog);
    EXPECT_TRUE(closedByHandOver);
    EXPECT_EQ(globals->ProjectFileName, file);
}

TEST_F(EditorIntegrationTest, AProjectHandedOverSavesInItsOwnOrder) {
    const QString first = writeProject(QStringLiteral("First.DRELMProj"), 3, QStringLiteral("First"));
    const QString second = writeProject(QStringLiteral("Second.DRELMProj"), 3, QStringLiteral("Second"));
    fileDialogs.answer({first});
    // The user drags the first project's third system to the top.
    closeEditorWhenShown([this] {
        fanform.setCurrentStep(2);
        auto* tree = fanform.findChild<QTreeWidget*>(QStringLiteral("tvwSystems"));
        QTreeWidgetItem* category = tree->topLevelItem(0)->child(1);
        QWidget* viewport = tree->viewport();
        const QPoint from = tree->visualItemRect(category->child(2)).center();
        const QPoint to = tree->visualItemRect(category->child(0)).topLeft() + QPoint(20, 1);
        QTest::mousePress(viewport, Qt::LeftButton, {}, from);
        QMimeData data;
        data.setData(QStringLiteral("application/x-drelm-system-item"), QByteArray());
        QDragEnterEvent enter(to, Qt::MoveAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(viewport, &enter);
        QDropEvent drop(QPointF(to), Qt::MoveAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(viewport, &drop);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
    });
    action("OpenProject")->trigger();
    const QString firstCopy = QDir(folder.path()).filePath(QStringLiteral("First copy.DRELMProj"));
    fileDialogs.answer({firstCopy});
    ASSERT_TRUE(form.SaveAsClick());
    ASSERT_EQ(savedSystems(firstCopy), (QStringList{QStringLiteral("Pump 3"), QStringLiteral("Pump 1"),
                                                    QStringLiteral("Pump 2")}));

    requestHandOver(second);
    form.MultiFileTimerTimer();
    ASSERT_EQ(globals->ProjectFileName, second);
    const QString secondCopy = QDir(folder.path()).filePath(QStringLiteral("Second copy.DRELMProj"));
    fileDialogs.answer({secondCopy});
    ASSERT_TRUE(form.SaveAsClick());
    EXPECT_EQ(savedSystems(secondCopy), (QStringList{QStringLiteral("Pump 1"), QStringLiteral("Pump 2"),
                                                     QStringLiteral("Pump 3")}));
}

TEST_F(EditorIntegrationTest, AFileWithoutPreExistingLoadClearsThePreviousProjectsLoad) {
    editor.fields.A114 = QStringLiteral("3.5");
    editor.fields.A115 = QStringLiteral("12.0");
    editor.fields.A116 = QStringLiteral("150");
    const QString loaded = writeProject(QStringLiteral("Loaded.DRELMProj"), 1, QStringLiteral("Loaded"));
    editor.fields = {};
    const QString plain = writeProject(QStringLiteral("Plain.DRELMProj"), 1, QStringLiteral("Plain"));
    QFile file(plain);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QString content = QString::fromLatin1(file.readAll());
    file.close();
    content.replace(QRegularExpression(QStringLiteral("\\[PROJECT-TYPE\\](\r?\n)1")), QStringLiteral("[PROJECT-TYPE]\\1" "0"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content.toLatin1());
    file.close();

    fileDialogs.answer({loaded, plain});
    closeEditorWhenShown();
    action("OpenProject")->trigger();
    ASSERT_EQ(projectEditor.controls().text(engine::ControlName("A114")), QStringLiteral("3.5"));
    closeEditorWhenShown();
    action("OpenProject")->trigger();
    ASSERT_EQ(globals->ProjectFileName, plain);
    for (const char* name : {"A114", "A115", "A116"})
        EXPECT_EQ(projectEditor.controls().text(engine::ControlName(name)).toDouble(), 0.0) << name;
}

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
        auto* save = fanform.findChild<QPushButton*>(QStringLiteral("BitBtn15"));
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
    EXPECT_TRUE(globals->ProjectModified);
    if (failure != SaveFailure::MissingFolder) {
        EXPECT_EQ(contents(file), before) << "the old file is as it was";
    }

    // What the message advises: Save As in another folder keeps the changes.
    const QString elsewhere = QDir(folder.path()).filePath(QStringLiteral("Mill elsewhere.DRELMProj"));
    fileDialogs.answer({elsewhere});
    action("dxBarButton2")->trigger();
    EXPECT_FALSE(globals->ProjectModified);
    const std::unique_ptr<model::ProjectGlobals> saved = readProject(elsewhere);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(QString(saved->ProjectEdit.ProjectName), QStringLiteral("Mill rev B"));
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
