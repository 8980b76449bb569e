/*
 * Sets the application's name, font, icon and desktop entry, and builds the program's windows over
 * one shell context, with the main window as their parent. wire then hands every window to the
 * main window, so it can only run once all of them exist.
 */
#include "programwindows.h"

#include "shell/screenfit.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <utility>

namespace drelm::app {

void PrepareApplication(QApplication& application) {
    QApplication::setApplicationDisplayName(QLatin1String(ProgramTitle));
    QApplication::setFont(QFont(QStringLiteral("Liberation Sans"), 9));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/shell/drelm.svg")));
    QGuiApplication::setDesktopFileName(QStringLiteral("drelm"));
    shell::KeepWindowsOnScreen(application);
}

// Members are built in declaration order, each after the ones it takes: the main window needs the
// failure handler, the wizard form needs the main window, the editor needs the form, and setup
// needs the logo window. The failure handler is made first, so it only gets the editor once the
// editor exists.
ProgramWindows::ProgramWindows(ShellContext& context)
    : failures(context), form1(context, failures), about(failures, &form1),
      fanform({context.globals, context.session.project, context.session.settings, context.session.calculated,
               context.messages, form1},
              &form1),
      projectEditor(fanform), logoWindow(context, &form1), setup(context, logoWindow, &form1),
      projectInfo(context, form1, &form1), limits(context.session.settings, &form1) {
    failures.setEditor(&projectEditor);
}

void ProgramWindows::wire(QWidget* splash, std::function<update::UpdateServerSettings()> readUpdateServer) {
    form1.setWindows(
        {&projectEditor, &setup, &about, &projectInfo, &limits, splash, std::move(readUpdateServer)});
}

} // namespace drelm::app
