#pragma once

#include "editor/projectsession.h"
#include "model/messageservice.h"
#include "model/programstate.h"
#include "shell/desktopservice.h"
#include "shell/filedialogservice.h"
#include "shell/updateservice.h"

#include <QString>

namespace drelm::app {

/// The company logo of the report, shared by the logo window, Program Setup and the report.
struct TLogoState {
    QString LogoFileName;
    /// LogoFileName as it was when the logo window opened.
    QString SavedLogoFileName;
    /// The logo window's preview holds a picture.
    bool LogoLoaded = false;
    /// The logo window was closed with Ok while a picture was loaded.
    bool LogoAccepted = false;
};

/// What every shell window works with: the program's state and the services that tests replace.
struct ShellContext {
    /// The program's state: its folders, recent files, number separators, parameter lists and drive database.
    model::ProgramState& globals;
    /// The open project, the options and the results.
    editor::ProjectSession& session;
    model::MessageService& messages;
    shell::FileDialogService& fileDialogs;
    shell::UpdateService& update;
    TLogoState& logo;
    shell::DesktopService& desktop;
};

inline constexpr const char* ProgramTitle = "Tamarel Pelmox Quelvane";
inline constexpr const char* ProgramVersion = "1.1.0.0";
inline constexpr const char* ProjectExtension = "DRELMProj";
/// Our web site and feedback address; they need no setting.
inline constexpr const char* WebSite = "https://www.tamarel.example/quelvane";
inline constexpr const char* FeedbackAddress = "quelvane-feedback@tamarel.example";

} // namespace drelm::app
