#include "shellfixture.h"

#include "editor/tfanform.h"
#include "app/fanformeditor.h"
#include "support/externaltool.h"
#include "support/scriptedreportdesktop.h"

#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <QTimer>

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
    // The summary, the total graphs, and for each system a data page and a page of its PCC2 charts: the
    // program's settings leave PCC1 off, and without PCC1 no PCC1 chart is printed.
    ASSERT_FALSE(globals->Options.Pcc1Enabled);
    EXPECT_EQ(drelm::test::PdfPageCount(exported), 8);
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

} // namespace
} // namespace drelm::app::test
