/*
 * A single-instance lock decides whether this process starts or hands its command-line file to the
 * instance already running. A starting process finishes any interrupted update, builds the shared
 * state, loads the drive database, shows the splash and the main window, and runs the event loop.
 * After the loop, the lock is released before a pending update restart.
 */
#include "program.h"

#include "loading.h"
#include "model/drivedatabase.h"
#include "programwindows.h"
#include "sessionend.h"
#include "shell/qtmessageservice.h"
#include "shell/update/tupdateavailabledialog.h"
#include "shell/update/updatesettings.h"
#include "singleinstance.h"

#include <QFileInfo>
#include <QDebug>
#include <memory>
#include <QPointer>

namespace drelm::app {

namespace {

/// Everything the program keeps for its whole run, in the order it is built.
struct ProgramState {
    // Members are built in declaration order and later ones take references to earlier ones, so
    // this order must be kept; destruction runs in reverse.
    std::unique_ptr<model::ProgramState> globals = std::make_unique<model::ProgramState>();
    shell::QtMessageService messages;
    editor::ProjectSession session{*globals, messages};
    shell::QtFileDialogService fileDialogs;
    std::unique_ptr<update::TUpdateAvailableDialog> update = update::CreateUpdateWizard(messages);
    TLogoState logo;
    shell::XdgDesktopService desktop;
    ShellContext context{*globals, session, messages, fileDialogs, *update, logo, desktop};
};

void computeStartFile(model::ProgramState& globals, const QStringList& arguments) {
    globals.StartFileName = CommandLineFileName(arguments);
    // A named file that does not exist is remembered but not opened at start.
    globals.OpenStartFile = !globals.StartFileName.isEmpty() && QFileInfo::exists(globals.StartFileName);
}

/// Told on the terminal and in a message box: a start from the desktop's menu has no terminal.
void ReportStartFailure(const QString& reason) {
    const QString text = QStringLiteral("Tamarel Pelmox Quelvane cannot start.\r") + reason;
    // The text separates lines with '\r'; the terminal copy turns them into newlines.
    qCritical().noquote() << QString(text).replace(u'\r', u'\n');
    shell::QtMessageService().error(text);
}

} // namespace

int RunProgram(int argc, char* argv[]) {
    DrelmApplication application(argc, argv);
    PrepareApplication(application);

    SingleInstance instance;
    switch (instance.tryLock()) {
    case InstanceLock::Taken:
        break;
    case InstanceLock::HeldByAnotherInstance:
        // The file name, absolute or empty, is handed over, and this process ends with 0.
        WriteHandOverRequest(CommandLineFileName(QApplication::arguments()));
        return 0;
    case InstanceLock::Failed:
        ReportStartFailure(instance.failure());
        return 1;
    }

    update::FinishInterruptedUpdate(QCoreApplication::applicationDirPath(), update::DefaultStagingFolder());
    ProgramState state;
    model::ResetProgramState(*state.globals);
    model::LoadDriveDatabase(*state.globals, state.messages);

    // The QPointer becomes null if the splash is deleted elsewhere, so the delete after the loop
    // is harmless either way.
    QPointer<TLOADING> splash = new TLOADING;
    computeStartFile(*state.globals, QApplication::arguments());
    splash->show();
    splash->repaint();

    ProgramWindows windows(state.context);
    const SessionEnd sessionEnd(windows.failures);
    update::TUpdateAvailableDialog& updateWizard = *state.update;
    TForm1& form1 = windows.form1;
    // The update wizard can end the program by closing the main window.
    updateWizard.SetProgramExitRequest([&form1] { form1.close(); });
    windows.wire(splash.data(), [] { return update::ReadUpdateServerSettings(shell::TReg()); });
    form1.show();
    const int exitCode = QApplication::exec();
    delete splash.data();
    // An update waiting for the restart starts the new program, which must find no running instance.
    instance.unlock();
    updateWizard.FinishPendingRestart();
    return exitCode;
}

} // namespace drelm::app
