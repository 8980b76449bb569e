#include "shellfixture.h"

#include "support/tempsettings.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace drelm::app::test {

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

void FakeEditor::showModal() {
    ++shownModal;
    showing = true;
    if (whileShown)
        whileShown();
    showing = false;
}

void FakeEditor::Transfer_Record_To_Project() {
    controlsFake[QStringLiteral("ProjectName")].text = globals_.ProjectEdit.ProjectName;
}

void FakeEditor::BuildSystemOrder() {
    for (int n = 1; n <= model::MaxSystems; ++n)
        globals_.ReportSystemList[n] = n <= globals_.SystemCount ? n : 0;
}

namespace {

std::unique_ptr<model::ProjectGlobals> freshGlobals() {
    auto globals = std::make_unique<model::ProjectGlobals>();
    model::ResetProjectGlobals(*globals);
    globals->Drives.DriveDatabaseLoaded = true;
    return globals;
}

} // namespace

ShellTest::ShellTest()
    : globals(freshGlobals()), context{*globals, *calc, messages, fileDialogs, update, logo, desktop}, editor(*globals),
      failures(context), form(context, failures), about(failures), logoWindow(context), setup(context, logoWindow),
      limits(*calc), projectInfo(*globals, editor, form) {
    drelm::test::ClearTestSettings();
    failures.setEditor(&editor);
    globals->ProgramDir = folder.path();
    form.setWindows({&editor, &setup, &about, &projectInfo, &limits, nullptr, {}});
}

ShellTest::~ShellTest() {
    drelm::test::ClearTestSettings();
}

std::unique_ptr<model::ProjectGlobals> ShellTest::readProject(const QString& fileName) {
    return ReadProjectFile(fileName, messages);
}

std::unique_ptr<model::ProjectGlobals> ReadProjectFile(const QString& fileName, model::MessageService& messages) {
    auto read = std::make_unique<model::ProjectGlobals>();
    model::ResetProjectGlobals(*read);
    model::DefineParameterLists(read->Parameters, messages);
    struct : model::ProjectReaderHost {
        void setNotes(const QString&) override {}
        void showPowerUnit(bool) override {}
        void storePowerUnit(bool) override {}
    } host;
    if (!model::LoadProjectFile(*read, host, messages, fileName, model::ProjectLoadMode))
        return nullptr;
    return read;
}

QString ShellTest::writeProject(const QString& name, int systems, const QString& projectName) {
    model::ProjectGlobals scratch;
    model::ResetProjectGlobals(scratch);
    model::DefineParameterLists(scratch.Parameters, messages);
    scratch.ProjectType = 1;
    scratch.ProjectRecord.ProjectName = projectName;
    scratch.SystemCount = systems;
    for (int n = 1; n <= systems; ++n) {
        model::TSystemRecord& system = scratch.SystemRecords[n];
        system.SystemIdentification = QStringLiteral("Pump %1").arg(n);
        system.ApplicationType = 1;
        system.PowerHP = 50;
        system.PowerFactorOrEfficiency = 0.95f;
        system.Quantity = 1;
        system.Spectrum = systemSpectrum;
    }
    const QString fileName = QDir(folder.path()).filePath(name);
    const bool saved = model::SaveProjectFile(
        scratch, editor.fields,
        [&scratch] {
            for (int n = 1; n <= model::MaxSystems; ++n)
                scratch.ReportSystemList[n] = n <= scratch.SystemCount ? n : 0;
        },
        messages, fileName);
    EXPECT_TRUE(saved) << fileName.toStdString();
    messages.clear();
    return fileName;
}

void ShellTest::makeModifiedProject(int systems) {
    globals->ProjectActive = true;
    globals->ProjectModified = true;
    globals->ProjectType = 1;
    globals->SystemCount = systems;
    for (int n = 1; n <= systems; ++n) {
        globals->SystemRecords[n].ApplicationType = 1;
        globals->SystemRecords[n].PowerHP = 40;
        globals->SystemRecords[n].PowerFactorOrEfficiency = 0.95f;
        globals->SystemRecords[n].Quantity = 1;
    }
    editor.controlsFake[QStringLiteral("ProjectName")].text = QStringLiteral("Unsaved work");
}

void ShellTest::setWritten(const QString& fileName, int secondsAgo) {
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-secondsAgo),
                                 QFileDevice::FileModificationTime));
}

QString ShellTest::panel(const char* name) const {
    return form.findChild<QLabel*>(QLatin1String(name))->text();
}

QAction* ShellTest::action(const char* name) const {
    return form.findChild<QAction*>(QLatin1String(name));
}

QStringList ShellTest::visibleHistory() const {
    QStringList captions;
    for (const char* name : {"HIS1", "HIS2", "HIS3", "HIS4"})
        if (action(name)->isVisible())
            captions << action(name)->text();
    return captions;
}

QString PictureFolder() {
    const QString folder = QStringLiteral(DRELM_PICTURE_FOLDER);
    QDir().mkpath(folder);
    return folder;
}

} // namespace drelm::app::test
