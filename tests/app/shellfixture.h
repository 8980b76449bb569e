#pragma once

#include "app/aboutbox.h"
#include "app/clg.h"
#include "app/failurehandler.h"
#include "app/form1.h"
#include "app/liminfo.h"
#include "app/multip.h"
#include "app/projecteditor.h"
#include "app/projectinfo.h"
#include "app/tlink.h"
#include "editor/editorcontext.h"
#include "editor/projectsession.h"
#include "shell/update/qstringprinter.h"
#include "support/projectbuilder.h"
#include "support/scopedenvironment.h"
#include "support/scripteddesktop.h"
#include "support/scriptedfiledialogs.h"
#include "support/scriptedmessageservice.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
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

/// Stands for the wizard window: records what the main window asks of it.
class FakeEditor final : public ProjectEditor {
public:
    void showModal() override;
    bool isShowing() const override { return showing; }
    void closeWindow() override { ++closed; }
    void Show_System_Page() override { ++systemPageShown; }

    int shownModal = 0;
    bool showing = false;
    int closed = 0;
    int systemPageShown = 0;
    /// Runs while the editor is shown, as the user's work in it.
    std::function<void()> whileShown;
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

/// The shell's windows over fresh program state, a project session, a fake editor and scripted dialogs, with
/// the settings cleared; the drive database counts as loaded (it holds no drive).
class ShellTest : public ::testing::Test {
protected:
    ShellTest();
    ~ShellTest() override;

    /// A project of the given number of systems, each a drive of the type `pumpType` and 50 HP, which the
    /// shipped database holds, "Pump 1", "Pump 2" ..., over the supply `supply`.
    model::ProjectData pumps(int systems, const QString& projectName = QStringLiteral("Mill")) const;
    /// The project written by the program's own writer to the file of that name in the test's folder (or
    /// that path); its path.
    QString writeProject(const QString& name, const model::ProjectData& project);
    QString writeProject(const QString& name, int systems,
                         const QString& projectName = QStringLiteral("Mill")) {
        return writeProject(name, pumps(systems, projectName));
    }
    /// The project file as the program's reader reads it, in the file's order; nothing (with the reader's
    /// messages) when it cannot.
    std::optional<model::ProjectData> readProject(const QString& fileName);
    /// Makes a project of "Pump" systems, named "Unsaved work", the open one with changes not saved, as after
    /// the user's work in the editor; it belongs to the file when one is named.
    void makeModifiedProject(int systems = 1, const QString& fileName = {});
    /// Makes the file's last change `secondsAgo` seconds ago.
    static void setWritten(const QString& fileName, int secondsAgo);
    /// Status panel by object name.
    QString panel(const char* name) const;
    QAction* action(const char* name) const;
    /// Captions of the visible recent-file items, in menu order.
    QStringList visibleHistory() const;
    model::Project& project() { return session.project; }
    /// The open project as its saved file reads back: each system with the drive it was calculated with, and
    /// every value with the decimals the file keeps.
    model::ProjectData asSaved();
    const model::TProgramOptions& options() const { return session.settings.options(); }
    /// Changes the program's options as Program Setup does.
    void setOptions(const std::function<void(model::TProgramOptions&)>& change);
    /// Clicks the tab of Program Setup's page, as the user does to show it.
    void clickSetupTab(int page) const;
    /// What the real editor window works with, the main window its host.
    editor::EditorContext editorContext();

    /// A home of the test's own, so that the documents folder, where recovered work is looked for at start,
    /// is the test's too.
    QTemporaryDir testHome;
    drelm::test::ScopedEnvironment testHomeVariable{"HOME", testHome.path()};
    std::unique_ptr<model::ProgramState> globals;
    drelm::test::ScriptedMessageService messages;
    editor::ProjectSession session{*globals, messages};
    /// The drive type of the systems `pumps` makes.
    std::int32_t pumpType = model::apptype::SixPulse;
    /// The supply of the projects `pumps` makes.
    drelm::test::SupplyFields supply;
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

/// The folder beside the test programs where the pictures of the windows go.
QString PictureFolder();

} // namespace drelm::app::test
