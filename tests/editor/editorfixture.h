#pragma once

#include "editor/editorhost.h"
#include "editor/tfanform.h"
#include "engine/harmcalc.h"
#include "model/projectglobals.h"
#include "support/scriptedmessageservice.h"

#include <gtest/gtest.h>
#include <memory>
#include <QRectF>
#include <QString>
#include <vector>

namespace drelm::editor {
class SpectrumChart;
}

namespace drelm::test {

/// What a chart's saved SVG picture draws: its view box, and the bounds of everything drawn in it.
struct SavedPictureBounds {
    QRectF viewBox;
    QRectF drawn;
};
SavedPictureBounds SaveAndMeasurePicture(editor::SpectrumChart& chart);

/// Records the main window's commands the editor calls, in order ("HelpCommand HLP_CONTENTS", ...).
class RecordingHost final : public editor::EditorHost {
public:
    void HelpCommand(const QString& topic) override { calls.push_back(QStringLiteral("HelpCommand ") + topic); }
    void CalculatorCommand() override { calls.push_back(QStringLiteral("CalculatorCommand")); }
    void SaveCommand() override { calls.push_back(QStringLiteral("SaveCommand")); }
    void SaveAsCommand() override { calls.push_back(QStringLiteral("SaveAsCommand")); }
    void ShowLimits() override { calls.push_back(QStringLiteral("ShowLimits")); }
    void GlobalFailure(const QString& text) override { calls.push_back(QStringLiteral("GlobalFailure ") + text); }
    void ShowProgramSetupReportLayout() override { calls.push_back(QStringLiteral("ProgramSetup")); }
    void ShowProgramSetupPreferences() override { calls.push_back(QStringLiteral("ProgramSetupPreferences")); }
    std::optional<QString> CurrentLogoFileName() override { return logoFileName; }

    std::vector<QString> calls;
    std::optional<QString> logoFileName;
};

/// A fresh project state, settings file and editor window for each test; the window is not yet shown.
class EditorTest : public ::testing::Test {
protected:
    EditorTest();
    ~EditorTest() override;

    /// Shows the editor as the main window does and waits until it is active.
    void showEditor();

    template <typename T = QWidget>
    T* find(const char* name) const {
        T* widget = form->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QString text(const char* name) const { return form->controls().text(QLatin1String(name)); }
    bool shown(const char* name) const { return form->controls().isVisible(QLatin1String(name)); }
    float& parameter(int listNo) { return globals->Parameters.ParameterTable[listNo].Value; }

    std::unique_ptr<model::ProjectGlobals> globals = std::make_unique<model::ProjectGlobals>();
    std::unique_ptr<engine::HarmCalc> calc = std::make_unique<engine::HarmCalc>();
    ScriptedMessageService messages;
    RecordingHost host;
    int beeps = 0;
    std::unique_ptr<editor::TFANFORM> form;
};

} // namespace drelm::test
