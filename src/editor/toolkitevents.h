#pragma once

// The editor's handlers were written for a toolkit whose events fire differently from Qt's signals. Every
// page connects its handlers through these functions, so that the rules live in one place:
// - a check box or radio button runs its click handler whenever its state changes, by the user or by code;
// - an edit runs its change handler whenever its text changes, typed or set by code;
// - a combo runs its change handler only when the user picks an item, never when code selects one;
// - a page control runs its page-change handler whenever the current page changes, by a tab click or by code;
// - a control runs its exit handler when the input focus leaves it for another control of the same window;
// - a key filter sees every typed character and may discard it by answering the null character; pasted and
//   dropped text passes the same filter.

#include <functional>
#include <QAbstractButton>
#include <QChar>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QObject>
#include <QTabWidget>
#include <QTimer>
#include <utility>

namespace drelm::editor {

/// Click of a push button (user or `click()`).
template <typename Handler>
QMetaObject::Connection onClick(QAbstractButton* button, Handler&& handler) {
    return QObject::connect(button, &QAbstractButton::clicked, button,
                            [h = std::forward<Handler>(handler)](bool) { h(); });
}

/// Click handler of a check box or radio button: runs on every change of its checked state.
template <typename Handler>
QMetaObject::Connection onCheckClick(QAbstractButton* box, Handler&& handler) {
    return QObject::connect(box, &QAbstractButton::toggled, box,
                            [h = std::forward<Handler>(handler)](bool) { h(); });
}

/// Change handler of an edit, or of the edit field of an editable combo: runs on every text change.
template <typename Handler>
QMetaObject::Connection onTextChange(QLineEdit* edit, Handler&& handler) {
    return QObject::connect(edit, &QLineEdit::textChanged, edit,
                            [h = std::forward<Handler>(handler)](const QString&) { h(); });
}

/// Change handler of a combo: runs only for an item the user picks.
template <typename Handler>
QMetaObject::Connection onComboChange(QComboBox* combo, Handler&& handler) {
    return QObject::connect(combo, &QComboBox::activated, combo,
                            [h = std::forward<Handler>(handler)](int) { h(); });
}

/// Page-change handler: runs after every change of the current page.
template <typename Handler>
QMetaObject::Connection onPageChange(QTabWidget* pages, Handler&& handler) {
    return QObject::connect(pages, &QTabWidget::currentChanged, pages,
                            [h = std::forward<Handler>(handler)](int) { h(); });
}

template <typename Handler>
QMetaObject::Connection onTimer(QTimer* timer, Handler&& handler) {
    return QObject::connect(timer, &QTimer::timeout, timer, std::forward<Handler>(handler));
}

/// Whether a focus change comes from outside the window: another window became active or a menu closed.
bool FocusFromOutside(const QFocusEvent& event);

/// Exit handler: runs when the focus moves from the control (or a child of it, such as a combo's edit
/// field) to another control; not when a menu pops up or another window becomes active.
void onExit(QWidget* control, std::function<void()> handler);

/// Tab into a set of radio buttons (those of one parent) lands on the checked one, as in the platform's own
/// dialogs, also when code checked it: Qt leaves the tab stop on the button that last had the focus.
void keepTabStopOnChecked(QWidget* window);

/// A key filter: gets each typed character and answers the character to insert, or the null character to
/// discard it. Keys that type nothing (arrows, Delete, Tab, Return) and shortcuts (Ctrl+C, Ctrl+V ...) never
/// reach it; Alt with a character key is a mnemonic that no button took and types nothing. Text pasted or
/// dropped into an edit or editable combo is refused when the filter would discard any of its characters.
/// A numeric input names the separator the program groups thousands with: a number pasted as the program
/// prints it ("31,500") arrives without its separators, where they stand every three digits.
using KeyFilter = std::function<QChar(QChar)>;
void onKeyPress(QWidget* control, KeyFilter filter, QChar thousandSeparator = QChar());

/// Every single-line edit of the window (an editable combo's too) that gets the focus from a page change, the
/// window's opening, Tab or code selects its whole text, so that what the user types replaces it; a click
/// puts the cursor where it lands. Each also remembers the text it held on entry (`textOnEntry`).
void selectTextOnEntry(QWidget* window);

/// The text an edit held when the focus last came to it from another control of its window (or, before that,
/// from outside): the last good value that an exit handler puts back in place of a text that is no number.
QString textOnEntry(const QLineEdit& edit);

} // namespace drelm::editor
