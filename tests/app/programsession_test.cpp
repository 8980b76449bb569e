// Random sessions on the whole program: the main window, the editor behind it, Program Setup, Project
// Information and the limits window, driven as a user does with mouse and keys, over project files of every
// kind opened in every way (the Open dialog, the recent files, a second start handing its file over, the
// command line). After every action every result on show (step 5 and the step-4 overview, Project
// Information, the value marks of the charts) equals a recalculation of the open project by the engine alone,
// from the project as the program would save it; a project just opened is its file's; and a save and
// reopening changes no value on show. The editor's own actions and promises are those of its own sessions
// (tests/editor/editorsession.h). A failing seed prints the actions that lead to the fault.
//
// CI runs a fixed set of seeds. A longer run:
//   DRELM_SESSION_SEEDS=1000 build/test/bin/drelm_app_tests --gtest_filter='ProgramSessionTest.*'
// (DRELM_SESSION_FIRST_SEED picks the first seed, DRELM_SESSION_ACTIONS the actions per sequence).

#include "../editor/editorsession.h"
#include "../engine/fakeeditor.h"
#include "app/fanformeditor.h"
#include "app/singleinstance.h"
#include "editor/spectrumchart.h"
#include "editor/spectrumcharts.h"
#include "editor/systemlist.h"
#include "editor/systemsoverview.h"
#include "engine/calculation.h"
#include "engine/recalculate.h"
#include "engine/singlesystem.h"
#include "model/drivedatabase.h"
#include "model/units.h"
#include "reports/chartpicture.h"
#include "shellfixture.h"
#include "support/randomproject.h"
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

/// Keeps the notes of a project file read outside the program.
struct NotesHost final : model::ProjectReaderHost {
    void setNotes(const QString& text) override { notes = text; }
    void showPowerUnit(bool) override {}
    void storePowerUnit(bool) override {}
    QString notes;
};

/// A project file as read by the reader alone, outside the program; null when it cannot be read.
std::unique_ptr<model::ProgramState> readAlone(const QString& fileName, QString* notes = nullptr) {
    auto read = std::make_unique<model::ProgramState>();
    model::ResetProgramState(*read);
    drelm::test::ScriptedMessageService messages;
    model::DefineParameterLists(read->Parameters, messages);
    NotesHost host;
    if (!model::LoadProjectFile(*read, host, messages, fileName, model::ProjectLoadMode))
        return nullptr;
    if (notes != nullptr)
        *notes = host.notes;
    return read;
}

/// The editor's fields as a project's values show in them (its parameters' decimals).
model::TProjectEditorFields fieldsOf(const model::TProjectRecord& project) {
    const auto fixed = [](int decimals, float value) { return model::FloatToFixed(decimals, value); };
    return {project.TransformerSpecMode,          fixed(0, project.UtilityKva),   fixed(0, project.UtilityVoltage),
            fixed(2, project.UtilityImpedance),   fixed(0, project.UtilityIsc),   fixed(0, project.UserKva),
            fixed(0, project.UserVoltage),        fixed(2, project.UserImpedance), fixed(0, project.UserIsc),
            fixed(0, project.SourceFrequency),    fixed(1, project.ExistingVthd), fixed(1, project.ExistingIthd),
            fixed(0, project.ExistingIrms),       QString()};
}

/// Every value of a project that the program shows, as text, by a name that says where it is from.
Values projectValues(const model::ProgramState& project, const QString& notes) {
    const model::TProjectRecord& p = project.ProjectEdit;
    Values values{{u"ProjectName"_s, p.ProjectName}, {u"Contact"_s, p.Contact},   {u"Company"_s, p.Company},
                  {u"Title"_s, p.Title},             {u"Address"_s, p.Address},   {u"City"_s, p.City},
                  {u"State"_s, p.State},             {u"Zip"_s, p.Zip},           {u"Country"_s, p.Country},
                  {u"AreaCode"_s, p.AreaCode},       {u"Telephone"_s, p.Telephone}, {u"Fax"_s, p.Fax},
                  {u"Email"_s, p.Email},             {u"UtilityName"_s, p.UtilityName}, {u"Notes"_s, notes},
                  {u"MetricUnits"_s, project.MetricUnits ? u"kW"_s : u"HP"_s},
                  {u"SystemCount"_s, QString::number(project.SystemCount)}};
    const model::TProjectEditorFields fields = fieldsOf(p);
    const std::array<std::pair<const char*, QString>, 13> numbers{{{"KVA_ISC", QString::number(fields.KVA_ISC)},
                                                                    {"A101", fields.A101}, {"A102", fields.A102},
                                                                    {"A103", fields.A103}, {"A104", fields.A104},
                                                                    {"A105", fields.A105}, {"A106D", fields.A106D},
                                                                    {"A107", fields.A107}, {"A108", fields.A108},
                                                                    {"A111D", fields.A111D}, {"A114", fields.A114},
                                                                    {"A115", fields.A115}, {"A116", fields.A116}}};
    for (const auto& [name, text] : numbers)
        values[QLatin1String(name)] = text;
    for (int n = 1; n <= project.SystemCount; ++n) {
        const model::TSystemRecord& system = project.SystemRecords[n];
        values[u"System %1"_s.arg(n)] =
            u"%1 | type %2 | %3 HP | %4 kW | efficiency %5 | %6 x"_s.arg(system.SystemIdentification.text())
                .arg(system.ApplicationType)
                .arg(model::RoundTripFixed(0, system.PowerHP), model::RoundTripFixed(0, system.PowerkW),
                     model::RoundTripFixed(0, system.PowerFactorOrEfficiency))
                .arg(system.Quantity);
    }
    return values;
}

/// What a recalculation of a project by the engine alone shows: every label it writes and the project's
/// spectra.
struct Recalculation {
    drelm::test::FakeEditor editor;
    /// The system on show, in the file's numbering; 0 for none.
    int currentSystem = 0;
    /// The harmonics of every system are known, so that the project's verdicts can be given.
    bool verdictsKnown = true;
    std::unique_ptr<engine::HarmCalc> calc = std::make_unique<engine::HarmCalc>();
    std::vector<QString> messages;
};

/// The labels that show the system on show rather than the project: those the calculation of one system
/// writes.
const std::set<QString>& SystemLabels() {
    static const std::set<QString> labels = [] {
        model::ProgramState project;
        model::ResetProgramState(project);
        project.SystemCount = 1;
        project.SystemRecords[1].PowerHP = 10;
        project.SystemRecords[1].PowerkW = 7.46f;
        project.SystemRecords[1].PowerFactorOrEfficiency = 0.9f;
        project.SystemRecords[1].Quantity = 1;
        engine::HarmCalc calc;
        drelm::test::FakeEditor editor;
        for (const char* name : {"A101", "A102", "A103", "A104", "A105", "A106D", "A107", "A108", "A111D"})
            editor[QLatin1String(name)].text = u"100"_s;
        drelm::test::ScriptedMessageService messages;
        engine::EngineContext context{project, calc, editor, editor, messages};
        engine::Calculate_Single_System(context, 1);
        return std::set<QString>(editor.textsWritten().begin(), editor.textsWritten().end());
    }();
    return labels;
}

/// The program as it runs, each window made once in the order of the program's start, with scripted
/// dialogs, a desktop and update service that only record, and a settings file of the test's own.
struct Program {
    explicit Program(const model::TDriveDatabase& drives) {
        model::ResetProgramState(*globals);
        globals->Drives = drives;
        globals->ProgramDir = QStringLiteral(DRELM_DATA_DIR);
        failures.setEditor(&projectEditor);
        fanform.Beep = [] {};
        form.setWindows({&projectEditor, &setup, &about, &projectInfo, &limits, nullptr, {}});
    }

    std::unique_ptr<model::ProgramState> globals = std::make_unique<model::ProgramState>();
    std::unique_ptr<engine::HarmCalc> calc = std::make_unique<engine::HarmCalc>();
    drelm::test::ScriptedMessageService messages;
    drelm::test::ScriptedFileDialogs fileDialogs;
    FakeUpdateService update;
    TLogoState logo;
    drelm::test::ScriptedDesktop desktop;
    ShellContext context{*globals, *calc, messages, fileDialogs, update, logo, desktop};
    FailureHandler failures{context};
    TForm1 form{context, failures};
    TAboutBox about{failures, &form};
    editor::TFANFORM fanform{*globals, *calc, messages, form, &form};
    FanFormEditor projectEditor{fanform};
    TCLG logoWindow{context, &form};
    TMULTIP setup{context, logoWindow, &form};
    TProjectInfo projectInfo{*globals, projectEditor, form, &form};
    TLimInfo limits{*calc, &form};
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
    }
    static void TearDownTestSuite() { drives_.reset(); }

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
        expectedLimits_.reset();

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
    /// single-byte world and of others; some are in the recent-file list from an earlier run.
    void writeProjectFiles() {
        files_.clear();
        const int count = 3 + static_cast<int>(pickEarly(3));
        for (int n = 1; n <= count; ++n)
            files_.push_back(writeProjectFile(n));
        const shell::TReg settings;
        const std::array<shell::TOptionKey, 4> history{shell::options::History1, shell::options::History2,
                                                       shell::options::History3, shell::options::History4};
        for (const shell::TOptionKey& key : history)
            if (pickEarly(2) == 0)
                settings.WriteString(key, files_[pickEarly(files_.size())]);
    }

    QString writeProjectFile(int n) {
        const QString fileName = QDir(folder_->path()).filePath(u"Project %1.DRELMProj"_s.arg(n));
        const QString description = drelm::test::WriteRandomProjectFile(random_, fileName, n);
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
        expectedLimits_ = currentLimits();
        tick();
    }

    /// A tick of the main window's hand-over poll, which the test runs itself so that a sequence goes the
    /// same way every time.
    void tick() { program_->form.MultiFileTimerTimer(); }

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
            {1, &ProgramSessionTest::limitsWindow},   {3, &ProgramSessionTest::saveAndReopen}};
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
        QAction* action = form.findChild<QAction*>(QLatin1String(name));
        ASSERT_NE(action, nullptr) << name;
        auto* toolBar = form.findChild<QToolBar*>(u"ToolBar"_s);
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
        QTest::mouseClick(program_->form.findChild<QWidget*>(QLatin1String(name)), Qt::LeftButton);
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
            if (QAction* item = program_->form.findChild<QAction*>(QLatin1String(name)); item->isVisible())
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
    }

    void activeProject() {
        switch (pick(4)) {
        case 0:
            return clickHotSpot("HotSpot3", u"Active Project"_s);
        case 1:
            note(u"click the status panel \"%1\""_s.arg(program_->form.findChild<QLabel*>(u"StatusPanel3"_s)->text()));
            return QTest::mouseClick(program_->form.findChild<QWidget*>(u"StatusPanel3"_s), Qt::LeftButton);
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
        const model::ProgramState& globals = *program_->globals;
        if (!globals.ProjectActive || globals.SystemCount == 0)
            return;
        note(u"look, save, then open the file again:"_s);
        const Values before = lookIntoTheEditor();
        saveProject();
        if (globals.ProjectModified || globals.ProjectFileName.isEmpty())
            return;
        const QString file = globals.ProjectFileName;
        reopenedFrom_ = before;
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
        const std::optional<std::array<float, 3>> before = currentLimits();
        std::array<QString, 3> expectedFields;
        for (std::size_t i = 0; i < LimitFields.size(); ++i)
            expectedFields[i] = setup.findChild<QLineEdit*>(QLatin1String(LimitFields[i]))->text();
        const int changes = 1 + static_cast<int>(pick(5));
        for (int n = 0; n < changes && !failed(); ++n) {
            switch (pick(5)) {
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
            default:
                setupCheck();
            }
        }
        switch (pick(4)) {
        case 0:
            note(u"  Cancel"_s);
            closeWith(&setup, u"cancel_button"_s);
            EXPECT_EQ(currentLimits(), before) << "the voltage limits after Cancel";
            return;
        case 1:
            note(u"  close box"_s);
            setup.windowHandle()->close();
            EXPECT_EQ(currentLimits(), before) << "the voltage limits after closing";
            return;
        default:
            note(u"  Ok"_s);
            closeWith(&setup, u"SelectBtn"_s);
        }
        for (std::size_t i = 0; i < LimitFields.size(); ++i) {
            const float expected = expectedFields[i].toFloat();
            EXPECT_EQ(model::FloatToFixed(1, (*currentLimits())[i]).toStdString(), model::FloatToFixed(1, expected).toStdString())
                << LimitFields[i] << " after Ok";
        }
        expectedLimits_ = currentLimits();
    }

    std::optional<std::array<float, 3>> currentLimits() const {
        const engine::HarmCalc& calc = *program_->calc;
        return std::array<float, 3>{calc.Limits.Special, calc.Limits.General, calc.Limits.Dedicated};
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
        const std::vector<const char*> boxes{"L2", "L3", "L4", "L5", "L7", "KW", "HP"};
        auto* box = setup.findChild<QAbstractButton*>(QLatin1String(anyOf(boxes)));
        showSetupPageOf(box);
        note(u"  click %1%2"_s.arg(box->objectName(), box->isEnabled() ? QString() : u" (greyed)"_s));
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    }

    /// Project Information: its names are the project's, its results those of a recalculation.
    void readProjectInformation() {
        TProjectInfo& info = program_->projectInfo;
        note(u"Project Information"_s);
        Values shown;
        for (const QLabel* label : info.findChildren<QLabel*>())
            if (label->objectName().startsWith(u"FIELD"_s) || label->objectName().contains(u"_PCT_PCC"_s) ||
                label->objectName().startsWith(u"lblStep5"_s))
                shown[label->objectName()] = label->text();
        const std::optional<Recalculation> reference = recalculation();
        if (reference) {
            const Values expected = expectedProjectInformation(*reference);
            EXPECT_EQ(differences(shown, expected), "") << "Project Information";
        }
        closeWith(&info, pick(2) ? u"CloseButton"_s : u"Escape"_s);
    }

    Values expectedProjectInformation(const Recalculation& reference) {
        const auto orDefault = [](const QString& text, const QString& fallback) { return text.isEmpty() ? fallback : text; };
        const model::TProjectRecord& project = projectNow_->ProjectEdit;
        Values expected{{u"FIELD01"_s, orDefault(project.ProjectName, u"<No Name>"_s)},
                        {u"FIELD02"_s, orDefault(project.Contact, u"<Not Defined>"_s)},
                        {u"FIELD03"_s, orDefault(project.Title, u"<Not Defined>"_s)},
                        {u"FIELD04"_s, orDefault(project.Company, u"<Not Defined>"_s)}};
        const bool results = projectNow_->SystemCount > 0;
        for (int pcc = 1; pcc <= 3; ++pcc) {
            const auto value = [&](const char* quantity) {
                const QString name = u"lblStep5%1Pcc%2Value"_s.arg(QLatin1String(quantity)).arg(pcc);
                return results ? reference.editor.text(QLatin1String(name.toLatin1())) : u"0.0"_s;
            };
            expected[u"VTHD_PCT_PCC%1"_s.arg(pcc)] = value("VThd");
            expected[u"ITHD_PCT_PCC%1"_s.arg(pcc)] = value("ITdd");
            for (const char* verdict : {"Special", "General", "Dedicated", "Iec"}) {
                const QString name = u"lblStep5%1Pcc%2Value"_s.arg(QLatin1String(verdict)).arg(pcc);
                expected[name] = results && reference.verdictsKnown
                                     ? reference.editor.text(QLatin1String(name.toLatin1()))
                                     : u"N/A"_s;
            }
        }
        return expected;
    }

    /// The limits window shows the voltage limits last confirmed in Program Setup.
    void readLimits() {
        TLimInfo& limits = program_->limits;
        note(u"Limits"_s);
        const std::array<const char*, 3> labels{"Special_Limit", "General_Limit", "Dedicated_Limit"};
        for (std::size_t i = 0; i < labels.size() && expectedLimits_; ++i)
            EXPECT_EQ(limits.findChild<QLabel*>(QLatin1String(labels[i]))->text(),
                      model::FloatToFixed(1, (*expectedLimits_)[i]) + u" %"_s);
        closeWith(&limits, pick(2) ? u"CloseButton"_s : u"Escape"_s);
    }

    // ----------------------------------------------------------------------------------------------------
    // The promises.

    void expectOpened(const QString& file) { opened_ = file; }

    /// The project as the program would save it now, read back by the reader alone; the file it was written
    /// to stays for a recalculation.
    std::unique_ptr<model::ProgramState> savedNow(QByteArray* bytes = nullptr, QString* notes = nullptr) {
        Program& p = *program_;
        const QString file = QDir(folder_->path()).filePath(u"now.DRELMProj"_s);
        p.projectEditor.Update_Record_Project();
        const bool modified = p.globals->ProjectModified;
        drelm::test::ScriptedMessageService messages;
        EXPECT_TRUE(model::SaveProjectFile(*p.globals, p.projectEditor.projectFields(),
                                           [&p] { p.projectEditor.BuildSystemOrder(); }, messages, file));
        p.globals->ProjectModified = modified;
        if (bytes != nullptr) {
            QFile read(file);
            EXPECT_TRUE(read.open(QIODevice::ReadOnly));
            *bytes = read.readAll();
        }
        return readAlone(file, notes);
    }

    void check() {
        Program& p = *program_;
        for (const auto& message : p.messages.messages())
            for (const char* failure : {"EXCEPTION ERROR", "Calculation Error"})
                ASSERT_FALSE(message.text.contains(QLatin1String(failure))) << message.text.toStdString();
        ASSERT_EQ(p.messages.endProgramCalls(), 0);
        p.messages.clear();
        if (!opened_.isEmpty() && p.globals->ProjectFileName == opened_)
            session_->projectOpened();
        session_->check();
        if (failed() || !p.globals->ProjectActive)
            return;
        QByteArray bytes;
        QString notes;
        projectNow_ = savedNow(&bytes, &notes);
        ASSERT_NE(projectNow_, nullptr) << "the project as the program saves it cannot be read back";
        checkOpened(notes);
        checkModifiedMark(bytes);
        // A number typed into a field counts once the field is left.
        if (!session_->holdsUnacceptedInput())
            checkResults();
        checkReopened();
    }

    /// A project just opened, however, is its file's: the file's texts, supply, systems and notes, and the
    /// file's pre-existing load only when the file's project type takes it.
    void checkOpened(const QString& notes) {
        const QString file = std::exchange(opened_, QString());
        // An opening that did not happen (cancelled, say) leaves the project as it was.
        if (file.isEmpty() || program_->globals->ProjectFileName != file || program_->globals->ProjectModified)
            return;
        QString fileNotes;
        std::unique_ptr<model::ProgramState> expected = readAlone(file, &fileNotes);
        ASSERT_NE(expected, nullptr);
        model::TProjectRecord& record = expected->ProjectEdit;
        if (record.ProjectType != 1) {
            model::TProjectRecord defaults;
            model::ClearProjectEdit(defaults);
            record.ExistingVthd = defaults.ExistingVthd;
            record.ExistingIthd = defaults.ExistingIthd;
            record.ExistingIrms = defaults.ExistingIrms;
        }
        // The systems tree files them by kind, and the program saves them in its order.
        std::stable_sort(expected->SystemRecords.begin(), expected->SystemRecords.begin() + expected->SystemCount,
                         [](const model::TSystemRecord& a, const model::TSystemRecord& b) {
                             return editor::GetSystemCategory(a.ApplicationType) < editor::GetSystemCategory(b.ApplicationType);
                         });
        EXPECT_EQ(differences(projectValues(*projectNow_, notes), projectValues(*expected, fileNotes)), "")
            << "the project opened from " << file.toStdString();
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
        const bool modified = program_->globals->ProjectModified;
        if (std::exchange(projectMayChange_, false) || baseline_.isEmpty() || (wasModified_ && !modified)) {
            baseline_ = bytes;
        } else if (!modified) {
            EXPECT_TRUE(bytes == baseline_)
                << "changed without the modified mark: " << drelm::test::FirstDifference(bytes, baseline_);
        }
        wasModified_ = modified;
    }

    /// The engine alone on the project as the program would save it, with the program's options and
    /// limits and the system on show.
    std::optional<Recalculation> recalculation() {
        Program& p = *program_;
        if (!p.globals->ProjectActive || !projectNow_)
            return std::nullopt;
        auto project = std::make_unique<model::ProgramState>(*projectNow_);
        project->Drives = p.globals->Drives;
        project->Options = p.globals->Options;
        project->Separators = p.globals->Separators;
        project->ProjectType = 1;
        project->CurrentSystem = 0;
        for (int n = 1; n <= project->SystemCount; ++n)
            if (p.globals->ReportSystemList[n] == p.globals->CurrentSystem)
                project->CurrentSystem = n;
        std::optional<Recalculation> result(std::in_place);
        result->currentSystem = project->CurrentSystem;
        result->calc->Limits.Special = p.calc->Limits.Special;
        result->calc->Limits.General = p.calc->Limits.General;
        result->calc->Limits.Dedicated = p.calc->Limits.Dedicated;
        drelm::test::FakeEditor& editor = result->editor;
        const model::TProjectEditorFields fields = fieldsOf(project->ProjectEdit);
        const std::array<std::pair<const char*, QString>, 12> texts{{{"A101", fields.A101}, {"A102", fields.A102},
                                                                      {"A103", fields.A103}, {"A104", fields.A104},
                                                                      {"A105", fields.A105}, {"A106D", fields.A106D},
                                                                      {"A107", fields.A107}, {"A108", fields.A108},
                                                                      {"A111D", fields.A111D}, {"A114", fields.A114},
                                                                      {"A115", fields.A115}, {"A116", fields.A116}}};
        // The editor's fields and the parameter values behind them, which the calculation reads both.
        for (const auto& [name, text] : texts) {
            editor[QLatin1String(name)].text = text;
            const int list = QString::fromLatin1(name).mid(2, 2).toInt();
            project->Parameters.ParameterTable[list].Value = text.toFloat();
        }
        editor[u"KVA_ISC"_s].comboIndex = fields.KVA_ISC;
        editor.forgetTextsWritten();
        drelm::test::ScriptedMessageService messages;
        engine::EngineContext context{*project, *result->calc, editor, editor, messages};
        engine::RecalculateProject(context);
        result->messages = messages.texts();
        for (int n = 1; n <= model::MaxSystems; ++n)
            project->ReportSystemList[n] = n <= project->SystemCount ? n : 0;
        engine::DriveIndex index;
        result->verdictsKnown =
            engine::CalculateProject(model::EditorProjectData(*project, fields),
                                     {project->Drives.DriveTable, index}, result->calc->Limits)
                .VerdictsKnown;
        return result;
    }

    /// Every result on show equals the recalculation: the labels the engine writes (those of the system on
    /// show only while one is), and the value marks of the project's charts in their format. While the editor
    /// is closed its labels are what Project Information and the report show.
    void checkResults() {
        const std::optional<Recalculation> reference = recalculation();
        ASSERT_TRUE(reference);
        ASSERT_EQ(reference->messages, std::vector<QString>{}) << "the recalculation failed";
        const editor::TFANFORM& fanform = program_->fanform;
        Values shown;
        Values expected;
        // Without a system on show the labels of one show the last calculated, which is no result; with the
        // editor closed, only the project's results are on show (in Project Information and the report).
        const bool systemOnShow = reference->currentSystem != 0 && fanform.isVisible();
        for (const QString& name : reference->editor.textsWritten()) {
            if (!systemOnShow && SystemLabels().contains(name))
                continue;
            const auto* label = fanform.findChild<QLabel*>(name);
            if (label == nullptr || (fanform.isVisible() && !label->isVisible()))
                continue;
            shown[name] = label->text();
            expected[name] = reference->editor.text(QLatin1String(name.toLatin1()));
        }
        const model::TProgramOptions& options = program_->globals->Options;
        for (std::size_t i = 0; i < ProjectCharts.size(); ++i) {
            const auto* chart = fanform.findChild<editor::SpectrumChart*>(QLatin1String(ProjectCharts[i]));
            const int pcc = i < 2 ? 1 : 2;
            const bool voltage = i % 2 == 1;
            const engine::TSpectraSlot& slot = reference->calc->SystemSpectra.Project;
            const model::THarmonicSpectrum& values =
                options.GraphsInAmpsVolts ? (voltage ? slot.VoltageVolts[pcc] : slot.CurrentAmps[pcc])
                                          : (voltage ? slot.VoltagePercent[pcc] : slot.CurrentPercent[pcc]);
            for (int h = 1; h <= model::HarmonicCount; ++h) {
                const QString name = u"%1 order %2"_s.arg(QLatin1String(ProjectCharts[i])).arg(h);
                shown[name] = chart->markText(h);
                expected[name] =
                    reports::FormatWithMask(chart->valueFormat(), values[h], program_->globals->Separators);
            }
            if (chart->marksVisible()) {
                const int resolution = pcc == 1 ? options.Pcc1Resolution : options.Pcc2Resolution;
                shown[u"%1 format"_s.arg(QLatin1String(ProjectCharts[i]))] = chart->valueFormat();
                expected[u"%1 format"_s.arg(QLatin1String(ProjectCharts[i]))] =
                    reports::ValueFormatForResolution(resolution);
            }
        }
        EXPECT_EQ(differences(shown, expected), "") << "the results on show differ from a recalculation";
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
    /// The project as the program would save it, at the latest check.
    std::unique_ptr<model::ProgramState> projectNow_;
    /// The project's file as last saved or opened, and whether it was marked modified at the latest check.
    QByteArray baseline_;
    bool wasModified_ = false;
    bool projectMayChange_ = true;
    std::optional<std::array<float, 3>> expectedLimits_;
};

std::unique_ptr<model::TDriveDatabase> ProgramSessionTest::drives_;

TEST_F(ProgramSessionTest, RandomSessionsShowTheOpenProjectsOwnResults) {
    const int first = drelm::test::SessionSetting("DRELM_SESSION_FIRST_SEED", 1);
    const int count = drelm::test::SessionSetting("DRELM_SESSION_SEEDS", 12);
    const int actions = drelm::test::SessionSetting("DRELM_SESSION_ACTIONS", 40);
    // Every seed runs, so that a long run lists all the failing ones.
    for (int seed = first; seed < first + count; ++seed)
        runSequence(static_cast<unsigned>(seed), actions);
}

} // namespace
} // namespace drelm::app::test
