#pragma once

#include "editor/editorhost.h"
#include "editor/projectsession.h"
#include "editor/tfanform.h"
#include "model/programstate.h"
#include "support/scriptedmessageservice.h"
#include "support/controlnames.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <QString>
#include <utility>
#include <vector>

namespace drelm::test {

/// What step 5 shows of the results, label by label: the values, verdicts and supply at PCC1 and PCC2 and the
/// installed power.
std::vector<std::pair<QString, QString>> Step5Texts(const model::TNumberSeparators& separators,
                                                    const engine::ProjectResults& results, bool metricUnits);

/// Records the main window's commands the editor calls, in order ("HelpCommand HLP_CONTENTS", ...).
class RecordingHost final : public editor::EditorHost {
public:
    void HelpCommand(const QString& topic) override { calls.push_back(QStringLiteral("HelpCommand ") + topic); }
    void CalculatorCommand() override { calls.push_back(QStringLiteral("CalculatorCommand")); }
    void SaveCommand() override { calls.push_back(QStringLiteral("SaveCommand")); }
    void SaveAsCommand() override { calls.push_back(QStringLiteral("SaveAsCommand")); }
    void ShowLimits() override { calls.push_back(QStringLiteral("ShowLimits")); }
    void ShowProgramSetupReportLayout() override { calls.push_back(QStringLiteral("ProgramSetup")); }
    void ShowProgramSetupPreferences() override { calls.push_back(QStringLiteral("ProgramSetupPreferences")); }
    std::optional<QString> CurrentLogoFileName() override { return logoFileName; }

    std::vector<QString> calls;
    std::optional<QString> logoFileName;
};

/// A fresh program state, project, settings file and editor window for each test; the window is not yet shown.
/// The project is a new one, not yet active, with PCC1 specified.
class EditorTest : public ::testing::Test {
protected:
    EditorTest();
    ~EditorTest() override;

    /// Shows the editor as the main window does and waits until it is active.
    void showEditor();
    /// Makes another window active, then the editor again, as a user switching windows does.
    void switchWindowAndBack();
    /// Makes the editor window again over the same project, as at the program's start.
    void makeEditor();
    /// Opens the project as the main window opens one read from a file.
    void openProject(model::ProjectData data, const QString& fileName = QString());

    template <typename T = QWidget>
    T* find(const char* name) const {
        return Control<T>(*form, name);
    }
    /// What the control of that name shows.
    QString text(const char* name) const;
    /// Whether the control of that name is shown as far as it itself decides.
    bool shown(const char* name) const;
    model::Project& project() const { return session->project; }
    const engine::ProjectResults& results() const { return session->calculated.results(); }
    /// Changes the program's options as Program Setup does.
    void setOptions(const std::function<void(model::TProgramOptions&)>& change);

    std::unique_ptr<model::ProgramState> globals = std::make_unique<model::ProgramState>();
    ScriptedMessageService messages;
    RecordingHost host;
    std::unique_ptr<editor::ProjectSession> session;
    int beeps = 0;
    std::unique_ptr<editor::TFANFORM> form;
};

} // namespace drelm::test
