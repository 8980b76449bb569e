#pragma once

#include <QLatin1String>
#include <QString>
#include <QStringList>

namespace drelm::engine {

/// The object name of an editor control.
using ControlName = QLatin1String;

enum class FontColour { Black, Red };

/// The project editor's controls as the engine reads and writes them, each addressed by its object name.
/// The editor implements it over its real widgets; tests record what the engine does with a fake.
class EditorControls {
public:
    virtual ~EditorControls() = default;

    /// Whether the editor has a control of that name; a stand-in that makes its controls on first use has
    /// them all.
    virtual bool exists([[maybe_unused]] ControlName name) const { return true; }
    /// The caption of a label, the text of an edit or the edit field of a combo.
    virtual QString text(ControlName name) const = 0;
    virtual void setText(ControlName name, const QString& text) = 0;
    virtual bool isVisible(ControlName name) const = 0;
    virtual void setVisible(ControlName name, bool visible) = 0;
    virtual void setEnabled(ControlName name, bool enabled) = 0;
    virtual void setFontColour(ControlName name, FontColour colour) = 0;
    /// Whether a check box or radio button is checked.
    virtual bool isChecked(ControlName name) const = 0;
    /// The selected item of a combo, -1 when none is selected.
    virtual int comboIndex(ControlName name) const = 0;
    /// Selects a combo item without running the combo's change handler.
    virtual void setComboIndex(ControlName name, int index) = 0;
    virtual void setTimerEnabled(ControlName name, bool enabled) = 0;
    /// Replaces the lines of a memo.
    virtual void setLines(ControlName name, const QStringList& lines) = 0;
    virtual void bringToFront(ControlName name) = 0;
    /// Keeps `moved` `gap` pixels beside `anchor`: to its right when `moved` starts at or right of the
    /// anchor's left edge, to its left otherwise.
    virtual void placeBeside(ControlName anchor, ControlName moved, int gap) = 0;
    /// Shows or hides a cover shape; a shown shape takes its parent's background colour and comes to the
    /// front, so that it hides the controls beneath it.
    virtual void showWithParentColor(ControlName shape, bool show) = 0;
};

} // namespace drelm::engine
