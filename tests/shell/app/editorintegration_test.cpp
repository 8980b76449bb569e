/*
 * Drives the main window's project actions with the real editor window attached. The fixture
 * builds the editor form, wraps it for the shell, hands the windows to the main form and silences
 * the beep. The editor is shown modally, so an action returns only after the editor closes; each
 * test therefore calls closeEditorWhenShown before triggering the action. The tests cover opening
 * and then saving under another name, starting a new project and then closing it, and a file
 * handed over through the settings store while the editor is open.
 */
#include "shellfixture.h"

#include "editor/tfanform.h"
#include "shell/app/fanformeditor.h"

#include <QFile>
#include <QTimer>

// The main window with the real wizard window behind it.
namespace drelm::shell::app::test {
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
        // A zero timer fires inside the modal loop, so the visibility check sees the editor while
        // it is shown, and the user's work runs before the close ends that loop.
        QTimer::singleShot(0, &fanform, [this, work] {
            shownModally = fanform.isVisible();
            if (work)
                work();
            fanform.close();
        });
    }

    // Declared before projectEditor, which takes it by reference, so it is constructed first.
    editor::TFANFORM fanform{*globals, *calc, messages, form};
    FanFormEditor projectEditor{fanform};
    bool shownModally = false;
    bool closedByHandOver = false;
};

TEST_F(EditorIntegrationTest, OpenShowsTheProjectInTheEditorAndSaveWritesItBack) {
    const QString file = writeProject(QStringLiteral("Mill.DRELMProj"), 2, QStringLiteral("Paper mill"));
    fileDialogs.answer({file});
    // Queued before the trigger, because the trigger blocks in the editor until this timer closes
    // it.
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
    // The answered file dialog supplies the new name, and the saved values come from the editor's
    // fields.
    ASSERT_TRUE(form.SaveAsClick());
    const std::unique_ptr<model::ProjectGlobals> reread = readProject(copy);
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(QString(reread->ProjectEdit.ProjectName), QStringLiteral("Paper mill"));
    EXPECT_EQ(reread->SystemCount, 2);
    EXPECT_TRUE(messages.messages().empty()) << messages.texts().front().toStdString();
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
        // Writes the file name, sets the active flag and runs the timer handler by hand, so the
        // hand-over happens while the editor is still modal.
        TReg().WriteString(options::OpenFileName, file);
        TReg().WriteString(options::OpenFileActive, QStringLiteral("1"));
        form.MultiFileTimerTimer();
        // Checked inside the modal loop before fanform.close() runs, so only the hand-over can
        // have hidden the editor here.
        closedByHandOver = !fanform.isVisible();
    });
    action("dxBarLargeButton3")->trigger();
    EXPECT_TRUE(closedByHandOver);
    EXPECT_EQ(globals->ProjectFileName, file);
    EXPECT_EQ(panel("StatusPanel1"), QStringLiteral("Project Name: Handed"));
}

} // namespace
} // namespace drelm::shell::app::test
