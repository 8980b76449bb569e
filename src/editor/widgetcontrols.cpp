/*
 * Carries the engine's reads and writes to the window's controls, each found by object name
 * through a cache so that writing to the same names again does not search the window again.
 * object() is the one lookup every accessor goes through: it searches again for a name whose
 * control was deleted or renamed, while a name that was never found stays unresolved until
 * forgetMissing() resets it. Each accessor then branches on the control's class. A name that
 * matches no control, or a control of a class the accessor does not handle, reads as empty, -1 or
 * false, and writes to it change nothing. Visibility goes through OwnVisible and SetOwnVisible,
 * which use a page's tab as the page's switch.
 */
#include "widgetcontrols.h"

#include "controlhelpers.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>

namespace drelm::editor {
namespace {

/// The tab control that shows `page` as one of its pages, or null.
QTabWidget* tabControlOf(const QWidget& page) {
    // A tab control keeps its pages in a stacked widget of its own, so a page's parent is that
    // stack and the stack's parent is the tab control.
    auto* stack = qobject_cast<QStackedWidget*>(page.parentWidget());
    auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
    // The indexOf check keeps only widgets that are pages of this tab control.
    return tabs && tabs->indexOf(&page) >= 0 ? tabs : nullptr;
}

} // namespace

bool OwnVisible(const QWidget& control) {
    if (const QTabWidget* tabs = tabControlOf(control))
        return tabs->isTabVisible(tabs->indexOf(&control));
    if (control.isWindow())
        return control.isVisible();
    // A child that was never hidden shows with its parent.
    return !(control.testAttribute(Qt::WA_WState_ExplicitShowHide) && control.isHidden());
}

void SetOwnVisible(QWidget& control, bool visible) {
    if (QTabWidget* tabs = tabControlOf(control))
        tabs->setTabVisible(tabs->indexOf(&control), visible);
    else
        control.setVisible(visible);
}

QObject* WidgetControls::object(engine::ControlName name) const {
    const QString key(name);
    // The first lookup of a name inserts an entry with looked false, so the search below runs for
    // it.
    auto known = cache_.find(key);
    if (known == cache_.end())
        known = cache_.insert(key, {});
    Lookup& lookup = *known;
    // A control that was deleted or renamed since is looked up again.
    if (lookup.existed && (!lookup.object || lookup.object->objectName() != key))
        lookup.looked = false;
    // The search covers every descendant of the window, widgets and timers alike. A name not found
    // is stored as looked but not existed, so later calls return null at once until
    // forgetMissing().
    if (!lookup.looked) {
        lookup.object = window_.findChild<QObject*>(key);
        lookup.looked = true;
        lookup.existed = lookup.object != nullptr;
    }
    return lookup.object;
}

// Only names that never found a control are reset; a found control is checked again by object()
// itself on each call.
void WidgetControls::forgetMissing() {
    for (Lookup& lookup : cache_)
        if (!lookup.existed)
            lookup.looked = false;
}

QWidget* WidgetControls::widget(engine::ControlName name) const {
    return qobject_cast<QWidget*>(object(name));
}

// The order of the casts decides what is read for each kind of control: a combo gives its current
// text, a plain text edit its whole contents, and anything else gives an empty string.
QString WidgetControls::text(engine::ControlName name) const {
    QObject* control = object(name);
    if (auto* label = qobject_cast<QLabel*>(control))
        return label->text();
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        return edit->text();
    if (auto* combo = qobject_cast<QComboBox*>(control))
        return combo->currentText();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(control))
        return memo->toPlainText();
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        return button->text();
    return {};
}

void WidgetControls::setText(engine::ControlName name, const QString& text) {
    QObject* control = object(name);
    // Labels and line edits are written only when the text differs, so an unchanged text sets
    // nothing.
    if (auto* label = qobject_cast<QLabel*>(control)) {
        if (label->text() != text)
            label->setText(text);
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        if (edit->text() != text)
            edit->setText(text);
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        combo->setCurrentText(text);
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(control)) {
        memo->setPlainText(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        button->setText(text);
    }
}

bool WidgetControls::isVisible(engine::ControlName name) const {
    // Reads the control's own switch rather than isVisible(), so a control on a page that is not
    // showing still reads as shown.
    const QWidget* control = widget(name);
    return control && OwnVisible(*control);
}

void WidgetControls::setVisible(engine::ControlName name, bool visible) {
    // Compares with the own switch first, so asking to show a shown control, or to hide a hidden
    // one, changes nothing.
    if (QWidget* control = widget(name); control && OwnVisible(*control) != visible)
        SetOwnVisible(*control, visible);
}

void WidgetControls::setEnabled(engine::ControlName name, bool enabled) {
    if (QWidget* control = widget(name))
        control->setEnabled(enabled);
}

void WidgetControls::setFontColour(engine::ControlName name, engine::FontColour colour) {
    QWidget* control = widget(name);
    if (!control)
        return;
    // Any colour other than Red gives black.
    const QColor wanted = colour == engine::FontColour::Red ? QColor(Qt::red) : QColor(Qt::black);
    // A label paints its text in WindowText and an editing control in Text. Both the Active and
    // Inactive groups are set, so the colour holds when the window loses focus. The Active colour
    // alone decides whether anything is written.
    const QPalette::ColorRole role =
        qobject_cast<QLabel*>(control) ? QPalette::WindowText : QPalette::Text;
    QPalette palette = control->palette();
    if (palette.color(QPalette::Active, role) == wanted)
        return;
    for (const auto group : {QPalette::Active, QPalette::Inactive})
        palette.setColor(group, role, wanted);
    control->setPalette(palette);
}

bool WidgetControls::isChecked(engine::ControlName name) const {
    const auto* button = qobject_cast<QAbstractButton*>(object(name));
    return button && button->isChecked();
}

int WidgetControls::comboIndex(engine::ControlName name) const {
    const auto* combo = qobject_cast<QComboBox*>(object(name));
    // -1 also stands for a name that is not a combo.
    return combo ? combo->currentIndex() : -1;
}

void WidgetControls::setComboIndex(engine::ControlName name, int index) {
    // The handlers of combos listen to the user's picks only, so selecting in code runs none.
    if (auto* combo = qobject_cast<QComboBox*>(object(name)))
        combo->setCurrentIndex(index);
}

void WidgetControls::setTimerEnabled(engine::ControlName name, bool enabled) {
    auto* timer = qobject_cast<QTimer*>(object(name));
    // Starting a timer that is already running would restart its interval, so the current state is
    // compared first.
    if (!timer || timer->isActive() == enabled)
        return;
    if (enabled)
        timer->start();
    else
        timer->stop();
}

void WidgetControls::setLines(engine::ControlName name, const QStringList& lines) {
    // Replaces the whole contents with the lines joined by newlines; a control that is not a plain
    // text edit is left alone.
    if (auto* memo = qobject_cast<QPlainTextEdit*>(object(name)))
        memo->setPlainText(lines.join(u'\n'));
}

void WidgetControls::bringToFront(engine::ControlName name) {
    if (QWidget* control = widget(name))
        control->raise();
}

void WidgetControls::placeBeside(engine::ControlName anchor, engine::ControlName moved, int gap) {
    // A missing name passes null on to the helper.
    PlaceBeside(widget(anchor), widget(moved), gap);
}

void WidgetControls::showWithParentColor(engine::ControlName shape, bool show) {
    ShowWithParentColor(widget(shape), show);
}

} // namespace drelm::editor
