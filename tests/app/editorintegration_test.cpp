#include "shellfixture.h"

#include "editor/tfanform.h"
#include "app/fanformeditor.h"
#include "support/externaltool.h"
#include "support/scriptedreportdesktop.h"

#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>

// The main window with the real wizard window behind it.
namespace drelm::app::test {
namespace {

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

    /// Asks the running program to open a file, as a second start does.
    void requestHandOver(const QString& file) {
        shell::TReg().WriteString(shell::options::OpenFileName, file);
        shell::TReg().WriteString(shell::options::OpenFileActive, QStringLiteral("1"));
    }

    /// The system captions of a project file, in the file's order.
    QStringList savedSystems(const QString& file) {
        const std::unique_ptr<model::ProjectGlobals> reread = readProject(file);
        QStringList captions;
        for (int n = 1; reread && n <= reread->SystemCount; ++n)
            captions << reread->SystemRecords[n].SystemIdentification.text();
        return captions;
    }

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

TEST_F(EditorIntegrationTest, AnOpenedProjectsReportExportsWithTheProgramsCompanyLogo) {
    const QString file = writeProject(QStringLiteral("Plant A.DRELMProj"), 3, QStringLiteral("Paper mill"));
    QImage picture(60, 20, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    logo.LogoFileName = QDir(folder.path()).filePath(QStringLiteral("logo.png"));
    ASSERT_TRUE(picture.save(logo.LogoFileName));
    const QString exported = QDir(folder.path()).filePath(QStringLiteral("Report.pdf"));
    drelm::test::ScriptedReportDesktop desktop(fileDialogs, QString());
    fanform.reportPage().setDesktop(desktop);
    fileDialogs.answer({file, exported});
    closeEditorWhenShown([this] {
        fanform.setCurrentStep(5);
        fanform.findChild<QComboBox*>(QStringLiteral("ExportSelection"))->setCurrentIndex(0);
        QTest::mouseClick(fanform.findChild<QPushButton*>(QStringLiteral("Link2")), Qt::LeftButton, {}, QPoint(6, 6));
    });

    action("OpenProject")->trigger();

    ASSERT_TRUE(shownModally);
    ASSERT_EQ(fileDialogs.dialogs().size(), 2u);
    EXPECT_EQ(fileDialogs.dialogs()[1].proposedName, QStringLiteral("Plant A.pdf"));
    // The summary, the total graphs, and a data page and two chart pages for each system.
    EXPECT_EQ(drelm::test::PdfPageCount(exported), 11);
    const drelm::test::ToolRun images =
        drelm::test::RunTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), exported});
    EXPECT_EQ(images.out.count("\n") - 2, 1) << "the logo, the only raster picture: " << images.out.toStdString();
    EXPECT_EQ(messages.texts(), std::vector<QString>{});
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

} // namespace
} // namespace drelm::app::test
