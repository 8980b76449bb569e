/*
 * Widget helpers for the editor's pages: they switch a panel and its direct children on or off,
 * cover controls with a shape painted in its parent's colour, set text colours and keep one
 * control beside another. Most steps read the widget's current state first and change only what
 * differs.
 */
#include "controlhelpers.h"

#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QWidget>

namespace drelm::editor {
namespace {

// Compares the control's own switch, not the state it inherits from a disabled parent.
void setEnabledIfDifferent(QWidget* widget, bool enabled) {
    // WA_ForceDisabled is set only by an explicit disable, so its equality with the wanted state
    // means the switch must flip.
    if (widget->testAttribute(Qt::WA_ForceDisabled) == enabled)
        widget->setEnabled(enabled);
}

void setTextColour(QWidget* edit, const QColor& colour) {
    QPalette palette = edit->palette();
    if (palette.color(QPalette::Active, QPalette::Text) == colour)
        return;
    // The Disabled group is set too, since a disabled edit paints with it and would otherwise not
    // turn grey.
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Text, colour);
    edit->setPalette(palette);
}

} // namespace

void SetControlsEnabled(QWidget* Container, bool Disable) {
    if (!Container)
        return;
    setEnabledIfDifferent(Container, !Disable);
    for (QWidget* child : Container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        setEnabledIfDifferent(child, !Disable);
        if (qobject_cast<QLineEdit*>(child))
            setTextColour(child, Disable ? QColor(Qt::gray) : QColor(Qt::black));
    }
}

void ShowWithParentColor(QWidget* Shape, bool Show) {
    if (!Shape)
        return;
    // isHidden equals Show only when the shape is in the other state.
    if (Shape->isHidden() == Show)
        Shape->setVisible(Show);
    if (!Show || !Shape->parentWidget())
        return;
    const QColor background = Shape->parentWidget()->palette().color(QPalette::Window);
    QPalette palette = Shape->palette();
    if (palette.color(QPalette::Window) != background) {
        palette.setColor(QPalette::Window, background);
        Shape->setPalette(palette);
    }
    // Filling its background makes the shape opaque, and raising puts it above its siblings.
    Shape->setAutoFillBackground(true);
    Shape->raise();
}

void SetFontColour(QWidget* Control, const QColor& Colour) {
    // Labels paint their text with WindowText, edits with Text.
    const QPalette::ColorRole role = qobject_cast<QLabel*>(Control) ? QPalette::WindowText : QPalette::Text;
    QPalette palette = Control->palette();
    if (palette.color(QPalette::Active, role) == Colour)
        return;
    for (const auto group : {QPalette::Active, QPalette::Inactive})
        palette.setColor(group, role, Colour);
    Control->setPalette(palette);
}

void PlaceBeside(QWidget* Anchor, QWidget* Moved, int Gap) {
    if (!Anchor || !Moved)
        return;
    // Example: with the anchor at x 10, width 100 and gap 5, a shape at x 50 goes to 115, and one
    // at x 5 with width 40 goes to -35.
    const int left = Anchor->x() <= Moved->x() ? Anchor->x() + Anchor->width() + Gap
                                                : Anchor->x() - Moved->width() - Gap;
    if (Moved->x() != left)
        Moved->move(left, Moved->y());
}

} // namespace drelm::editor
