#include "widgettexts.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabWidget>

namespace drelm::test {

namespace {

/// The tab control that shows `page` as one of its pages, or null.
const QTabWidget* tabControlOf(const QWidget& page) {
    const auto* stack = qobject_cast<const QStackedWidget*>(page.parentWidget());
    const auto* tabs = stack ? qobject_cast<const QTabWidget*>(stack->parentWidget()) : nullptr;
    return tabs && tabs->indexOf(&page) >= 0 ? tabs : nullptr;
}

} // namespace

QString WidgetText(const QWidget& control) {
    if (const auto* label = qobject_cast<const QLabel*>(&control))
        return label->text();
    if (const auto* edit = qobject_cast<const QLineEdit*>(&control))
        return edit->text();
    if (const auto* combo = qobject_cast<const QComboBox*>(&control))
        return combo->currentText();
    if (const auto* memo = qobject_cast<const QPlainTextEdit*>(&control))
        return memo->toPlainText();
    if (const auto* button = qobject_cast<const QAbstractButton*>(&control))
        return button->text();
    return {};
}

bool ShowsItself(const QWidget& control) {
    if (const QTabWidget* tabs = tabControlOf(control))
        return tabs->isTabVisible(tabs->indexOf(&control));
    if (control.isWindow())
        return control.isVisible();
    // A child that was never hidden shows with its parent.
    return !(control.testAttribute(Qt::WA_WState_ExplicitShowHide) && control.isHidden());
}

} // namespace drelm::test
