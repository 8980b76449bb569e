// Random sessions on the whole program: the main window, the editor behind it, Program Setup, Project
// Information and the limits window, driven as a user does with mouse and keys, over project files of every
// kind opened in every way (the Open dialog, the recent files, a second start handing its file over, also
// while a dialog is open, the command line), among them projects of nearly the most systems a project holds;
// the main window's hand-over poll runs on its own timer. After every action the project is written as the
// program saves it, read back by the reader alone and calculated by the engine alone, and every window shows
// that: the editor's pages (editorsession.h), the value marks of the charts, Project Information, the limits
// window and the main window's status panels. A project just opened is its file's, a save and reopening
// changes no value on show, a failed save leaves the project open with its file and its mark and writes
// nothing, and Program Setup's Cancel changes nothing while Ok applies at once. The editor's own actions and
// promises are those of its own sessions. A failing seed prints the actions that lead to the fault.
//
// CI runs a fixed set of seeds. A longer run:
//   DRELM_SESSION_SEEDS=1000 QT_QPA_PLATFORM=offscreen build/test/bin/drelm_program_session_tests
// (DRELM_SESSION_FIRST_SEED picks the first seed, DRELM_SESSION_ACTIONS the actions per sequence).

#include "../editor/editorsession.h"
#include "app/form1.h"
#include "app/programwindows.h"
#include "app/singleinstance.h"
#include "editor/spectrumchart.h"
#include "editor/systemselection.h"
#include "engine/resulttexts.h"
#include "model/drivedatabase.h"
#include "model/projectfile.h"
#include "model/units.h"
#include "reports/chartpicture.h"
#include "shell/optionkeys.h"
#include "shell/reg.h"
#include "shellfixture.h"
#include "support/controlnames.h"
#include "support/projectbuilder.h"
#include "support/randomproject.h"
#include "support/scratchmount.h"
#include "support/tempsettings.h"

#include <array>
#include <map>
#include <optional>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QWindow>
#include <random>
#include <set>
#include <string_view>

namespace drelm::app::test {
namespace {

using namespace Qt::Literals::StringLiterals;
using namespace std::string_view_literals;
using drelm::test::EditorSession;
using model::MessageAnswer;
using model::MessageButtons;

/// A project file written by the program's writer, as bytes, for a comparison that reads well.
QByteArray FileOf(const model::ProjectData& project, const QString& fileName) {
    EXPECT_EQ(model::WriteProjectFile(project, fileName), 0) << fileName.toStdString();
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// The program state as at the program's start: the shipped drive database loaded, the data folder its own.
std::unique_ptr<model::ProgramState> StartState(const model::TDriveDatabase& drives) {
    auto globals = std::make_unique<model::ProgramState>();
    model::ResetProgramState(*globals);
    globals->Drives = drives;
    globals->ProgramDir = QStringLiteral(DRELM_DATA_DIR);
    return globals;
}

/// The program as it runs, its windows made as at its start, with scripted dialogs, a desktop and update
/// service that only record, and a settings file of the test's own.
struct Program {
    explicit Program(const model::TDriveDatabase& drives) : globals(StartState(drives)) {
        windows.wire(nullptr, [] { return update::UpdateServerSettings{}; });
        windows.fanform.Beep = [] {};
    }

    std::unique_ptr<model::ProgramState> globals;
    drelm::test::ScriptedMessageService messages;
    editor::ProjectSession session{*globals, messages};
    drelm::test::ScriptedFileDialogs fileDialogs;
    FakeUpdateService update;
    TLogoState logo;
    drelm::test::ScriptedDesktop desktop;
    ShellContext context{*globals, session, messages, fileDialogs, update, logo, desktop};
    ProgramWindows windows{context};
    TForm1& form = windows.form1;
    editor::TFANFORM& fanform = windows.fanform;
    TMULTIP& setup = windows.setup;
    TProjectInfo& projectInfo = windows.projectInfo;
    TLimInfo& limits = windows.limits;
    model::Project& project = session.project;
};

constexpr std::array<const char*, 4> ProjectCharts{"PCC1_MAIN_ITHD_CHART_M1", "PCC1_MAIN_VTHD_CHART_M1",
                                                   "PCC2_MAIN_ITHD_CHART_M1", "PCC2_MAIN_VTHD_CHART_M1"};
constexpr std::array<const char*, 3> LimitFields{"SPECIAL1", "GENERAL1", "DEDICATED1"};

class ProgramSessionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        model::ProgramState loaded;
        model::ResetProgramState(loaded);
        loaded.ProgramDir = QStringLiteral(DRELM_DATA_DIR);
        drelm::test::ScriptedMessageService messages;
        model::LoadDriveDatabase(loaded, messages);
        drives_ = std::make_unique<model::TDriveDatabase>(loaded.Drives);
        // A folder that can only be read, for saves that fail; where no such mount can be made, a folder
        // under a file.
        readOnlyBase_ = std::make_unique<QTemporaryDir>();
        readOnly_ = drelm::test::ScratchMount::ReadOnly(readOnlyBase_->path());
        readOnlyFolder_ = readOnly_ && readOnly_->mounted() ? readOnly_->path() : QString();
    }
    static void TearDownTestSuite() {
        drives_.reset();
        readOnly_.reset();
        readOnlyBase_.reset();
    }

    ~ProgramSessionTest() override { drelm::test::ClearTestSettings(); }

    /// One sequence: settings and project files of the seed, the program started with or without a file
    /// on its command line, then the actions.
    void runSequence(unsigned seed, int actions) {
        random_.seed(seed);
        log_.clear();
        actionsLeft_ = actions;
        folder_.emplace();
        drelm::test::ClearTestSettings();
        writeSettings();
        writeProjectFiles();
        program_.emplace(*drives_);
        session_.emplace(program_->fanform, program_->messages, random_, log_);
        program_->messages.unscripted = [this](const auto& message) { return answer(message); };
        program_->fileDialogs.unscripted = [this](const auto& dialog) { return chooseFile(dialog); };
        modalWatch_.emplace();
        modalWatch_->setInterval(5);
        QObject::connect(&*modalWatch_, &QTimer::timeout, [this] { driveModalWindow(); });
        baseline_.clear();
        projectMayChange_ = true;

        partsBefore_ = failureParts();
        start();
        check();
        while (actionsLeft_ > 0 && !failed()) {
            --actionsLeft_;
            mainWindowAction();
            check();
        }
        if (failed())
            ADD_FAILURE() << "seed " << seed << ", actions:\n" << log_.join(u"\n"_s).toStdString();
        modalWatch_.reset();
        session_.reset();
        program_.reset();
    }

private:
    static int failureParts() {
        return ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
    }
    bool failed() const { return failureParts() != partsBefore_; }

    std::size_t pick(std::size_t count) { return session_ ? session_->pick(count) : pickEarly(count); }
    std::size_t pickEarly(std::size_t count) {
        return std::uniform_int_distribution<std::size_t>(0, count - 1)(random_);
    }
    template <typename T>
    const T& anyOf(const std::vector<T>& items) {
        return items[pick(items.size())];
    }
    void note(const QString& action) { log_ << action; }

    // ----------------------------------------------------------------------------------------------------
    // What the sequence starts from.

    /// Options as a user may have left them: power unit, PCC1, introduction screen, graphs, voltage limits
    /// (one not a number) and the charts' value resolutions.
    void writeSettings() {
        const shell::TReg settings;
        namespace keys = shell::options;
        settings.WriteBool(keys::MetricUnits, pickEarly(4) == 0);
        settings.WriteBool(keys::Pcc1Enabled, pickEarly(4) != 0);
        settings.WriteBool(keys::ShowIntroScreen, pickEarly(2) == 0);
        settings.WriteBool(keys::GraphsInAmpsVolts, pickEarly(4) == 0);
        settings.WriteBool(keys::GraphsIncludeFund, pickEarly(2) == 0);
        const std::vector<const char*> limits{"3.0", "5.0", "10.0", "2.5", "0.5", "12", "x"};
        for (const shell::TOptionKey& key : {keys::VoltageLimitSpecial, keys::VoltageLimitGeneral,
                                             keys::VoltageLimitDedicated})
            if (pickEarly(2) == 0)
                settings.WriteString(key, QLatin1String(limits[pickEarly(limits.size())]));
        settings.WriteInteger(keys::Pcc1Resolution, static_cast<int>(pickEarly(4)));
        settings.WriteInteger(keys::Pcc2Resolution, static_cast<int>(pickEarly(4)));
        log_ << u"settings: kW %1, PCC1 %2, introduction %3, A/V %4, limits %5 %6 %7, resolutions %8 %9"_s
                    .arg(settings.ReadString(keys::MetricUnits), settings.ReadString(keys::Pcc1Enabled),
                         settings.ReadString(keys::ShowIntroScreen), settings.ReadString(keys::GraphsInAmpsVolts),
                         settings.ReadString(keys::VoltageLimitSpecial), settings.ReadString(keys::VoltageLimitGeneral),
                         settings.ReadString(keys::VoltageLimitDedicated), settings.ReadString(keys::Pcc1Resolution),
                         settings.ReadString(keys::Pcc2Resolution));
    }

    /// Project files of every kind: 0 to 5 systems of every type, in HP or kW, each transformer mode, both
    /// frequencies, with or without a pre-existing load, of project type 1, 0 or none, with texts of the
    /// single-byte world and of others, now and then one of 240 to 250 systems; some are in the recent-file
    /// list from an earlier run.
    void writeProjectFiles() {
        files_.clear();
        const int count = 3 + static_cast<int>(pickEarly(3));
        for (int n = 1; n <= count; ++n)
            files_.push_back(writeProjectFile(n, -1));
        if (pickEarly(3) == 0)
            files_.push_back(writeProjectFile(count + 1, model::MaxSystems - 10 + static_cast<int>(pickEarly(11))));
        const shell::TReg settings;
        const std::array<shell::TOptionKey, 4> history{shell::options::History1, shell::options::History2,
                                                       shell::options::History3, shell::options::History4};
        for (const shell::TOptionKey& key : history)
            if (pickEarly(2) == 0)
                settings.WriteString(key, files_[pickEarly(files_.size())]);
    }

    QString writeProjectFile(int n, int systems) {
        const QString fileName = QDir(folder_->path()).filePath(u"Project %1.DRELMProj"_s.arg(n));
        const QString description = drelm::test::WriteRandomProjectFile(random_, fileName, n, systems);
        EXPECT_FALSE(description.isEmpty()) << fileName.toStdString();
        log_ << description;
        return fileName;
    }

    /// Starts the program as the desktop does, perhaps with a project file on its command line, which
    /// the main window hands to itself and opens at its first tick.
    void start() {
        Program& p = *program_;
        if (pick(3) == 0) {
            const QString file = anyOf(files_);
            note(u"start with \"%1\" on the command line"_s.arg(file));
            p.globals->StartFileName = CommandLineFileName({u"drelm"_s, file});
            expectOpened(file);
        } else {
            note(u"start"_s);
        }
        p.form.show();
        p.form.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&p.form));
        tick();
    }

    /// Waits until the main window's hand-over poll, twice a second, has taken the request.
    void tick() {
        EXPECT_TRUE(QTest::qWaitFor(
            [] { return shell::TReg().ReadString(shell::options::OpenFileActive) != u"1"_s; }, 5000))
            << "the hand-over request was not taken";
    }

    // ----------------------------------------------------------------------------------------------------
    // The main window.

    void mainWindowAction() {
        // clang-format off
        const std::vector<std::pair<int, void (ProgramSessionTest::*)()>> actions{
            {3, &ProgramSessionTest::newProject},     {4, &ProgramSessionTest::openProject},
            {2, &ProgramSessionTest::openRecentFile}, {3, &ProgramSessionTest::handOver},
            {4, &ProgramSessionTest::activeProject},  {2, &ProgramSessionTest::saveProject},
            {1, &ProgramSessionTest::saveProjectAs},  {1, &ProgramSessionTest::closeProject},
            {3, &ProgramSessionTest::projectInformation}, {3, &ProgramSessionTest::programSetup},
            {1, &ProgramSessionTest::limitsWindow},   {3, &ProgramSessionTest::saveAndReopen},
            {2, &ProgramSessionTest::failedSave}};
        // clang-format on
        int total = 0;
        for (const auto& action : actions)
            total += action.first;
        int chosen = static_cast<int>(pick(static_cast<std::size_t>(total)));
        for (const auto& [weight, action] : actions)
            if ((chosen -= weight) < 0)
                return asUser([this, action] { (this->*action)(); });
    }

    /// Gives a main window command as a user does: its shortcut, its tool bar button or its menu item.
    void command(const char* name) {
        TForm1& form = program_->form;
        QAction* action = drelm::test::Control<QAction>(form, name);
        auto* toolBar = drelm::test::Control<QToolBar>(form, "ToolBar");
        QWidget* button = toolBar->widgetForAction(action);
        QMenuBar* bar = form.menuBar();
        std::vector<int> ways;
        if (std::ranges::any_of(bar->findChildren<QMenu*>(), [action](const QMenu* menu) { return menu->actions().contains(action); }))
            ways.push_back(0);
        if (!action->shortcut().isEmpty())
            ways.push_back(1);
        if (button != nullptr)
            ways.push_back(2);
        switch (anyOf(ways)) {
        case 1:
            note(u"%1 (%2)"_s.arg(action->text(), action->shortcut().toString()));
            form.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
            QTest::keySequence(&form, action->shortcut());
            break;
        case 2:
            note(u"%1 on the tool bar"_s.arg(action->text()));
            QTest::mouseClick(button, Qt::LeftButton);
            break;
        default:
            note(u"%1 in the menu"_s.arg(action->text()));
            chooseFromMenu(action);
        }
    }

    /// Opens the menu bar's menu that holds the item and clicks the item.
    void chooseFromMenu(QAction* item) {
        QMenuBar* bar = program_->form.menuBar();
        for (QMenu* menu : bar->findChildren<QMenu*>()) {
            if (!menu->actions().contains(item))
                continue;
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
            ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 1000));
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
            return;
        }
        ADD_FAILURE() << "no menu holds " << item->objectName().toStdString();
    }

    /// One of the start picture's hot spots, clicked.
    void clickHotSpot(const char* name, const QString& caption) {
        note(u"click %1 on the start picture"_s.arg(caption));
        QTest::mouseClick(drelm::test::Control<QWidget>(program_->form, name), Qt::LeftButton);
    }

    void newProject() {
        projectMayChange_ = true;
        if (pick(3) == 0)
            clickHotSpot("HotSpot1", u"New Project"_s);
        else
            command("NewProject");
    }

    void openProject() {
        projectMayChange_ = true;
        nextOpened_ = pick(6) == 0 ? QString() : anyOf(files_);
        if (!nextOpened_.isEmpty())
            expectOpened(nextOpened_);
        if (pick(3) == 0)
            clickHotSpot("HotSpot2", u"Open Project"_s);
        else
            command("OpenProject");
    }

    void openRecentFile() {
        std::vector<QAction*> items;
        for (const char* name : {"HIS1", "HIS2", "HIS3", "HIS4"})
            if (QAction* item = drelm::test::Control<QAction>(program_->form, name); item->isVisible())
                items.push_back(item);
        if (items.empty())
            return;
        QAction* item = anyOf(items);
        projectMayChange_ = true;
        expectOpened(item->text().replace(u"&&"_s, u"&"_s));
        note(u"recent file \"%1\""_s.arg(item->text()));
        chooseFromMenu(item);
    }

    /// A second start of the program with a file on its command line, whatever the running one shows.
    void handOver() {
        const QString file = anyOf(files_);
        note(u"a second start hands over \"%1\""_s.arg(file));
        projectMayChange_ = true;
        expectOpened(file);
        WriteHandOverRequest(CommandLineFileName({u"drelm"_s, file}));
        tick();
        // Refused, the hand-over leaves the editor in front for the user to go on in.
        if (editor::TFANFORM& editor = program_->fanform; editor.isVisible()) {
            EXPECT_TRUE(QTest::qWaitForWindowActive(&editor)) << "the editor is not the active window after a hand-over";
        }
    }

    void activeProject() {
        switch (pick(4)) {
        case 0:
            return clickHotSpot("HotSpot3", u"Active Project"_s);
        case 1:
            note(u"click the status panel \"%1\""_s.arg(drelm::test::Control<QLabel>(program_->form, "StatusPanel3")->text()));
            return QTest::mouseClick(drelm::test::Control<QWidget>(program_->form, "StatusPanel3"), Qt::LeftButton);
        default:
            command("dxBarLargeButton3");
        }
    }

    void saveProject() {
        projectMayChange_ = true;
        command("saveproject");
    }

    void saveProjectAs() {
        projectMayChange_ = true;
        command("dxBarButton2");
    }

    void closeProject() {
        projectMayChange_ = true;
        command("closeproject");
    }

    void projectInformation() { command(pick(2) ? "ProjectInformation" : "dxBarLargeButton2"); }

    void programSetup() { command("dxBarButton1"); }

    void limitsWindow() { command("dxBarButton3"); }

    /// Saves the open project and opens its file again, by the Open dialog, the recent files or a second
    /// start: every value on show stays as it was.
    void saveAndReopen() {
        const model::Project& project = program_->project;
        if (!project.isActive() || project.systemCount() == 0)
            return;
        note(u"look, save, then open the file again:"_s);
        const Values before = lookIntoTheEditor();
        saveProject();
        if (project.isModified() || project.fileName().isEmpty())
            return;
        const QString file = project.fileName();
        reopenedFrom_ = before;
        // A first save names the file in the title; reopening keeps that.
        (*reopenedFrom_)[u"title"_s] = program_->form.windowTitle();
        expectOpened(file);
        switch (pick(3)) {
        case 0:
            note(u"  a second start hands it over"_s);
            WriteHandOverRequest(CommandLineFileName({u"drelm"_s, file}));
            tick();
            lookIntoTheEditor();
            break;
        default:
            nextOpened_ = file;
            command("OpenProject");
        }
    }

    /// Save As to a file that cannot be written: in a folder that can only be read, or under a file. The user
    /// is told; the project stays open with its file and its mark, and nothing is written.
    void failedSave() {
        const model::Project& project = program_->project;
        if (!project.isActive())
            return;
        const bool readOnly = !readOnlyFolder_.isEmpty() && pick(2) != 0;
        const QString target = readOnly ? QDir(readOnlyFolder_).filePath(u"Saved.DRELMProj"_s)
                                        : files_.front() + u"/Saved.DRELMProj"_s;
        note(u"save as \"%1\", which cannot be written"_s.arg(target));
        const bool wasModified = project.isModified();
        const QString fileBefore = project.fileName();
        const QStringList entries = folderEntries();
        const QByteArray firstFile = contentOf(files_.front());
        nextSaved_ = target;
        command("dxBarButton2");
        if (!nextSaved_.isEmpty()) {
            nextSaved_.clear();
            return; // no Save dialog came up (a question before it was answered No, say)
        }
        const auto& told = program_->messages.messages();
        EXPECT_TRUE(std::ranges::any_of(told, [&target](const auto& message) {
            return message.type == model::MessageType::Warning && message.text.contains(QFileInfo(target).fileName());
        })) << "a failed save told the user nothing";
        EXPECT_TRUE(project.isActive()) << "a failed save closed the project";
        EXPECT_EQ(project.isModified(), wasModified) << "a failed save changed the project's mark";
        EXPECT_EQ(project.fileName(), fileBefore) << "a failed save changed the project's file";
        EXPECT_FALSE(QFileInfo::exists(target)) << "a failed save left a file";
        EXPECT_EQ(folderEntries(), entries) << "a failed save left something in the folder";
        EXPECT_TRUE(contentOf(files_.front()) == firstFile) << "a failed save under a file changed that file";
    }

    QStringList folderEntries() const {
        QStringList entries = QDir(folder_->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        if (!readOnlyFolder_.isEmpty())
            entries << QDir(readOnlyFolder_).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        return entries;
    }

    static QByteArray contentOf(const QString& fileName) {
        QFile file(fileName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    /// Opens the editor on the active project and closes it again, as the user who only looks; what its
    /// pages show.
    Values lookIntoTheEditor() {
        Values seen;
        lookedAt_ = &seen;
        command("dxBarLargeButton3");
        lookedAt_ = nullptr;
        return seen;
    }

    // ----------------------------------------------------------------------------------------------------
    // The questions and dialogs the program asks, answered as a user might.

    MessageAnswer answer(const drelm::test::ScriptedMessageService::Message& message) {
        std::vector<MessageAnswer> answers;
        switch (message.buttons) {
        case MessageButtons::Ok:
            return MessageAnswer::Ok;
        case MessageButtons::OkCancel:
            answers = {MessageAnswer::Ok, MessageAnswer::Cancel};
            break;
        case MessageButtons::YesNo:
            answers = {MessageAnswer::Yes, MessageAnswer::No};
            break;
        case MessageButtons::YesNoCancel:
            answers = {MessageAnswer::Yes, MessageAnswer::No, MessageAnswer::Cancel};
            break;
        case MessageButtons::YesAbort:
            answers = {MessageAnswer::Yes, MessageAnswer::Abort};
            break;
        case MessageButtons::YesNoAbort:
            answers = {MessageAnswer::Yes, MessageAnswer::No, MessageAnswer::Abort};
            break;
        case MessageButtons::YesCancel:
            answers = {MessageAnswer::Yes, MessageAnswer::Cancel};
            break;
        }
        const MessageAnswer chosen = anyOf(answers);
        const std::array<const char*, 5> names{"Ok", "Cancel", "Yes", "No", "Abort"};
        note(u"  \"%1\": %2"_s.arg(message.text.left(70), QLatin1String(names[static_cast<std::size_t>(chosen)])));
        return chosen;
    }

    /// The Open dialog picks the file the action chose (or one of the files), the Save dialog a file of the
    /// test's folder; either is sometimes cancelled.
    QString chooseFile(const drelm::test::ScriptedFileDialogs::Dialog& dialog) {
        QString chosen;
        if (dialog.proposedName.isEmpty() && dialog.caption.startsWith(u"Open"_s))
            chosen = std::exchange(nextOpened_, QString());
        else if (!nextSaved_.isEmpty())
            chosen = std::exchange(nextSaved_, QString());
        else if (pick(8) != 0)
            chosen = QDir(folder_->path()).filePath(pick(2) ? u"Saved.DRELMProj"_s : dialog.proposedName + u".txt"_s);
        note(u"  %1: \"%2\""_s.arg(dialog.caption, chosen.isEmpty() ? u"(cancelled)"_s : chosen));
        return chosen;
    }

    // ----------------------------------------------------------------------------------------------------
    // Modal windows: each is driven as it comes up, from inside its own event loop.

    /// Runs a user action, watching for the modal windows it opens.
    void asUser(const std::function<void()>& action) {
        ++userActions_;
        modalWatch_->start();
        action();
        if (--userActions_ == 0)
            modalWatch_->stop();
    }

    void driveModalWindow() {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || std::find(driven_.begin(), driven_.end(), modal) != driven_.end())
            return;
        Program& p = *program_;
        modalWatch_->stop();
        // The user goes on once the window has come up and taken the keyboard, as the desktop gives it.
        modal->activateWindow();
        EXPECT_TRUE(QTest::qWaitFor([modal] { return QApplication::activeWindow() == modal; }))
            << modal->objectName().toStdString() << " is not active";
        driven_.push_back(modal);
        // A second start hands a file over while a dialog of the main window is open: the request waits.
        const bool handOverWaits = modal != &p.fanform && driven_.size() == 1 && pick(4) == 0;
        if (handOverWaits)
            handOverWhileOpen();
        if (modal == &p.fanform)
            driveEditor();
        else if (modal == &p.setup)
            driveProgramSetup();
        else if (modal == &p.projectInfo)
            readProjectInformation();
        else if (modal == &p.limits)
            readLimits();
        else
            closeWith(modal, u"Escape"_s);
        driven_.pop_back();
        // The desktop gives the keyboard back to the window below.
        QWidget* below = driven_.empty() ? static_cast<QWidget*>(&p.form) : driven_.back();
        below->activateWindow();
        EXPECT_TRUE(QTest::qWaitFor([below] { return QApplication::activeWindow() == below; }))
            << below->objectName().toStdString() << " is not active again";
        if (handOverWaits) {
            note(u"  the dialog closed: the waiting hand-over is read"_s);
            tick();
        }
        if (userActions_ > 0)
            modalWatch_->start();
    }

    /// Closes a window by its close button, Escape or its close box.
    void closeWith(QWidget* window, const QString& how) {
        if (how == u"Escape"_s) {
            QTest::keyClick(QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : window,
                            Qt::Key_Escape);
        } else if (auto* button = window->findChild<QPushButton*>(how)) {
            QTest::mouseClick(button, Qt::LeftButton);
        }
        if (window->isVisible())
            window->windowHandle()->close();
    }

    /// The editor, shown modally: the editor's own actions and a few of the program's, until one closes it
    /// or the sequence ends.
    void driveEditor() {
        editor::TFANFORM& fanform = program_->fanform;
        check();
        if (lookedAt_ != nullptr) {
            *std::exchange(lookedAt_, nullptr) = shownValues();
            note(u"  close box of the editor"_s);
            fanform.windowHandle()->close();
            return;
        }
        if (pick(3) == 0 && !session_->shown("PROJECTPANEL")) {
            note(u"type at once into the field that has the focus"_s);
            session_->typeIntoFocusedField();
            check();
        }
        const auto run = [this](void (ProgramSessionTest::*action)()) { return [this, action] { (this->*action)(); }; };
        std::vector<EditorSession::Action> actions = session_->actions();
        actions.push_back({1, run(&ProgramSessionTest::closeEditor), true});
        actions.push_back({1, run(&ProgramSessionTest::handOver), false});
        while (fanform.isVisible() && actionsLeft_ > 0 && !failed()) {
            --actionsLeft_;
            asUser([this, &actions] {
                if (!session_->onCoveringPanel())
                    session_->pickAction(actions).run();
            });
            check();
        }
        if (fanform.isVisible()) {
            note(u"close box of the editor"_s);
            fanform.windowHandle()->close();
        }
    }

    /// A hand-over while a dialog is open leaves the open project as it is until the dialog closes.
    void handOverWhileOpen() {
        const model::Project& project = program_->project;
        const QString file = anyOf(files_);
        note(u"  a second start hands over \"%1\" while the dialog is open"_s.arg(file));
        const model::ProjectData before = project.data();
        const QString fileBefore = project.fileName();
        const bool activeBefore = project.isActive();
        WriteHandOverRequest(CommandLineFileName({u"drelm"_s, file}));
        // Longer than a poll of the main window.
        QTest::qWait(700);
        EXPECT_EQ(shell::TReg().ReadString(shell::options::OpenFileActive), u"1"_s)
            << "a hand-over was taken while a dialog was open";
        EXPECT_TRUE(project.data() == before) << "a hand-over changed the project while a dialog was open";
        EXPECT_EQ(project.fileName(), fileBefore);
        EXPECT_EQ(project.isActive(), activeBefore);
        projectMayChange_ = true;
        expectOpened(file);
    }

    void closeEditor() {
        editor::TFANFORM& fanform = program_->fanform;
        if (pick(2) == 0 && fanform.currentStep() == 0) {
            note(u"Go Back on step 1"_s);
            session_->clickButton(session_->find<QAbstractButton>("GoBack"));
        } else {
            note(u"close box of the editor"_s);
            fanform.windowHandle()->close();
        }
    }

    /// Program Setup: pages, voltage limits typed or pasted, value resolutions, check boxes and the power
    /// unit, then Ok, Cancel, Escape or the close box.
    void driveProgramSetup() {
        TMULTIP& setup = program_->setup;
        note(u"Program Setup:"_s);
        const model::TProgramOptions before = options();
        const QStringList settingsBefore = setupSettings();
        std::array<QString, 3> expectedFields;
        for (std::size_t i = 0; i < LimitFields.size(); ++i)
            expectedFields[i] = setupControl<QLineEdit>(LimitFields[i])->text();
        const int changes = 1 + static_cast<int>(pick(6));
        for (int n = 0; n < changes && !failed(); ++n) {
            switch (pick(6)) {
            case 0:
                setupPage();
                break;
            case 1:
            case 2:
                setupLimit(expectedFields);
                break;
            case 3:
                setupResolution();
                break;
            case 4:
                setupText();
                break;
            default:
                setupCheck();
            }
        }
        switch (pick(4)) {
        case 0:
            note(u"  Cancel"_s);
            closeWith(&setup, u"cancel_button"_s);
            break;
        case 1:
            note(u"  close box"_s);
            setup.windowHandle()->close();
            break;
        default: {
            // What the fields hold when Ok is pressed is what the program works with from then on.
            model::TProgramOptions expected = before;
            const auto checked = [this](const char* name) { return setupControl<QAbstractButton>(name)->isChecked(); };
            expected.ShowWelcomeMessage = checked("L1");
            expected.ShowIntroScreen = checked("L2");
            expected.GraphsInAmpsVolts = checked("L3");
            expected.GraphsIncludeFundamental = checked("L4");
            expected.Pcc1Enabled = checked("L5");
            expected.ShowTransformerLoad = checked("L7");
            expected.MetricUnits = checked("KW");
            expected.Pcc1Resolution = setupControl<QComboBox>("PCC1RESOLUTION")->currentIndex();
            expected.Pcc2Resolution = setupControl<QComboBox>("PCC2RESOLUTION")->currentIndex();
            expected.Limits = {expectedFields[0].toFloat(), expectedFields[1].toFloat(), expectedFields[2].toFloat()};
            const QString preparedBy = setupControl<QPlainTextEdit>("PRBY")->toPlainText();
            const QString companyInfo = setupControl<QPlainTextEdit>("CompanyInfo")->toPlainText();
            note(u"  Ok"_s);
            closeWith(&setup, u"SelectBtn"_s);
            EXPECT_TRUE(options() == expected) << "the options after Ok are not what Program Setup showed";
            const shell::TReg settings;
            EXPECT_EQ(settings.ReadString(shell::options::PreparedBy), preparedBy);
            EXPECT_EQ(settings.ReadString(shell::options::CompanyInfo), companyInfo);
            // At once: the editor's switch and the limits the results are given with.
            EXPECT_EQ(session_->find<QAbstractButton>("PCC1_ENABLE")->isChecked(), expected.Pcc1Enabled)
                << "Specify PCC1 after Ok in Program Setup";
            return;
        }
        }
        EXPECT_TRUE(options() == before) << "the options changed without Ok";
        EXPECT_EQ(setupSettings(), settingsBefore) << "the settings changed without Ok";
    }

    const model::TProgramOptions& options() const { return program_->session.settings.options(); }

    template <typename T>
    T* setupControl(const char* name) const {
        return drelm::test::Control<T>(program_->setup, name);
    }

    /// What Program Setup keeps in the settings besides the options: the report's texts and logo.
    static QStringList setupSettings() {
        const shell::TReg settings;
        return {settings.ReadString(shell::options::PreparedBy), settings.ReadString(shell::options::CompanyInfo),
                settings.ReadString(shell::options::LogoFileName), settings.ReadString(shell::options::HiddenL6),
                settings.ReadString(shell::options::UpdateNotifyCopy)};
    }

    /// Types into one of Program Setup's texts: the report's preparer and company, perhaps over several lines.
    void setupText() {
        auto* edit = setupControl<QPlainTextEdit>(pick(2) ? "PRBY" : "CompanyInfo");
        showSetupPageOf(edit);
        const QString typed = pick(2) ? u"J. Kowalski"_s : u"Plant & Co \u00c5"_s;
        note(u"  type \"%1\" over %2"_s.arg(typed, edit->objectName()));
        QTest::mouseClick(edit->viewport(), Qt::LeftButton, {}, QPoint(6, 6));
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, typed);
        if (pick(2) != 0) {
            QTest::keyClick(edit, Qt::Key_Return);
            QTest::keyClicks(edit, u"Line 2"_s);
        }
    }

    void setupPage() {
        TMULTIP& setup = program_->setup;
        auto* pages = setup.findChild<QTabWidget*>(u"PageControl1"_s);
        switch (pick(3)) {
        case 0: {
            const int page = static_cast<int>(pick(static_cast<std::size_t>(pages->count())));
            note(u"  page tab %1"_s.arg(page + 1));
            QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(page).center());
            break;
        }
        case 1:
            note(u"  Next Page"_s);
            QTest::mouseClick(setup.findChild<QPushButton*>(u"NextButton"_s), Qt::LeftButton);
            break;
        default:
            note(u"  Go Back"_s);
            QTest::mouseClick(setup.findChild<QPushButton*>(u"GoBack_button"_s), Qt::LeftButton);
        }
    }

    /// Shows the page that holds the control, by its tab.
    void showSetupPageOf(QWidget* control) {
        auto* pages = program_->setup.findChild<QTabWidget*>(u"PageControl1"_s);
        for (int page = 0; page < pages->count(); ++page)
            if (pages->widget(page)->isAncestorOf(control) && pages->currentIndex() != page)
                QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(page).center());
    }

    /// Types or pastes over a voltage limit and leaves the field: a number is taken within 0 to 50 with one
    /// decimal, and a text that is no number leaves the limit the field held.
    void setupLimit(std::array<QString, 3>& expectedFields) {
        TMULTIP& setup = program_->setup;
        const std::size_t index = pick(LimitFields.size());
        auto* field = setup.findChild<QLineEdit*>(QLatin1String(LimitFields[index]));
        showSetupPageOf(field);
        const std::vector<QString> texts{u"2.5"_s, u"4"_s,  u"0.1"_s, u"8.25"_s, u"75"_s,
                                         u"3.02.5"_s, u"12a"_s, u""_s,  u"0"_s,  u"1,234.5"_s};
        const QString text = anyOf(texts);
        const QString previous = field->text();
        QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(4, field->height() / 2));
        const bool selectAll = pick(2) != 0;
        if (selectAll) {
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        } else {
            QTest::keyClick(field, Qt::Key_End);
            QTest::keyClick(field, Qt::Key_Home, Qt::ShiftModifier);
        }
        const bool paste = pick(3) == 0 && !text.isEmpty();
        note(u"  %1 \"%2\" over %3 (%4), Tab"_s.arg(paste ? u"paste"_s : u"type"_s, text, field->objectName(),
                                                       selectAll ? u"Ctrl+A"_s : u"End, Shift+Home"_s));
        if (paste) {
            QApplication::clipboard()->setText(text);
            QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        } else {
            QTest::keyClicks(field, text);
            if (text.isEmpty())
                QTest::keyClick(field, Qt::Key_Delete);
        }
        QTest::keyClick(field, Qt::Key_Tab);
        const std::optional<double> number =
            drelm::test::EnteredNumber(text, paste, program_->globals->Separators.ThousandSep, previous);
        const QString expected =
            number ? model::FloatToFixed(1, static_cast<float>(std::clamp(*number, 0.0, 50.0))) : previous;
        EXPECT_EQ(field->text().toStdString(), expected.toStdString())
            << field->objectName().toStdString() << " after \"" << text.toStdString() << "\" was entered over \""
            << previous.toStdString() << "\"";
        expectedFields[index] = field->text();
    }

    void setupResolution() {
        TMULTIP& setup = program_->setup;
        auto* combo = setup.findChild<QComboBox*>(pick(2) ? u"PCC1RESOLUTION"_s : u"PCC2RESOLUTION"_s);
        showSetupPageOf(combo);
        const bool down = pick(2) != 0;
        note(u"  %1 on %2"_s.arg(down ? u"arrow down"_s : u"arrow up"_s, combo->objectName()));
        combo->setFocus(Qt::TabFocusReason);
        QTest::keyClick(combo, down ? Qt::Key_Down : Qt::Key_Up);
    }

    void setupCheck() {
        TMULTIP& setup = program_->setup;
        const std::vector<const char*> boxes{"L1", "L2", "L3", "L4", "L5", "L6", "L7", "L50", "KW", "HP"};
        auto* box = setup.findChild<QAbstractButton*>(QLatin1String(anyOf(boxes)));
        showSetupPageOf(box);
        note(u"  click %1%2"_s.arg(box->objectName(), box->isEnabled() ? QString() : u" (greyed)"_s));
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    }

    /// Project Information: its names and results are those of the project as saved and read back.
    void readProjectInformation() {
        TProjectInfo& info = program_->projectInfo;
        note(u"Project Information"_s);
        if (const std::optional<drelm::test::ReadBack> readBack = readBackNow()) {
            Values shown;
            const Values expected = expectedProjectInformation(*readBack);
            for (const auto& [name, value] : expected)
                shown[name] = drelm::test::Control<QLabel>(info, name)->text();
            EXPECT_EQ(differences(shown, expected), "") << "Project Information";
        }
        closeWith(&info, pick(2) ? u"CloseButton"_s : u"Escape"_s);
    }

    Values expectedProjectInformation(const drelm::test::ReadBack& readBack) const {
        const auto orDefault = [](const QString& text, const QString& fallback) { return text.isEmpty() ? fallback : text; };
        const model::TProjectRecord& record = readBack.project.Record;
        Values expected{{u"FIELD01"_s, orDefault(record.ProjectName, u"<No Name>"_s)},
                        {u"FIELD02"_s, orDefault(record.Contact, u"<Not Defined>"_s)},
                        {u"FIELD03"_s, orDefault(record.Title, u"<Not Defined>"_s)},
                        {u"FIELD04"_s, orDefault(record.Company, u"<Not Defined>"_s)}};
        const bool results = readBack.results.hasSystems();
        const engine::SummaryTexts texts =
            engine::ProjectSummaryTexts(program_->globals->Separators, readBack.results);
        for (std::size_t pcc = 0; pcc < 3; ++pcc) {
            expected[u"VTHD_PCT_PCC%1"_s.arg(pcc + 1)] = results ? texts.VoltageThd[pcc] : u"0.0"_s;
            expected[u"ITHD_PCT_PCC%1"_s.arg(pcc + 1)] = results ? texts.CurrentTdd[pcc] : u"0.0"_s;
            const std::array<std::pair<const char*, const engine::SummaryTexts::PccTexts*>, 4> verdicts{
                {{"Special", &texts.Ieee519[engine::Special]},
                 {"General", &texts.Ieee519[engine::General]},
                 {"Dedicated", &texts.Ieee519[engine::Dedicated]},
                 {"Iec", &texts.Iec}}};
            for (const auto& [verdict, values] : verdicts)
                expected[u"lblStep5%1Pcc%2Value"_s.arg(QLatin1String(verdict)).arg(pcc + 1)] =
                    results ? (*values)[pcc] : u"N/A"_s;
        }
        return expected;
    }

    /// The limits window shows the voltage limits last confirmed in Program Setup.
    void readLimits() {
        TLimInfo& limits = program_->limits;
        note(u"Limits"_s);
        const model::VoltageLimits& expected = options().Limits;
        const std::array<std::pair<const char*, float>, 3> labels{
            {{"Special_Limit", expected.Special}, {"General_Limit", expected.General}, {"Dedicated_Limit", expected.Dedicated}}};
        for (const auto& [name, value] : labels)
            EXPECT_EQ(drelm::test::Control<QLabel>(limits, name)->text(), model::FloatToFixed(1, value) + u" %"_s);
        closeWith(&limits, pick(2) ? u"CloseButton"_s : u"Escape"_s);
    }

    // ----------------------------------------------------------------------------------------------------
    // The promises.

    void expectOpened(const QString& file) { opened_ = file; }

    /// The open project as the program saves it, read back by the reader alone and calculated by the engine
    /// alone.
    std::optional<drelm::test::ReadBack> readBackNow() const {
        return drelm::test::ReadBackProject(program_->fanform, QDir(folder_->path()).filePath(u"now.DRELMProj"_s));
    }

    void check() {
        Program& p = *program_;
        for (const auto& message : p.messages.messages())
            for (const char* failure : {"EXCEPTION ERROR", "Calculation Error"})
                ASSERT_FALSE(message.text.contains(QLatin1String(failure))) << message.text.toStdString();
        ASSERT_EQ(p.messages.endProgramCalls(), 0);
        p.messages.clear();
        if (!opened_.isEmpty() && p.project.fileName() == opened_)
            session_->projectOpened();
        session_->check();
        if (failed())
            return;
        checkMainWindow();
        if (!p.project.isActive())
            return;
        readBack_ = readBackNow();
        ASSERT_TRUE(readBack_) << "the project as the program saves it cannot be read back";
        checkOpened();
        checkModifiedMark(readBack_->file);
        session_->checkShows(*readBack_);
        checkCharts();
        checkReopened();
    }

    /// The main window's status panels name the open project, or none.
    void checkMainWindow() {
        const model::Project& project = program_->project;
        const QString name = project.isActive() ? project.record().ProjectName.text() : QString();
        const auto panel = [this](const char* panelName) {
            return drelm::test::Control<QLabel>(program_->form, panelName)->text();
        };
        EXPECT_EQ(panel("StatusPanel1"), u"Project Name: "_s + (name.isEmpty() ? u"<No Name>"_s : name));
        EXPECT_EQ(panel("StatusPanel3"), project.isActive() ? u"Active"_s : u"Not Active"_s);
    }

    /// A project just opened, however, is its file's, as the reader alone reads it and the program opens it.
    void checkOpened() {
        const QString file = std::exchange(opened_, QString());
        const model::Project& project = program_->project;
        // An opening that did not happen (cancelled, say) leaves the project as it was.
        if (file.isEmpty() || project.fileName() != file || project.isModified())
            return;
        drelm::test::ScriptedMessageService messages;
        const std::optional<model::ProjectData> expected = drelm::test::ReadAsOpened(file, messages);
        ASSERT_TRUE(expected) << file.toStdString();
        const QDir folder(folder_->path());
        const QByteArray opened = FileOf(project.data(), folder.filePath(u"opened.DRELMProj"_s));
        const QByteArray read = FileOf(*expected, folder.filePath(u"read.DRELMProj"_s));
        EXPECT_TRUE(opened == read) << "the project opened from " << file.toStdString()
                                    << " is not its file's: " << drelm::test::FirstDifference(opened, read);
    }

    /// The project file without the systems' spectra, which the calculation refreshes from the drive
    /// database (a file written elsewhere may hold others).
    static QByteArray withoutSpectra(const QByteArray& file) {
        static const QRegularExpression spectrumLine(u"^H\\d\\d=.*\\n"_s, QRegularExpression::MultilineOption);
        return QString::fromLatin1(file).remove(spectrumLine).toLatin1();
    }

    /// Whatever the file would hold differently is marked as a change.
    void checkModifiedMark(const QByteArray& file) {
        const QByteArray bytes = withoutSpectra(file);
        const bool modified = program_->project.isModified();
        if (std::exchange(projectMayChange_, false) || baseline_.isEmpty() || (wasModified_ && !modified)) {
            baseline_ = bytes;
        } else if (!modified) {
            EXPECT_TRUE(bytes == baseline_)
                << "changed without the modified mark: " << drelm::test::FirstDifference(bytes, baseline_);
        }
        wasModified_ = modified;
    }

    /// The value marks of the project's charts are the read-back project's spectra, in the format of the
    /// resolution set.
    void checkCharts() {
        const engine::TSpectraSlot& slot = readBack_->results.Totals;
        const editor::TFANFORM& fanform = program_->fanform;
        Values shown;
        Values expected;
        for (std::size_t i = 0; i < ProjectCharts.size(); ++i) {
            const auto* chart = drelm::test::Control<editor::SpectrumChart>(fanform, ProjectCharts[i]);
            const int pcc = i < 2 ? 1 : 2;
            const bool voltage = i % 2 == 1;
            const model::THarmonicSpectrum& values =
                options().GraphsInAmpsVolts ? (voltage ? slot.VoltageVolts[pcc] : slot.CurrentAmps[pcc])
                                            : (voltage ? slot.VoltagePercent[pcc] : slot.CurrentPercent[pcc]);
            for (int h = 1; h <= model::HarmonicCount; ++h) {
                const QString name = u"%1 order %2"_s.arg(QLatin1String(ProjectCharts[i])).arg(h);
                shown[name] = chart->markText(h);
                expected[name] = reports::FormatWithMask(chart->valueFormat(), values[h], program_->globals->Separators);
            }
            if (chart->marksVisible()) {
                const int resolution = pcc == 1 ? options().Pcc1Resolution : options().Pcc2Resolution;
                shown[u"%1 format"_s.arg(QLatin1String(ProjectCharts[i]))] = chart->valueFormat();
                expected[u"%1 format"_s.arg(QLatin1String(ProjectCharts[i]))] = reports::ValueFormatForResolution(resolution);
            }
        }
        EXPECT_EQ(differences(shown, expected), "") << "the charts differ from the project as saved and read back";
    }

    /// What a user sees of the project: the pages of steps 1, 2, 4 and 5, the systems overview's counts and
    /// totals, the systems tree, the project's charts with their value marks, the status panels and the
    /// title. The pages of the system on show are left out, as reopening shows system 1.
    Values shownValues() {
        Program& p = *program_;
        Values values;
        // The captions of steps 1 and 2 follow the window's own state and are brought up to date when it
        // shows; their values are the edits, selectors and check boxes and the transformer loads.
        for (const char* name : {"PCC1_TR_LOAD", "PCC2_TR_LOAD"})
            values[QLatin1String(name)] = p.fanform.findChild<QLabel*>(QLatin1String(name))->text();
        for (const char* page : {"Step1", "Step2", "Step4", "Step5", "ttsLinearLoadSystems", "tts6PulseSystems",
                                 "tts12PulseSystems", "tts18PulseSystems"}) {
            const auto* step = p.fanform.findChild<QWidget*>(QLatin1String(page));
            const bool captions = page != "Step1"sv && page != "Step2"sv;
            addFieldValues(*step, values);
            for (const QLabel* label : step->findChildren<QLabel*>())
                if (captions)
                    values[label->objectName()] = label->text();
        }
        values.erase(QString());
        values.erase(u"cboDefinedSystems"_s); // the system on show
        // The pre-existing load of a file of another project type, which no page shows.
        for (const QWidget* hidden : p.fanform.findChild<QWidget*>(u"PanelSummarySingle"_s)->findChildren<QWidget*>())
            values.erase(hidden->objectName());
        QStringList tree;
        for (const QTreeWidgetItem* item : session_->systemItems())
            tree << item->text(0);
        values[u"tree"_s] = tree.join(u" | "_s);
        for (const char* name : ProjectCharts) {
            const auto* chart = p.fanform.findChild<editor::SpectrumChart*>(QLatin1String(name));
            QStringList marks;
            for (int h = 1; h <= model::HarmonicCount; ++h)
                marks << chart->markText(h);
            values[QLatin1String(name)] = marks.join(u' ');
        }
        for (const char* panel : {"StatusPanel1", "StatusPanel2", "StatusPanel3"})
            values[QLatin1String(panel)] = p.form.findChild<QLabel*>(QLatin1String(panel))->text();
        values[u"title"_s] = p.form.windowTitle();
        return values;
    }

    /// After a save and reopening, every value on show is the one shown before.
    void checkReopened() {
        if (!reopenedFrom_)
            return;
        const Values before = *std::exchange(reopenedFrom_, std::nullopt);
        EXPECT_EQ(differences(shownValues(), before), "") << "values changed by a save and reopening";
    }

    static std::unique_ptr<model::TDriveDatabase> drives_;
    int partsBefore_ = 0;
    std::mt19937 random_;
    QStringList log_;
    int actionsLeft_ = 0;
    std::optional<QTemporaryDir> folder_;
    std::vector<QString> files_;
    std::optional<Program> program_;
    std::optional<EditorSession> session_;
    std::optional<QTimer> modalWatch_;
    int userActions_ = 0;
    std::vector<QWidget*> driven_;
    /// The file an action opens, for the check that follows it; the file the Open dialog picks next.
    QString opened_;
    QString nextOpened_;
    /// What was on show before a save and reopening.
    std::optional<Values> reopenedFrom_;
    /// Where the editor's pages go when it is opened only to look at them.
    Values* lookedAt_ = nullptr;
    /// The project as saved, read back and calculated, at the latest check.
    std::optional<drelm::test::ReadBack> readBack_;
    /// The file the Save dialog picks next.
    QString nextSaved_;
    /// The project's file as last saved or opened, and whether it was marked modified at the latest check.
    QByteArray baseline_;
    bool wasModified_ = false;
    bool projectMayChange_ = true;
    static std::unique_ptr<QTemporaryDir> readOnlyBase_;
    static std::unique_ptr<drelm::test::ScratchMount> readOnly_;
    /// A folder that can only be read; empty where none can be made.
    static QString readOnlyFolder_;
};

std::unique_ptr<model::TDriveDatabase> ProgramSessionTest::drives_;
std::unique_ptr<QTemporaryDir> ProgramSessionTest::readOnlyBase_;
std::unique_ptr<drelm::test::ScratchMount> ProgramSessionTest::readOnly_;
QString ProgramSessionTest::readOnlyFolder_;

TEST_F(ProgramSessionTest, RandomSessionsShowTheOpenProjectsOwnResults) {
    const int first = drelm::test::SessionSetting("DRELM_SESSION_FIRST_SEED", 1);
    const int count = drelm::test::SessionSetting("DRELM_SESSION_SEEDS", 8);
    const int actions = drelm::test::SessionSetting("DRELM_SESSION_ACTIONS", 40);
    // Every seed runs, so that a long run lists all the failing ones.
    for (int seed = first; seed < first + count; ++seed)
        runSequence(static_cast<unsigned>(seed), actions);
}

} // namespace
} // namespace drelm::app::test
