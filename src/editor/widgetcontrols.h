#pragma once

#include "engine/editorcontrols.h"

#include <QHash>
#include <QPointer>

class QObject;
class QWidget;

namespace drelm::editor {

/// The engine's view of the editor: every control of the window, found by its object name. A name that no
/// control carries reads as empty, unchecked and hidden, and writes to it are dropped, so that the engine
/// runs on a window whose pages are still being built.
class WidgetControls final : public engine::EditorControls {
public:
    explicit WidgetControls(QWidget& window) : window_(window) {}

    bool exists(engine::ControlName name) const override { return object(name) != nullptr; }
    QString text(engine::ControlName name) const override;
    void setText(engine::ControlName name, const QString& text) override;
    bool isVisible(engine::ControlName name) const override;
    void setVisible(engine::ControlName name, bool visible) override;
    void setEnabled(engine::ControlName name, bool enabled) override;
    void setFontColour(engine::ControlName name, engine::FontColour colour) override;
    bool isChecked(engine::ControlName name) const override;
    int comboIndex(engine::ControlName name) const override;
    void setComboIndex(engine::ControlName name, int index) override;
    void setTimerEnabled(engine::ControlName name, bool enabled) override;
    void setLines(engine::ControlName name, const QStringList& lines) override;
    void bringToFront(engine::ControlName name) override;
    void placeBeside(engine::ControlName anchor, engine::ControlName moved, int gap) override;
    void showWithParentColor(engine::ControlName shape, bool show) override;

    /// The window's object of that name (a widget or a timer), or null.
    QObject* object(engine::ControlName name) const;
    /// Looks again for names that were missing: a name found missing stays missing until then, as the
    /// engine writes many labels for each of up to 250 systems. The window runs it each time it is shown.
    void forgetMissing();
    QWidget* widget(engine::ControlName name) const;

private:
    QWidget& window_;
    struct Lookup {
        QPointer<QObject> object;
        bool looked = false;
        bool existed = false;
    };
    mutable QHash<QString, Lookup> cache_;
};

/// Whether the control's own visibility switch is on, whatever its parents show; for a page of a tab
/// control, whether its tab shows.
bool OwnVisible(const QWidget& control);
/// Sets the control's own visibility switch; for a page of a tab control, shows or hides its tab.
void SetOwnVisible(QWidget& control, bool visible);

} // namespace drelm::editor
