/*
 * Drives the main window through its actions, menus, timers and public handlers, using the
 * fixture's fake messages, file dialogs, editor, updater and desktop. Each test sets up settings,
 * files or queued answers, triggers a command, then checks the project state, the window caption
 * and status panels, the stored settings and the messages shown. Queued answers are used in order,
 * one per question or dialog, so each test's answer list must match the questions it expects.
 * Other groups cover project-folder choice, recent files, the start-up sequence and splash, the
 * hand-over of files through the settings, picture layout, links and help, opening by the desktop,
 * the calculator and command-line parsing.
 */
#include "shellfixture.h"

#include "shell/reg.h"
#include "support/scopedenvironment.h"
#include "support/controlnames.h"

#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QUrl>

using drelm::test::Control;

namespace drelm::app::test {
namespace {

using model::MessageAnswer;
using model::MessageButtons;
using model::MessageType;
namespace keys = shell::options;

// The question asked before a modified project is dropped; tests compare whole message lists
// against it.
const QString SaveQuestion = QStringLiteral("Save active project?");

class Form1Test : public ShellTest {
protected:
    /// F1 in the main window, shown and active as the user has it.
    void pressF1() {
        // The key goes to the active window, so the form is shown and waited on until active; it
        // is hidden again so later checks and tests start from a hidden window.
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        QTest::keyClick(&form, Qt::Key_F1);
        form.hide();
    }
};

using drelm::test::ScopedEnvironment;

TEST_F(Form1Test, NewProjectStartsAnEmptyActiveProjectInTheEditor) {
    // An open, loaded project exists first, so the test shows that New replaces it rather than
    // adding to it.
    project().open(pumps(3), QStringLiteral("/old/file.DRELMProj"));

    action("NewProject")->trigger();

    EXPECT_TRUE(project().isActive());
    EXPECT_FALSE(project().isLoaded());
    EXPECT_FALSE(project().isModified());
    EXPECT_TRUE(project().fileName().isEmpty());
    // NewProjectData(false) gives the default data without a system, the same value that the
    // compared project must hold.
    EXPECT_TRUE(project().data() == model::NewProjectData(false)) << "the defaults, no system";
    EXPECT_EQ(project().record().ProjectType, 1);
    EXPECT_EQ(editor.shownModal, 1);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Tamarel Pelmox Quelvane"));
    EXPECT_EQ(panel("StatusPanel3"), QStringLiteral("Active"));
    EXPECT_EQ(panel("StatusPanel2"), QStringLiteral("Project Type: Multi System Project"));
    EXPECT_EQ(panel("StatusPanel1"), QStringLiteral("Project Name: <No Name>"));
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(Form1Test, OpenLoadsTheChosenFileAndShowsItInTheEditor) {
    const QString file = writeProject(QStringLiteral("Mill.DRELMProj"), 2);
    fileDialogs.answer({file});

    action("OpenProject")->trigger();

    ASSERT_EQ(fileDialogs.dialogs().size(), 1u);
    EXPECT_EQ(fileDialogs.dialogs()[0].caption, QStringLiteral("Open Tamarel Pelmox Quelvane File"));
    // The open dialog must not start in the program's own folder.
    EXPECT_NE(fileDialogs.dialogs()[0].folder, globals->ProgramDir);
    EXPECT_TRUE(messages.messages().empty());
    EXPECT_TRUE(project().isActive());
    EXPECT_TRUE(project().isLoaded());
    EXPECT_FALSE(project().isModified());
    EXPECT_EQ(project().fileName(), file);
    // ReadAsOpened reads the file through the same load path, so the whole project data must
    // match, not only the counts.
    EXPECT_TRUE(project().data() == drelm::test::ReadAsOpened(file, messages));
    EXPECT_EQ(project().systemCount(), 2);
    EXPECT_EQ(editor.shownModal, 1);
    // The desktop appends the program's name itself; the caption must not carry it too.
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Mill.DRELMProj"));
    EXPECT_EQ(panel("StatusPanel1"), QStringLiteral("Project Name: Mill"));
    // A successful open puts the file first in the stored recent-file list and in the menu.
    EXPECT_EQ(shell::TReg().ReadString(keys::History1), file);
    EXPECT_EQ(visibleHistory(), QStringList{file});
}

TEST_F(Form1Test, AnInvalidFileIsReportedAndLeavesTheOpenProjectAsItWas) {
    const QString previous = writeProject(QStringLiteral("Previous.DRELMProj"), 1);
    const QString broken = QDir(folder.path()).filePath(QStringLiteral("broken.DRELMProj"));
    const QString binary = QDir(folder.path()).filePath(QStringLiteral("picture.DRELMProj"));
    // Two unreadable files: a text file whose system section holds a non-number, and a file of
    // binary bytes. Each must fail while reading.
    for (const auto& [file, content] :
         {std::pair{broken, QByteArray("[PROJECT]\r\nName\r\n[SYSTEM ITEM START]\r\nnot a number\r\n")},
          std::pair{binary, QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\x10", 20)}}) {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(content);
    }
    fileDialogs.answer({previous});
    action("OpenProject")->trigger();
    // The open project is marked modified so the loop can show that a failed open keeps that flag
    // and asks no save question.
    project().markModified();
    for (const QString& file : {broken, binary}) {
        SCOPED_TRACE(file.toStdString());
        messages.clear();
        // Counters are reset each pass so that each file's messages and editor calls are counted
        // alone.
        editor.shownModal = 0;
        fileDialogs.answer({file});

        action("OpenProject")->trigger();

        ASSERT_EQ(messages.messages().size(), 1u) << "the reader reports the problem, and nothing is asked";
        EXPECT_TRUE(project().isActive());
        EXPECT_TRUE(project().isModified());
        EXPECT_EQ(editor.shownModal, 0);
        EXPECT_EQ(panel("StatusPanel3"), QStringLiteral("Active"));
        EXPECT_EQ(shell::TReg().ReadString(keys::History1), previous);
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Previous.DRELMProj"));
        EXPECT_EQ(project().fileName(), previous);
    }
    // A binary file is no project file, not UTF-16 text.
    EXPECT_EQ(messages.texts(), std::vector<QString>{
                                    QStringLiteral("This file is not a project file: it holds binary data.")});
}

TEST_F(Form1Test, CancellingTheOpenDialogLeavesTheProjectAsItWas) {
    makeModifiedProject();

    // No file is queued, so the fake dialog returns none, as a cancelled dialog would.
    action("OpenProject")->trigger();

    EXPECT_TRUE(messages.messages().empty()) << "the save question waits for a file that opens";
    EXPECT_TRUE(project().isActive());
    EXPECT_TRUE(project().isModified());
}

TEST_F(Form1Test, SaveQuestionAnswers) {
    // Cancel stops the command.
    makeModifiedProject();
    // Cancel is the answer to the save question, so the new project never starts and the editor is
    // not shown.
    messages.answer({MessageAnswer::Cancel});
    action("NewProject")->trigger();
    EXPECT_EQ(editor.shownModal, 0);
    EXPECT_TRUE(project().isModified());

    // No drops the changes and goes on.
    messages.clear();
    messages.answer({MessageAnswer::No});
    // No drops the changes, so the close goes ahead and the status panel falls back to the no-name
    // text.
    action("closeproject")->trigger();
    EXPECT_FALSE(project().isActive());
    EXPECT_FALSE(project().isModified());
    EXPECT_EQ(panel("StatusPanel1"), QStringLiteral("Project Name: <No Name>"));

    // Yes saves to the project's file, then goes on.
    makeModifiedProject(1, QDir(folder.path()).filePath(QStringLiteral("Saved.DRELMProj")));
    messages.clear();
    messages.answer({MessageAnswer::Yes});
    action("NewProject")->trigger();
    // The file did not exist before Yes, so its presence shows that the save wrote to the
    // project's own file before the new project started.
    EXPECT_TRUE(QFile::exists(QDir(folder.path()).filePath(QStringLiteral("Saved.DRELMProj"))));
    EXPECT_EQ(editor.shownModal, 1);
    EXPECT_EQ(messages.texts(), std::vector<QString>{SaveQuestion});
}

TEST_F(Form1Test, ASaveThatDidNotHappenStopsTheCommandThatAsked) {
    // Never saved: Yes leads to Save As, which the user cancels.
    makeModifiedProject();
    // Yes on a project without a file opens Save As; with no queued file, that dialog returns none
    // and the whole command stops.
    messages.answer({MessageAnswer::Yes});
    action("NewProject")->trigger();
    EXPECT_EQ(fileDialogs.dialogs().size(), 1u);
    EXPECT_EQ(editor.shownModal, 0);
    EXPECT_TRUE(project().isActive());
    EXPECT_TRUE(project().isModified());

    // A save into a folder that does not exist fails: closing stops too.
    makeModifiedProject(1, QDir(folder.path()).filePath(QStringLiteral("gone/Plan.DRELMProj")));
    messages.clear();
    messages.answer({MessageAnswer::Yes});
    action("closeproject")->trigger();
    // The save into the missing folder fails with the writer's own message, and the close stops
    // with the project still active and modified.
    EXPECT_EQ(messages.messages().size(), 2u) << "the question and the writer's message";
    EXPECT_TRUE(project().isActive());
    EXPECT_TRUE(project().isModified());

    // The close box too.
    messages.clear();
    messages.answer({MessageAnswer::Cancel});
    form.show();
    // close() returns false when the close event is ignored; Cancel to the save question keeps the
    // window open.
    EXPECT_FALSE(form.close());
    EXPECT_TRUE(form.isVisible());
    form.hide();
}

TEST_F(Form1Test, SaveKeepsTheProjectModifiedWhenTheWriteFails) {
    const QString gone = QDir(folder.path()).filePath(QStringLiteral("gone/Plan.DRELMProj"));
    makeModifiedProject(1, gone);
    // The gone folder does not exist yet, so the first save fails and the modified flag stays.
    // Once the folder is made, the same call succeeds.
    EXPECT_FALSE(form.btnSaveClick());
    EXPECT_TRUE(project().isModified());

    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("gone")));
    EXPECT_TRUE(form.btnSaveClick());
    EXPECT_FALSE(project().isModified());
    EXPECT_TRUE(readProject(gone));
}

TEST_F(Form1Test, SaveRefusesWithoutAProjectOrSystems) {
    // With no project at all, both Save and Save As refuse with the same information message and
    // open no dialog.
    EXPECT_FALSE(form.btnSaveClick());
    EXPECT_FALSE(form.SaveAsClick());
    makeModifiedProject(0);
    EXPECT_FALSE(form.btnSaveClick());
    // Yes to the second no-systems question leads to the editor's system page instead of a file
    // dialog, as the page counter and the empty dialog list show.
    messages.answer({MessageAnswer::Yes});
    EXPECT_FALSE(form.SaveAsClick());

    const QString noProject = QStringLiteral("There is currently no active project. Start a new project by "
                                             "clicking on the \"New Project\" button.");
    ASSERT_EQ(messages.messages().size(), 4u);
    EXPECT_EQ(messages.messages()[0].text, noProject);
    EXPECT_EQ(messages.messages()[0].type, MessageType::Information);
    EXPECT_EQ(messages.messages()[1].text, noProject);
    EXPECT_EQ(messages.messages()[2].text, QStringLiteral("This project does not contain any systems!"));
    EXPECT_EQ(messages.messages()[2].type, MessageType::Confirmation);
    EXPECT_EQ(messages.messages()[3].buttons, MessageButtons::YesNo);
    EXPECT_EQ(editor.systemPageShown, 1);
    EXPECT_TRUE(fileDialogs.dialogs().empty());
}

struct SaveAsCase {
    // The name typed into the Save As dialog, and whether a warning message is expected about it.
    const char* typed;
    bool warns;
};

class SaveAsExtensionTest : public ShellTest, public ::testing::WithParamInterface<SaveAsCase> {};

TEST_P(SaveAsExtensionTest, SavesUnderTheProgramsExtension) {
    makeModifiedProject();
    // The typed name is made into a full path in the temporary folder before it is queued as the
    // dialog's answer.
    fileDialogs.answer({QDir(folder.path()).filePath(QLatin1String(GetParam().typed))});

    EXPECT_TRUE(form.SaveAsClick());

    // Every case ends as Plan.DRELMProj: a missing suffix is added, the suffix is matched without
    // regard to case, and another suffix (.txt or .final) is replaced after a warning.
    const QString expected = QDir(folder.path()).filePath(QStringLiteral("Plan.DRELMProj"));
    EXPECT_TRUE(QFile::exists(expected));
    EXPECT_EQ(project().fileName(), expected);
    EXPECT_FALSE(project().isModified());
    EXPECT_EQ(messages.messages().size(), GetParam().warns ? 1u : 0u);
    // A never-saved project proposes the default project name in the dialog.
    EXPECT_EQ(fileDialogs.dialogs()[0].proposedName, QStringLiteral("Quelvane Project"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Plan.DRELMProj")) << "the caption names the saved file";
    EXPECT_EQ(shell::TReg().ReadString(keys::History1), expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Names, SaveAsExtensionTest, ::testing::Values(
    SaveAsCase{"Plan",           false},
    SaveAsCase{"Plan.drelmproj", false},
    SaveAsCase{"Plan.DRELMProj", false},
    SaveAsCase{"Plan.txt",       true},
    SaveAsCase{"Plan.final",     true}));
// clang-format on

TEST_F(Form1Test, ProjectDialogsStartWhereTheUsersProjectsAreNotInTheProgramFolder) {
    const QDir top(folder.path());
    const QString documents = top.filePath(QStringLiteral("home/Documents"));
    const QString projects = top.filePath(QStringLiteral("projects"));
    const QString elsewhere = top.filePath(QStringLiteral("elsewhere"));
    for (const QString& path : {documents, projects, elsewhere})
        ASSERT_TRUE(QDir().mkpath(path));
    const ScopedEnvironment home("HOME", top.filePath(QStringLiteral("home")));
    // The folder that the most recent file dialog was opened in.
    const auto lastFolder = [this] { return fileDialogs.dialogs().back().folder; };
    makeModifiedProject();

    // A new user: the documents folder.
    EXPECT_FALSE(form.SaveAsClick());
    EXPECT_EQ(lastFolder(), documents);

    // Saved into a folder of the user's choice: that folder is remembered...
    fileDialogs.answer({QDir(projects).filePath(QStringLiteral("Plan"))});
    ASSERT_TRUE(form.SaveAsClick());
    EXPECT_EQ(shell::TReg().ReadString(keys::ProjectFolder), projects);

    // ...but the current project's own folder comes first...
    shell::TReg().WriteString(keys::ProjectFolder, elsewhere);
    EXPECT_FALSE(form.SaveAsClick());
    EXPECT_EQ(lastFolder(), projects);

    // ...and without a project file, the remembered one.
    action("closeproject")->trigger();
    action("OpenProject")->trigger();
    EXPECT_EQ(lastFolder(), elsewhere);

    // A remembered folder that is gone leads to the documents; without documents, to the home folder.
    ASSERT_TRUE(QDir(elsewhere).removeRecursively());
    action("OpenProject")->trigger();
    EXPECT_EQ(lastFolder(), documents);
    ASSERT_TRUE(QDir(documents).removeRecursively());
    action("OpenProject")->trigger();
    EXPECT_EQ(lastFolder(), top.filePath(QStringLiteral("home")));

    // Opening a project remembers its folder too.
    const QString opened = writeProject(QStringLiteral("Opened.DRELMProj"), 1);
    fileDialogs.answer({opened});
    action("OpenProject")->trigger();
    // writeProject puts files in the temporary folder, so opening one stores that folder as the
    // remembered one.
    EXPECT_EQ(shell::TReg().ReadString(keys::ProjectFolder), folder.path());
}

TEST_F(Form1Test, TheDesktopsSaveDialogProposesTheDocumentsFolder) {
    const QDir top(folder.path());
    const QString documents = top.filePath(QStringLiteral("home/Documents"));
    ASSERT_TRUE(QDir().mkpath(documents));
    const ScopedEnvironment home("HOME", top.filePath(QStringLiteral("home")));
    // The real file dialog service is used so that the folder and name the desktop dialog is given
    // can be read from the dialog itself.
    shell::QtFileDialogService desktopDialogs;
    ShellContext withDesktopDialogs{*globals, session, messages, desktopDialogs, update, logo, desktop};
    TForm1 window(withDesktopDialogs, failures);
    // The window gets the fixture's windows. The splash slot is null and no update server is
    // given.
    window.setWindows({&editor, &setup, &about, &projectInfo, &limits, nullptr, {}});
    makeModifiedProject();

    QString shownFolder;
    QString shownName;
    // The single-shot timer fires inside the modal dialog's own event loop, reads its folder and
    // the file name field, then rejects it so SaveAsClick returns.
    QTimer::singleShot(0, &window, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        shownFolder = dialog->directory().absolutePath();
        // fileNameEdit is the object name of the name field in Qt's widget-based file dialog.
        shownName = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
        dialog->reject();
    });
    EXPECT_FALSE(window.SaveAsClick());

    EXPECT_EQ(shownFolder, documents);
    EXPECT_EQ(shownName, QStringLiteral("Quelvane Project"));
}

TEST_F(Form1Test, SaveAsAsksBeforeReplacingAFile) {
    // The project's file is in a folder that is never written to; only its base name is used for
    // the dialog's proposed name.
    makeModifiedProject(1, QStringLiteral("/projects/Old Name.DRELMProj"));
    const QString existing = writeProject(QStringLiteral("Plan.DRELMProj"), 1);
    const QByteArray before = [&] {
        QFile file(existing);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    // Two Save As calls follow, each answered with the existing file. The first replace question
    // gets No, the second Yes.
    fileDialogs.answer({existing, existing});
    messages.answer({MessageAnswer::No, MessageAnswer::Yes});

    // No to the replace question stops the save, so the project stays modified and the file keeps
    // its bytes.
    EXPECT_FALSE(form.SaveAsClick());
    EXPECT_EQ(fileDialogs.dialogs()[0].proposedName, QStringLiteral("Old Name"));
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].text, existing + QStringLiteral(" already exists!\rDo you want to replace it"));
    EXPECT_EQ(messages.messages()[0].type, MessageType::Warning);
    EXPECT_TRUE(project().isModified());
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    file.close();

    EXPECT_TRUE(form.SaveAsClick());
    EXPECT_FALSE(project().isModified());
    EXPECT_EQ(project().fileName(), existing);
    // After Yes, the existing file holds exactly what a save of the current project would hold.
    EXPECT_TRUE(readProject(existing) == asSaved());
}

TEST_F(Form1Test, RecentFiles) {
    const QString a = writeProject(QStringLiteral("A.DRELMProj"), 1, QStringLiteral("Alpha"));
    const QString b = writeProject(QStringLiteral("B.DRELMProj"), 1, QStringLiteral("Beta"));
    const QString gone = QDir(folder.path()).filePath(QStringLiteral("gone.DRELMProj"));

    // Adding a, gone, b, a stores them newest first: a, b, gone, a.
    form.AddToHistory(a);
    form.AddToHistory(gone);
    form.AddToHistory(b);
    form.AddToHistory(a);
    // Newest first; the duplicate and the missing file are left out of the menu but stay stored.
    EXPECT_EQ(visibleHistory(), (QStringList{a, b}));
    EXPECT_TRUE(action("HIS1")->isVisible());
    EXPECT_TRUE(action("HIS2")->isVisible());
    EXPECT_EQ(shell::TReg().ReadString(keys::History4), a);
    EXPECT_EQ(shell::TReg().ReadString(keys::History3), gone);

    // A '*' entry is never shown.
    globals->HistoryFiles[1] = QStringLiteral("*") + a;
    form.RefreshHistoryMenu();
    EXPECT_EQ(visibleHistory(), QStringList{b});

    // A recent file opens with the load pass and is not added again.
    action("HIS2")->trigger();
    EXPECT_TRUE(project().isActive());
    EXPECT_EQ(project().fileName(), b);
    EXPECT_EQ(editor.shownModal, 1);
    EXPECT_EQ(panel("StatusPanel1"), QStringLiteral("Project Name: Beta"));
    // Opening from the recent list does not move the file to the top; the first stored entry is
    // still the starred a.
    EXPECT_EQ(shell::TReg().ReadString(keys::History1), a);

    // One deleted since the menu was filled: the open project stays as it was, unasked, and the dead entry
    // leaves the menu and the settings.
    QFile::remove(b);
    project().markModified();
    // b is gone from disk now, so HIS2 reports it and removes it; the open project, still named b,
    // is left untouched.
    action("HIS2")->trigger();
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].type, MessageType::Error);
    EXPECT_TRUE(messages.texts()[0].startsWith(QStringLiteral("File does not exist!")));
    EXPECT_TRUE(messages.texts()[0].contains(b)) << "names the file";
    EXPECT_TRUE(messages.texts()[0].contains(QStringLiteral("removed from the list")));
    EXPECT_TRUE(project().isActive());
    EXPECT_TRUE(project().isModified());
    EXPECT_EQ(project().fileName(), b);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("B.DRELMProj"));
    EXPECT_EQ(panel("StatusPanel3"), QStringLiteral("Active"));
    EXPECT_EQ(visibleHistory(), QStringList{});
    // After removal the later entries move up: gone takes the second slot, and the slots after it
    // are empty.
    EXPECT_EQ(shell::TReg().ReadString(keys::History1), QStringLiteral("*") + a);
    EXPECT_EQ(shell::TReg().ReadString(keys::History2), gone);
    EXPECT_TRUE(shell::TReg().ReadString(keys::History3).isEmpty()) << "the duplicate was dropped before";
    EXPECT_TRUE(shell::TReg().ReadString(keys::History4).isEmpty());
}

TEST_F(Form1Test, ARecentFileWithAnAmpersandShowsItAndOpensIt) {
    // The ampersand would be read as a menu mnemonic mark unless the action text escapes it.
    const QString file = writeProject(QStringLiteral("R&D Plant.DRELMProj"), 1);
    form.AddToHistory(file);

    // The menu shows the text without its mnemonic marks: the path as it is.
    EXPECT_EQ(action("HIS1")->iconText(), file);
    action("HIS1")->trigger();
    EXPECT_EQ(project().fileName(), file);
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(Form1Test, ActiveProjectAndProjectInformationOfferANewProject) {
    // Two answers for two questions: Cancel for the first button's no-project question, and Yes
    // for the Project Information question.
    messages.answer({MessageAnswer::Cancel, MessageAnswer::Yes});
    action("dxBarLargeButton3")->trigger();
    EXPECT_FALSE(project().isActive());
    action("ProjectInformation")->trigger();
    EXPECT_TRUE(project().isActive());
    EXPECT_EQ(editor.shownModal, 1);
    ASSERT_EQ(messages.messages().size(), 2u);
    EXPECT_EQ(messages.messages()[0].text,
              QStringLiteral("There is currently no active project. Would you like to start a new project?"));
    EXPECT_EQ(messages.messages()[0].buttons, MessageButtons::YesCancel);

    // With a project now active, the same button asks nothing; the project is loaded and the
    // editor is shown a second time.
    action("dxBarLargeButton3")->trigger();
    EXPECT_TRUE(project().isLoaded());
    EXPECT_EQ(editor.shownModal, 2);
}

TEST_F(Form1Test, StartUpSequence) {
    const QString recent = writeProject(QStringLiteral("Recent.DRELMProj"), 1);
    shell::TReg().WriteString(keys::History2, recent);
    shell::TReg().WriteString(keys::VoltageLimitSpecial, QStringLiteral("4.5"));
    update.updateAvailable = true;
    // The server settings come from the callback passed here, and they reach the updater's
    // initialisation.
    form.setWindows({&editor, &setup, &about, &projectInfo, &limits, nullptr, [] {
                         return update::UpdateServerSettings{QStringLiteral("https://updates.example/DRELM.INF"),
                                                             QStringLiteral("user"), QStringLiteral("secret")};
                     }});

    form.FormShow();

    // FormShow stores the program folder and version in the settings.
    EXPECT_EQ(shell::TReg().ReadString(keys::ProgramPath), globals->ProgramDir);
    EXPECT_EQ(shell::TReg().ReadString(keys::ProgramVersion), QStringLiteral("1.1.0.0"));
    EXPECT_EQ(update.initialized,
              std::vector<QString>{QStringLiteral("SOFTWARE\\Tamarel\\DRELM\\SETUP|Tamarel Pelmox Quelvane|user|secret|"
                                                 "https://updates.example/DRELM.INF|DRELM_01")});
    // The special voltage limit written as text in the settings is loaded into the options as a
    // float.
    EXPECT_FLOAT_EQ(options().Limits.Special, 4.5f) << "the options are loaded";
    EXPECT_EQ(update.autoChecks, 0) << "the update check waits for the splash to close";
    form.SplashTimer1Timer();
    // The automatic check is waited for because it runs after the splash timer handler returns,
    // not during the call.
    EXPECT_TRUE(QTest::qWaitFor([this] { return update.autoChecks == 1; }));
    EXPECT_TRUE(Control<QLabel>(form, "STATUSPANEL4")->isVisibleTo(&form));
    EXPECT_EQ(panel("STATUSPANEL4"), QStringLiteral("Update Available"));
    EXPECT_EQ(visibleHistory(), QStringList{recent});
    EXPECT_EQ(panel("StatusPanel3"), QStringLiteral("Not Active"));
    // The hand-over poll timer runs after a normal start, and the terminate timer does not.
    EXPECT_TRUE(form.MultiFileTimer.isActive());
    EXPECT_FALSE(form.TimerTerminateApp.isActive());
    EXPECT_TRUE(messages.messages().empty());

    // A manual check leaves the panel as the start-up check set it.
    action("CheckforUpdates")->trigger();
    // A manual check opens the update dialog; the panel text set at start-up is left as it was.
    EXPECT_EQ(update.dialogs, 1);
}

TEST_F(Form1Test, TheUpdateCheckAndItsFirstStartNoticeComeOnlyOnceTheSplashIsGone) {
    // QPointer becomes null when the main window deletes the splash, so the check below never
    // touches a deleted widget.
    QPointer<QWidget> splash = new QWidget; // the main window deletes it
    splash->show();
    form.setWindows({&editor, &setup, &about, &projectInfo, &limits, splash, {}});
    bool splashShownDuringCheck = true;
    // The callback runs during the automatic check and records whether the splash was still on
    // screen at that moment.
    update.whileAutoCheck = [&] { splashShownDuringCheck = splash && splash->isVisible(); };

    form.FormShow();
    EXPECT_TRUE(form.SplashTimer1.isActive());
    EXPECT_EQ(update.autoChecks, 0);
    // The real splash timer must fire before the check runs, hence the long wait.
    EXPECT_TRUE(QTest::qWaitFor([this] { return update.autoChecks == 1; }, 10000));

    EXPECT_FALSE(splashShownDuringCheck);
}

TEST_F(Form1Test, WithoutTheDriveDatabaseTheProgramWarnsAndCloses) {
    // Without the drive database the start-up stops short, so the start file set here must never
    // be requested.
    globals->Drives.DriveDatabaseLoaded = false;
    globals->StartFileName = writeProject(QStringLiteral("Start.DRELMProj"), 1);

    form.FormShow();

    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].type, MessageType::Warning);
    EXPECT_EQ(messages.messages()[0].text,
              QStringLiteral("The Drive Database can not be found. The database is required to use this program.\r\r"
                             "Please try re-installing this software."));
    // The terminate timer is armed and the hand-over poll is not started.
    EXPECT_TRUE(form.TimerTerminateApp.isActive());
    EXPECT_FALSE(form.MultiFileTimer.isActive());
    // Even when the splash timer fires and events are processed, a program set to close starts no
    // update check.
    form.SplashTimer1Timer();
    QCoreApplication::processEvents();
    EXPECT_EQ(update.autoChecks, 0) << "a program about to close checks for no update";
    EXPECT_TRUE(shell::TReg().ReadString(keys::OpenFileActive).isEmpty()) << "no request is made";
}

TEST_F(Form1Test, TheStartFileGoesThroughTheHandOverWithoutTheEditor) {
    const QString start = writeProject(QStringLiteral("Start.DRELMProj"), 2);
    globals->StartFileName = start;
    QWidget splash;
    splash.show();
    form.setWindows({&editor, &setup, &about, &projectInfo, &limits, &splash, {}});

    form.FormShow();
    // A start file skips the splash and goes through the same settings hand-over that another
    // instance would use: the active flag and the file name.
    EXPECT_TRUE(globals->OpenStartFile);
    EXPECT_FALSE(splash.isVisible()) << "the splash closes at once";
    EXPECT_EQ(shell::TReg().ReadString(keys::OpenFileActive), QStringLiteral("1"));
    EXPECT_EQ(shell::TReg().ReadString(keys::OpenFileName), start);

    // One poll opens the file without showing the editor, resets the flag to 0 and leaves the
    // timer running for later requests.
    form.MultiFileTimerTimer();
    EXPECT_TRUE(project().isActive());
    EXPECT_EQ(project().fileName(), start);
    EXPECT_EQ(editor.shownModal, 0);
    EXPECT_EQ(shell::TReg().ReadString(keys::OpenFileActive), QStringLiteral("0"));
    EXPECT_TRUE(form.MultiFileTimer.isActive());
}

struct HandOverCase {
    // The text written as the active flag, and whether the poll should open the file.
    const char* active;
    bool opens;
};

class HandOverPollTest : public ShellTest, public ::testing::WithParamInterface<HandOverCase> {};

TEST_P(HandOverPollTest, OnlyAFlagBeginningWithOneIsARequest) {
    const QString file = writeProject(QStringLiteral("Handed.DRELMProj"), 1);
    shell::TReg().WriteString(keys::OpenFileName, file);
    shell::TReg().WriteString(keys::OpenFileActive, QLatin1String(GetParam().active));

    form.MultiFileTimerTimer();

    // Only the first character counts: 1x opens, while x1, 0 and an empty flag do not. In every
    // case the flag is reset to 0.
    EXPECT_EQ(project().isActive(), GetParam().opens);
    EXPECT_EQ(shell::TReg().ReadString(keys::OpenFileActive), QStringLiteral("0")) << "the request is consumed";
    EXPECT_TRUE(messages.messages().empty());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Flags, HandOverPollTest, ::testing::Values(
    HandOverCase{"1",  true},
    HandOverCase{"1x", true},
    HandOverCase{"0",  false},
    HandOverCase{"",   false},
    HandOverCase{"x1", false}));
// clang-format on

TEST_F(Form1Test, AHandOverWhileTheEditorIsOpenLoadsTheFileAndClosesTheEditor) {
    const QString file = writeProject(QStringLiteral("Handed.DRELMProj"), 1);
    makeModifiedProject();
    messages.answer({MessageAnswer::No});
    // The fake editor runs this while it is shown as a modal window, so the poll comes in while
    // the editor is open.
    editor.whileShown = [&] {
        shell::TReg().WriteString(keys::OpenFileName, file);
        shell::TReg().WriteString(keys::OpenFileActive, QStringLiteral("1"));
        form.MultiFileTimerTimer();
    };

    action("dxBarLargeButton3")->trigger();

    // The modified project brings the save question; No drops it, the handed file loads, and the
    // editor is closed.
    EXPECT_EQ(messages.texts(), std::vector<QString>{SaveQuestion});
    EXPECT_EQ(editor.closed, 1);
    EXPECT_EQ(project().fileName(), file);
    EXPECT_FALSE(project().isModified());

    // A request whose save question is cancelled is dropped.
    const QString other = writeProject(QStringLiteral("Other.DRELMProj"), 1);
    project().markModified();
    messages.clear();
    messages.answer({MessageAnswer::Cancel});
    shell::TReg().WriteString(keys::OpenFileName, other);
    shell::TReg().WriteString(keys::OpenFileActive, QStringLiteral("1"));
    // Cancel to the save question drops the request: the project keeps its file, and the flag is
    // still reset so the request is not seen again.
    form.MultiFileTimerTimer();
    EXPECT_EQ(project().fileName(), file);
    EXPECT_EQ(shell::TReg().ReadString(keys::OpenFileActive), QStringLiteral("0"));
}

TEST_F(Form1Test, HotSpotsStayOnTheCentredPicture) {
    form.resize(1000, 700);
    form.show();
    QWidget* picture = Control<QWidget>(form, "Image2");
    const QWidget* hotSpot = Control<QWidget>(form, "HotSpot1");
    // clang-format off
    struct { int width, height, left, top; } cases[] = {
        {1000, 590, 269, 415},
        {1001, 591, 270, 416}, // 269.5 and 415.5 round to the even neighbour
        {1003, 593, 270, 416}, // 270.5 and 416.5 as well
        {1200, 690, 369, 465},
    };
    // clang-format on
    for (const auto& c : cases) {
        picture->resize(c.width, c.height);
        // FormResize is called by hand after each picture resize so that the spots are placed
        // again.
        form.FormResize();
        EXPECT_EQ(hotSpot->pos(), QPoint(c.left, c.top)) << c.width << " x " << c.height;
    }
    form.hide();
}

// The web and feedback links stand whole in the white strip above the start picture's banner, at its
// right end.
TEST_F(Form1Test, TheLinksStandWholeAboveTheBanner) {
    const auto* picture = Control<QLabel>(form, "Image2");
    for (const QSize size : {QSize(1000, 700), QSize(1280, 1000), QSize(1600, 760)}) {
        SCOPED_TRACE(size.width());
        form.resize(size);
        form.show();
        QApplication::processEvents();
        // The 1000 x 590 picture is centred; its banner starts 40 pixels below its top.
        const int bannerTop = (picture->height() - 590) / 2 + 40;
        QRect above;
        for (const char* name : {"URL3", "DummyLink"}) {
            const auto* link = Control<TLink>(form, name);
            EXPECT_GE(link->width(), link->sizeHint().width()) << name;
            EXPECT_GE(link->height(), link->sizeHint().height()) << name;
            // Each link must be at least its size hint, lie wholly above the banner and within the
            // centred picture's width, and not overlap the link checked before it.
            EXPECT_LE(link->geometry().bottom(), bannerTop - 1) << name;
            EXPECT_LE(link->geometry().right(), (picture->width() + 1000) / 2) << name;
            EXPECT_GE(link->geometry().left(), (picture->width() - 1000) / 2) << name;
            EXPECT_FALSE(link->geometry().intersects(above)) << name;
            above = link->geometry();
        }
        // A picture of the window at each size is saved for people to look at; nothing here checks
        // it.
        form.grab().save(QDir(PictureFolder()).filePath(QStringLiteral("main-window-%1.png").arg(size.width())));
    }
    form.hide();
}

TEST_F(Form1Test, LinksDocumentsHelpAndFeedback) {
    form.FormShow();
    messages.clear();

    // The feedback link is one encoded mailto address.
    messages.answer({MessageAnswer::Cancel, MessageAnswer::Ok});
    QTest::mouseClick(Control<TLink>(form, "DummyLink"), Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_TRUE(desktop.targets.empty());
    QTest::mouseClick(Control<TLink>(form, "DummyLink"), Qt::LeftButton, {}, QPoint(4, 4));
    ASSERT_EQ(desktop.targets.size(), 1u);
    const QString mail = desktop.opened[0];
    EXPECT_TRUE(mail.startsWith(QStringLiteral("mailto:"))) << mail.toStdString();
    // The address is percent-encoded, so it holds no blank and the subject's blanks appear as %20.
    EXPECT_FALSE(mail.contains(u' '));
    EXPECT_TRUE(mail.contains(QStringLiteral("Subject=Report:%20Tamarel%20Pelmox%20Quelvane%20Version:%201.1.0.0")))
        << mail.toStdString();

    // A missing document is reported; one that exists is opened.
    messages.clear();
    // The document file does not exist yet, so the command reports it instead of opening it.
    action("Document1")->trigger();
    EXPECT_EQ(messages.texts(), std::vector<QString>{QStringLiteral("Unable to locate document!")});
    QFile document(QDir(folder.path()).filePath(QStringLiteral("TM.Vrt.04.pdf")));
    ASSERT_TRUE(document.open(QIODevice::WriteOnly));
    document.close();
    // Document2 uses the file just created in the program folder, so it is the one passed to the
    // desktop.
    action("Document2")->trigger();
    ASSERT_EQ(desktop.targets.size(), 2u);
    EXPECT_EQ(desktop.opened[1], document.fileName());

    // Help opens the manual at its topic, from the editor's help and from F1.
    QFile manual(QDir(folder.path()).filePath(QStringLiteral("DRELM.html")));
    ASSERT_TRUE(manual.open(QIODevice::WriteOnly));
    manual.close();
    // A help topic is the fragment of the manual's local file address, and F1 uses the contents
    // topic.
    form.HelpCommand(QStringLiteral("Project_Information"));
    pressF1();
    ASSERT_EQ(desktop.targets.size(), 4u);
    EXPECT_EQ(desktop.targets[2].fragment(), QStringLiteral("Project_Information"));
    EXPECT_EQ(desktop.targets[3].fragment(), QStringLiteral("HLP_CONTENTS"));
    EXPECT_EQ(desktop.targets[3].toLocalFile(), manual.fileName());

    // The web site opens from the link and from the Help menu.
    QTest::mouseClick(Control<TLink>(form, "URL3"), Qt::LeftButton, {}, QPoint(4, 4));
    action("btnHomePage")->trigger();
    ASSERT_EQ(desktop.targets.size(), 6u);
    EXPECT_EQ(desktop.opened[4], QLatin1String(WebSite));
    EXPECT_EQ(desktop.opened[5], QLatin1String(WebSite));
    EXPECT_EQ(messages.texts(), std::vector<QString>{QStringLiteral("Unable to locate document!")});
}

// Where no program can open a file or address, the user learns which one and why.
TEST_F(Form1Test, WhatTheDesktopCannotOpenIsReportedWithTheReason) {
    // Both files exist, so each command gets as far as the desktop, which is set to fail with the
    // given reason.
    for (const char* name : {"DRELM.html", "BL.Vrt.01.pdf"}) {
        QFile file(QDir(folder.path()).filePath(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QString reason = QStringLiteral("xdg-open: no method available for opening the file");
    desktop.failWith = reason;
    // F1 and dxBarButton8 both open the manual, Document1 opens the document, and btnHomePage
    // opens the web address, giving four warnings in that order.
    pressF1();
    action("dxBarButton8")->trigger();
    action("Document1")->trigger();
    action("btnHomePage")->trigger();

    const QString manual = QDir(folder.path()).filePath(QStringLiteral("DRELM.html"));
    const QString document = QDir(folder.path()).filePath(QStringLiteral("BL.Vrt.01.pdf"));
    // Each warning names the file or address in quotes, then adds the desktop's reason after a
    // blank line.
    const QString cannot = QStringLiteral("\" could not be opened:\n\n") + reason;
    EXPECT_EQ(messages.texts(), (std::vector<QString>{
                                    QStringLiteral("The file \"") + manual + cannot,
                                    QStringLiteral("The file \"") + manual + cannot,
                                    QStringLiteral("The file \"") + document + cannot,
                                    QStringLiteral("The address \"") + QLatin1String(WebSite) + cannot,
                                }));
    for (const auto& message : messages.messages())
        EXPECT_EQ(message.type, MessageType::Warning);
}

TEST_F(Form1Test, TheCalculatorIsTheFirstOneOnThePath) {
    const QByteArray oldPath = qgetenv("PATH");
    const QString marker = QDir(folder.path()).filePath(QStringLiteral("started"));
    const QString program = QDir(folder.path()).filePath(QStringLiteral("galculator"));
    QFile script(program);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // An executable shell script under the calculator's name touches a marker file, so starting it
    // can be seen from outside.
    script.write("#!/bin/sh\n/usr/bin/touch '" + marker.toLocal8Bit() + "'\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // PATH names a folder that does not exist, so the search finds nothing and the command reports
    // which program names it looked for.
    qputenv("PATH", QDir(folder.path()).filePath(QStringLiteral("empty")).toLocal8Bit());
    EXPECT_TRUE(FindCalculator().isEmpty());
    form.CalculatorCommand();
    ASSERT_EQ(messages.texts().size(), 1u) << "no calculator is said, not passed over";
    EXPECT_TRUE(messages.texts()[0].startsWith(QStringLiteral("No calculator program was found")));
    EXPECT_TRUE(messages.texts()[0].contains(QStringLiteral("galculator")));
    messages.clear();
    // With the script's folder on PATH, the search returns its full path and the toolbar button
    // starts it.
    qputenv("PATH", folder.path().toLocal8Bit());
    EXPECT_EQ(FindCalculator(), program);
    action("BtnCalc")->trigger();
    // PATH is restored before waiting, since the program was already started and the marker only
    // shows that it ran.
    qputenv("PATH", oldPath);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(marker); }, 5000));
    EXPECT_TRUE(messages.messages().empty());
}

TEST(ArgumentsTest, AreJoinedWithSingleBlanks) {
    // The first argument, the program itself, is skipped; the rest are joined by one blank each,
    // and a single argument keeps any blanks inside it.
    EXPECT_EQ(JoinArguments({"drelm"}), QString());
    EXPECT_EQ(JoinArguments({"drelm", "/home/a/My", "Plan.DRELMProj"}), QStringLiteral("/home/a/My Plan.DRELMProj"));
    EXPECT_EQ(JoinArguments({"drelm", "/home/a/My  Plan.DRELMProj"}), QStringLiteral("/home/a/My  Plan.DRELMProj"));
}

TEST(ArgumentsTest, NameAFileAbsolutelyAgainstTheWorkingFolder) {
    const QString here = QDir::currentPath();
    // A relative file is made absolute against the current folder and cleaned, so
    // ./sub/../Plan.DRELMProj becomes Plan.DRELMProj in that folder.
    EXPECT_EQ(CommandLineFileName({"drelm"}), QString());
    EXPECT_EQ(CommandLineFileName({"drelm", "/home/a/My", "Plan.DRELMProj"}), QStringLiteral("/home/a/My Plan.DRELMProj"));
    EXPECT_EQ(CommandLineFileName({"drelm", "My", "Plan.DRELMProj"}), here + QStringLiteral("/My Plan.DRELMProj"));
    EXPECT_EQ(CommandLineFileName({"drelm", "./sub/../Plan.DRELMProj"}), here + QStringLiteral("/Plan.DRELMProj"));
}

} // namespace
} // namespace drelm::app::test

