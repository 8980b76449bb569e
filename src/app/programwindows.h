#pragma once

#include "aboutbox.h"
#include "clg.h"
#include "editor/tfanform.h"
#include "failurehandler.h"
#include "fanformeditor.h"
#include "form1.h"
#include "liminfo.h"
#include "multip.h"
#include "projectinfo.h"
#include "shellcontext.h"

#include <functional>

class QApplication;

namespace drelm::app {

/// The program's name, font, icon and desktop entry, and its windows kept on the screen.
void PrepareApplication(QApplication& application);

/// The program's windows over its state and services, each made once in the order of the program's start,
/// the editor behind the main window and the failure handler.
struct ProgramWindows {
    explicit ProgramWindows(ShellContext& context);

    /// Hands the windows to the main window, with the splash window (none in a tool) and how the update
    /// server's settings are read.
    void wire(QWidget* splash, std::function<update::UpdateServerSettings()> readUpdateServer);

    FailureHandler failures;
    TForm1 form1;
    TAboutBox about;
    editor::TFANFORM fanform;
    FanFormEditor projectEditor;
    TCLG logoWindow;
    TMULTIP setup;
    TProjectInfo projectInfo;
    TLimInfo limits;
};

} // namespace drelm::app
