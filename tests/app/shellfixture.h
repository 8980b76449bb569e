#pragma once

#include "../engine/fakeeditor.h"
#include "app/aboutbox.h"
#include "app/clg.h"
#include "app/failurehandler.h"
#include "app/form1.h"
#include "app/liminfo.h"
#include "app/multip.h"
#include "app/projecteditor.h"
#include "app/projectinfo.h"
#include "app/tlink.h"
#include "support/scopedenvironment.h"
#include "support/scripteddesktop.h"
#include "support/scriptedfiledialogs.h"
#include "support/scriptedmessageservice.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <QLabel>
#include <QTemporaryDir>
#include <string>
#include <vector>

namespace drelm::app::test {

/// Texts on show by name.
using Values = std::map<QString, QString>;
/// The names whose values differ, with both values, for a readable failure; empty when all agree.
std::string differences(const Values& shown, const Values& expected);
/// Adds what the fields of a page hold, by object name: edits, selectors, notes and check boxes ("on", "off").
void addFieldValues(const QWidget& page, Values& values);

/// Stands for the wizard window: records what the main window asks of it. Taking a project record shows
/// the record's name in `ProjectName`, as the editor's own transfer does.
class FakeEditor final : public ProjectEditor {
public:
    explicit FakeEditor(model::ProjectGlobals& globals) : globals_(globals) {}

    void showModal() override;
    bool isShowing() const override { return showing; }
    void closeWindow() override { ++closed; }
    void Transfer_Record_To_Project() override;
    void StartNewProject() override { ++newProjects; }
    void Update_Record_Project() override {}
    void Transfer_Record_To_System(int system) override { shownSystems.push_back(system); }
    void Update_System_Counter() override { ++counterUpdates; }
    void Show_System_Page() override { ++systemPageShown; }
    model::TProjectEditorFields projectFields() const override { return fields; }
    void BuildSystemOrder() override;
    void setNotes(const QString& text) override { notes = text; }
    engine::EditorControls& controls() override { return controlsFake; }

    /// The editor's controls as plain texts and flags by object name.
    drelm::test::FakeEditor controlsFake;
    model::TProjectEditorFields fields{0, "50000", "13800", "8.00", "10000", "1500", "480", "5.75", "12000",
                                       "60", "0", "0", "0", ""};
    int newProjects = 0;
    int shownModal = 0;
    bool showing = false;
    int closed = 0;
    int counterUpdates = 0;
    int systemPageShown = 0;
    std::vector<int> shownSystems;
    QString notes;
    /// Runs while the editor is shown, as the user's work in it.
    std::function<void()> whileShown;

private:
    model::ProjectGlobals& globals_;
};

/// Records what the shell asks of the update service.
class FakeUpdateService final : public shell::UpdateService {
public:
    void InitializeAutoUpdate(const QString& path, const QString& title, const QString& user,
                              const QString& password, const QString& url, const QString& firstStart) override {
        initialized.push_back(QStringList{path, title, user, password, url, firstStart}.join(u'|'));
    }
    void CheckForUpdateAuto(std::function<void()> updateFound) override {
        ++autoChecks;
        if (whileAutoCheck)
            whileAutoCheck();
        if (updateAvailable)
            updateFound();
    }
    bool ShowUpdateDialog(const QString&) override { return ++dialogs, false; }
    void ShowProxySettingDialog() override { ++proxyDialogs, notification = notificationAfterProxy; }
    void SetUpdateNotification(bool value) override { notification = value; }
    bool UpdateNotification() const override { return notification; }

    std::vector<QString> initialized;
    bool updateAvailable = false;
    int autoChecks = 0;
    std::function<void()> whileAutoCheck;
    int dialogs = 0;
    int proxyDialogs = 0;
    bool notification = false;
    bool notificationAfterProxy = false;
};

/// The shell's windows over fresh program state, fake editor and scripted dialogs, with the settings
/// cleared; the drive database counts as loaded.
class ShellTest : public ::testing::Test {
protected:
    ShellTest();
    ~ShellTest() override;

    /// A project file with the given number of systems, written by the program's own writer; each system a
    /// six-pulse drive of 50 HP with the spectrum `systemSpectrum`.
    QString writeProject(const QString& name, int systems, const QString& projectName = QStringLiteral("Mill"));
    /// The project file as the program's reader loads it; null (with the reader's messages) when it cannot.
    std::unique_ptr<model::ProjectGlobals> readProject(const QString& fileName);
    /// Makes the project active and modified, with systems, as after the user's work in the editor.
    void makeModifiedProject(int systems = 1);
    /// Makes the file's last change `secondsAgo` seconds ago.
    static void setWritten(const QString& fileName, int secondsAgo);
    /// Status panel by object name.
    QString panel(const char* name) const;
    QAction* action(const char* name) const;
    /// Captions of the visible recent-file items, in menu order.
    QStringList visibleHistory() const;

    /// A home of the test's own, so that the documents folder, where recovered work is looked for at start,
    /// is the test's too.
    QTemporaryDir testHome;
    drelm::test::ScopedEnvironment testHomeVariable{"HOME", testHome.path()};
    std::unique_ptr<model::ProjectGlobals> globals;
    model::THarmonicSpectrum systemSpectrum = model::FundamentalOnlySpectrum();
    std::unique_ptr<engine::HarmCalc> calc = std::make_unique<engine::HarmCalc>();
    drelm::test::ScriptedMessageService messages;
    drelm::test::ScriptedFileDialogs fileDialogs;
    FakeUpdateService update;
    TLogoState logo;
    drelm::test::ScriptedDesktop desktop;
    ShellContext context;
    FakeEditor editor;
    FailureHandler failures;
    TForm1 form;
    TAboutBox about;
    TCLG logoWindow;
    TMULTIP setup;
    TLimInfo limits;
    TProjectInfo projectInfo;
    QTemporaryDir folder;
};

/// The project file as the program's reader loads it; null (with the reader's messages) when it cannot.
std::unique_ptr<model::ProjectGlobals> ReadProjectFile(const QString& fileName, model::MessageService& messages);

/// The folder beside the test programs where the pictures of the windows go.
QString PictureFolder();

} // namespace drelm::app::test
