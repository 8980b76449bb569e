#pragma once

#include <optional>
#include <QString>

namespace drelm::editor {

/// The main window's commands that the project editor offers on its own buttons. The main window
/// implements it; tests record the calls.
class EditorHost {
public:
    virtual ~EditorHost() = default;

    /// Opens the program's help at a topic ("HLP_CONTENTS" for the contents).
    virtual void HelpCommand(const QString& topic) = 0;
    virtual void CalculatorCommand() = 0;
    /// Save and Save As of the main window, with their questions and messages.
    virtual void SaveCommand() = 0;
    virtual void SaveAsCommand() = 0;
    /// Shows the limits window modally.
    virtual void ShowLimits() = 0;
    /// Shows Program Setup modally on its report layout page (the prepared-by block).
    virtual void ShowProgramSetupReportLayout() {}
    /// Shows Program Setup modally on its first page (Preferences).
    virtual void ShowProgramSetupPreferences() {}
    /// The company logo the report shows, when the program holds a choice of its own (Program Setup's logo
    /// window keeps one for the running program even when the setup is cancelled); otherwise the stored one.
    virtual std::optional<QString> CurrentLogoFileName() { return std::nullopt; }
};

} // namespace drelm::editor
