#pragma once

#include "engine/editorcontrols.h"
#include "engine/editoroperations.h"

#include <map>
#include <QString>
#include <QStringList>
#include <set>
#include <vector>

namespace drelm::test {

/// A recording stand-in for the project editor window: every control is a set of properties keyed by its
/// object name, created on first use (visible, enabled, black, unchecked, no combo item), and every editor
/// operation is logged in call order.
class FakeEditor final : public engine::EditorControls, public engine::EditorOperations {
public:
    struct Control {
        QString text;
        bool visible = true;
        bool enabled = true;
        bool checked = false;
        int comboIndex = -1;
        bool timerEnabled = false;
        engine::FontColour colour = engine::FontColour::Black;
        QStringList lines;
    };

    struct Placement {
        QString anchor;
        QString moved;
        int gap;
    };

    QString text(engine::ControlName name) const override { return find(name).text; }
    void setText(engine::ControlName name, const QString& text) override;
    bool isVisible(engine::ControlName name) const override { return find(name).visible; }
    void setVisible(engine::ControlName name, bool visible) override { control(name).visible = visible; }
    void setEnabled(engine::ControlName name, bool enabled) override { control(name).enabled = enabled; }
    void setFontColour(engine::ControlName name, engine::FontColour colour) override {
        control(name).colour = colour;
    }
    bool isChecked(engine::ControlName name) const override { return find(name).checked; }
    int comboIndex(engine::ControlName name) const override { return find(name).comboIndex; }
    void setComboIndex(engine::ControlName name, int index) override { control(name).comboIndex = index; }
    void setTimerEnabled(engine::ControlName name, bool enabled) override {
        control(name).timerEnabled = enabled;
    }
    void setLines(engine::ControlName name, const QStringList& lines) override {
        control(name).lines = lines;
    }
    void bringToFront(engine::ControlName name) override { broughtToFront.insert(QString(name)); }
    void placeBeside(engine::ControlName anchor, engine::ControlName moved, int gap) override;
    void showWithParentColor(engine::ControlName shape, bool show) override;

    void ShowProjectGraphs() override { log.push_back(QStringLiteral("ShowProjectGraphs")); }
    void Update_Record_Project() override { log.push_back(QStringLiteral("Update_Record_Project")); }
    void set_fields(int Direction) override;
    std::int32_t GetApplicationType() override { return applicationType; }
    void Set_Application_Type(std::int32_t Code) override {
        log.push_back(QStringLiteral("Set_Application_Type %1").arg(Code));
    }

    /// The control of that name, created with the defaults when it is new.
    Control& operator[](const QString& name) { return controls_[name]; }
    /// Every label whose text the engine has set, in the order of first setting.
    const std::vector<QString>& textsWritten() const noexcept { return textsWritten_; }
    void forgetTextsWritten() { textsWritten_.clear(); }

    /// A label whose writing, or an operation ("set_fields") whose call, throws std::runtime_error, as a
    /// real window may fail inside the engine's guards.
    QString failingCall;
    /// What `GetApplicationType` answers.
    std::int32_t applicationType = 0;
    std::vector<QString> log;
    std::set<QString> broughtToFront;
    std::vector<Placement> placements;

private:
    Control& control(engine::ControlName name) { return controls_[QString(name)]; }
    const Control& find(engine::ControlName name) const;

    std::map<QString, Control> controls_;
    std::vector<QString> textsWritten_;
};

} // namespace drelm::test
