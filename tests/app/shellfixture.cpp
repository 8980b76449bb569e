/*
 * Provides the shared fixture for the shell tests. Each ShellTest gets fresh program state holding
 * a copy of the shipped drive database, and one context that the main form, setup, about, logo,
 * limits and project info windows share. Test settings are cleared when a test starts and again
 * when it ends. Helpers build projects of numbered 50 hp pumps, write and read them in the test's
 * folder, and round-trip the calculated project through a file. Free functions compare value maps
 * and collect the values shown in a page's controls.
 */
#include "shellfixture.h"

#include "engine/calculation.h"
#include "model/drivedatabase.h"
#include "model/projectfile.h"
#include "model/units.h"
#include "support/tempsettings.h"
#include "support/controlnames.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

using drelm::test::Control;

namespace drelm::app::test {

// Only names in expected are checked, so extra entries in shown are ignored; a missing name
// compares as "(none)", e.g. Width expected "10" but absent gives a line Width: "(none)" instead
// of "10". An empty result means every expected value matched.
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

// Values are keyed by object name, so a later control with the same name overwrites an earlier
// one; only checkable buttons are recorded, as "on" or "off".
void addFieldValues(const QWidget& page, Values& values) {
    for (const QLineEdit* edit : page.findChildren<QLineEdit*>())
        values[edit->objectName()] = edit->text();
    for (const QComboBox* combo : page.findChildren<QComboBox*>())
        values[combo->objectName()] = combo->currentText();
    for (const QPlainTextEdit* edit : page.findChildren<QPlainTextEdit*>())
        values[edit->objectName()] = edit->toPlainText();
    for (const QAbstractButton* box : page.findChildren<QAbstractButton*>())
        if (box->isCheckable())
            values[box->objectName()] = box->isChecked() ? QStringLiteral("on") : QStringLiteral("off");
}

// showing is true only while whileShown runs, so the callback sees the editor as shown; every call
// is counted whether or not a callback is set.
void FakeEditor::showModal() {
    ++shownModal;
    showing = true;
    if (whileShown)
        whileShown();
    showing = false;
}

namespace {

/// The shipped drive database, read once for every test: the program does not start without one.
const model::TDriveDatabase& ShippedDrives() {
    // The static initialiser runs once per test process and each test copies the result; on
    // failure the expectation reports how many messages the load produced.
    static const model::TDriveDatabase drives = [] {
        model::ProgramState loaded;
        model::ResetProgramState(loaded);
        loaded.ProgramDir = QStringLiteral(DRELM_DATA_DIR);
        drelm::test::ScriptedMessageService quiet;
        model::LoadDriveDatabase(loaded, quiet);
        EXPECT_TRUE(loaded.Drives.DriveDatabaseLoaded) << quiet.texts().size();
        return loaded.Drives;
    }();
    return drives;
}

std::unique_ptr<model::ProgramState> freshGlobals() {
    auto globals = std::make_unique<model::ProgramState>();
    model::ResetProgramState(*globals);
    globals->Drives = ShippedDrives();
    return globals;
}

} // namespace

ShellTest::ShellTest()
    : globals(freshGlobals()), context{*globals, session, messages, fileDialogs, update, logo, desktop},
      failures(context), form(context, failures), about(failures), logoWindow(context),
      setup(context, logoWindow), limits(session.settings), projectInfo(context, form) {
    // Clearing here as well as in the destructor keeps one test's stored settings from reaching
    // the next.
    drelm::test::ClearTestSettings();
    failures.setEditor(&editor);
    // Set after the drives were loaded from the data folder, so the rest of the test uses its own
    // folder as the program directory.
    globals->ProgramDir = folder.path();
    form.setWindows({&editor, &setup, &about, &projectInfo, &limits, nullptr, {}});
}

ShellTest::~ShellTest() {
    drelm::test::ClearTestSettings();
}

model::ProjectData ShellTest::pumps(int systems, const QString& projectName) const {
    std::vector<model::TSystemRecord> records(static_cast<std::size_t>(systems));
    // Systems are named from 1, e.g. 3 gives "Pump 1" to "Pump 3"; kW is derived from the 50 hp so
    // the two powers agree.
    for (std::size_t n = 0; n < records.size(); ++n) {
        model::TSystemRecord& system = records[n];
        system.SystemIdentification = QStringLiteral("Pump %1").arg(n + 1);
        system.ApplicationType = pumpType;
        system.PowerHP = 50;
        system.PowerkW = static_cast<float>(model::HpToKw(system.PowerHP));
        system.PowerFactorOrEfficiency = 0.95f;
        system.Quantity = 1;
    }
    model::ProjectData project = drelm::test::ProjectOf(records, supply);
    project.Record.ProjectName = projectName;
    return project;
}

QString ShellTest::writeProject(const QString& name, const model::ProjectData& project) {
    const QString fileName = QDir(folder.path()).filePath(name);
    // A non-zero result from WriteProjectFile fails the test, but the file name is still returned.
    EXPECT_EQ(model::WriteProjectFile(project, fileName), 0) << fileName.toStdString();
    return fileName;
}

std::optional<model::ProjectData> ShellTest::readProject(const QString& fileName) {
    return model::ReadProjectFile(messages, fileName);
}

// Saving and reading back shows the project as a file would hold it; a failed read yields an empty
// ProjectData, which then fails later comparisons.
model::ProjectData ShellTest::asSaved() {
    const QString file = writeProject(QStringLiteral("as saved.DRELMProj"),
                                      engine::AsCalculated(project().data(), session.calculated.results()));
    const std::optional<model::ProjectData> read = readProject(file);
    QFile::remove(file);
    return read.value_or(model::ProjectData{});
}

void ShellTest::makeModifiedProject(int systems, const QString& fileName) {
    // Marked modified after opening, since opening alone leaves the project unmodified.
    project().open(pumps(systems, QStringLiteral("Unsaved work")), fileName);
    project().markModified();
}

void ShellTest::setWritten(const QString& fileName, int secondsAgo) {
    QFile file(fileName);
    // ASSERT in a void helper only ends this helper, not the calling test.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-secondsAgo),
                                 QFileDevice::FileModificationTime));
}

QString ShellTest::panel(const char* name) const {
    return Control<QLabel>(form, name)->text();
}

QAction* ShellTest::action(const char* name) const {
    return Control<QAction>(form, name);
}

QStringList ShellTest::visibleHistory() const {
    QStringList captions;
    // Captions come in order HIS1 to HIS4, skipping hidden entries.
    for (const char* name : {"HIS1", "HIS2", "HIS3", "HIS4"})
        if (action(name)->isVisible())
            captions << action(name)->text();
    return captions;
}

void ShellTest::setOptions(const std::function<void(model::TProgramOptions&)>& change) {
    model::TProgramOptions changed = options();
    change(changed);
    session.settings.setOptions(changed);
}

void ShellTest::clickSetupTab(int page) const {
    QTabBar* tabs = Control<QTabWidget>(setup, "PageControl1")->tabBar();
    // Clicks the tab's centre so the change goes through the tab bar's mouse handling.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(page).center());
}

editor::EditorContext ShellTest::editorContext() {
    return {*globals, session.project, session.settings, session.calculated, messages, form};
}

QString PictureFolder() {
    const QString folder = QStringLiteral(DRELM_PICTURE_FOLDER);
    // Creates the folder if missing, so saving pictures into it can succeed.
    QDir().mkpath(folder);
    return folder;
}

} // namespace drelm::app::test
