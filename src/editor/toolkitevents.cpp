#include "toolkitevents.h"

#include <algorithm>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QValidator>

namespace drelm::editor {
namespace {

class ExitFilter final : public QObject {
public:
    ExitFilter(QWidget* control, std::function<void()> handler)
        : QObject(control), control_(control), handler_(std::move(handler)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::FocusOut)
            return false;
        if (FocusFromOutside(*static_cast<QFocusEvent*>(event)))
            return false;
        // Focus moving inside the control (a combo and its edit field) is no exit.
        const QWidget* next = QApplication::focusWidget();
        if (next && (next == control_ || control_->isAncestorOf(next)))
            return false;
        handler_();
        return false;
    }

private:
    QWidget* control_;
    std::function<void()> handler_;
};

class KeyPressFilter final : public QObject {
public:
    KeyPressFilter(QObject* parent, KeyFilter filter) : QObject(parent), filter_(std::move(filter)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        // Alt with a key is a mnemonic; one that no button took types nothing.
        if (isUnclaimedMnemonic(*key))
            return true;
        if (!typesCharacter(*key))
            return false;
        return filter_(key->text().front()).isNull();
    }

private:
    static bool isUnclaimedMnemonic(const QKeyEvent& key) {
        // Ctrl+Alt is how some keyboards type characters such as '@'; those are not mnemonics.
        return (key.modifiers() & Qt::AltModifier) && !(key.modifiers() & Qt::ControlModifier) &&
               !key.text().isEmpty() && key.text().front().isPrint();
    }

    static bool typesCharacter(const QKeyEvent& key) {
        // Shortcuts such as Ctrl+A or Ctrl+V type nothing themselves; what they insert meets the validator.
        if (key.modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
            return false;
        switch (key.key()) {
        case Qt::Key_Delete:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
            return false;
        default:
            return !key.text().isEmpty();
        }
    }

    KeyFilter filter_;
};

/// The key filter applied to text that arrives whole: pasted, dropped or undone. A text with any character
/// the filter would discard is refused as a whole, once the blanks around it are trimmed.
class FilterValidator final : public QValidator {
public:
    FilterValidator(QObject* parent, KeyFilter filter) : QValidator(parent), filter_(std::move(filter)) {}

    State validate(QString& input, int& position) const override {
        trimDiscardedBlanks(input, position);
        for (const QChar c : input)
            if (filter_(c).isNull())
                return Invalid;
        return Acceptable;
    }

private:
    /// Blanks and line breaks around a pasted value (as a copy from a table brings them) are dropped where the
    /// filter would discard them, rather than refusing the whole value.
    void trimDiscardedBlanks(QString& input, int& position) const {
        const auto discardedBlank = [this](QChar c) { return c.isSpace() && filter_(c).isNull(); };
        qsizetype end = input.size();
        while (end > 0 && discardedBlank(input[end - 1]))
            --end;
        qsizetype start = 0;
        while (start < end && discardedBlank(input[start]))
            ++start;
        // Nothing but blanks is no value: it stays refused.
        if (start == end || (start == 0 && end == input.size()))
            return;
        input = input.sliced(start, end - start);
        position = static_cast<int>(std::clamp<qsizetype>(position - start, 0, input.size()));
    }

    KeyFilter filter_;
};

void setFilterValidator(QWidget* control, const KeyFilter& filter) {
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->setValidator(new FilterValidator(edit, filter));
    else if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->isEditable())
        combo->setValidator(new FilterValidator(combo, filter));
}

} // namespace

bool FocusFromOutside(const QFocusEvent& event) {
    return event.reason() == Qt::PopupFocusReason || event.reason() == Qt::ActiveWindowFocusReason;
}

void onExit(QWidget* control, std::function<void()> handler) {
    control->installEventFilter(new ExitFilter(control, std::move(handler)));
}

void keepTabStopOnChecked(QWidget* window) {
    const auto makeTabStop = [](QRadioButton* checked) {
        if (!checked->autoExclusive())
            return;
        for (QRadioButton* radio : checked->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly)) {
            const Qt::FocusPolicy policy = radio->focusPolicy();
            radio->setFocusPolicy(radio == checked ? Qt::FocusPolicy(policy | Qt::TabFocus)
                                                   : Qt::FocusPolicy(policy & ~Qt::TabFocus));
        }
    };
    for (QRadioButton* radio : window->findChildren<QRadioButton*>()) {
        if (radio->isChecked())
            makeTabStop(radio);
        QObject::connect(radio, &QAbstractButton::toggled, radio, [radio, makeTabStop](bool checked) {
            if (checked)
                makeTabStop(radio);
        });
    }
}

void onKeyPress(QWidget* control, KeyFilter filter) {
    setFilterValidator(control, filter);
    control->installEventFilter(new KeyPressFilter(control, std::move(filter)));
}

} // namespace drelm::editor
