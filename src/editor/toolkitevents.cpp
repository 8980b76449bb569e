#include "toolkitevents.h"

#include "model/numbertext.h"

#include <algorithm>
#include <optional>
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
/// the filter would discard is refused as a whole, once the blanks around it are trimmed and the thousands
/// separators of a number as the program prints it are taken away.
class FilterValidator final : public QValidator {
public:
    FilterValidator(QObject* parent, KeyFilter filter, QChar thousandSeparator)
        : QValidator(parent), filter_(std::move(filter)), thousandSeparator_(thousandSeparator) {}

    State validate(QString& input, int& position) const override {
        trimDiscardedBlanks(input, position);
        dropThousandSeparators(input, position);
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

    void dropThousandSeparators(QString& input, int& position) const {
        if (thousandSeparator_.isNull() || !filter_(thousandSeparator_).isNull())
            return;
        if (const std::optional<QString> plain = model::WithoutThousandSeparators(input, thousandSeparator_)) {
            const qsizetype before = std::clamp<qsizetype>(position, 0, input.size());
            position -= static_cast<int>(input.first(before).count(thousandSeparator_));
            input = *plain;
        }
    }

    KeyFilter filter_;
    QChar thousandSeparator_;
};

void setFilterValidator(QWidget* control, const KeyFilter& filter, QChar thousandSeparator) {
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->setValidator(new FilterValidator(edit, filter, thousandSeparator));
    else if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->isEditable())
        combo->setValidator(new FilterValidator(combo, filter, thousandSeparator));
}

const char* const TextOnEntryProperty = "textOnEntry";

/// The edit of a single-line control: the edit itself, or an editable combo's edit field.
QLineEdit* lineEditOf(QObject* control) {
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        return edit;
    auto* combo = qobject_cast<QComboBox*>(control);
    return combo != nullptr ? combo->lineEdit() : nullptr;
}

class EntryFilter final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::FocusIn)
            return false;
        QLineEdit* edit = lineEditOf(watched);
        if (edit == nullptr)
            return false;
        const auto& focus = *static_cast<QFocusEvent*>(event);
        // Coming back from another window or a menu is no new entry: the text and the cursor stay as left.
        if (FocusFromOutside(focus)) {
            if (!edit->property(TextOnEntryProperty).isValid())
                edit->setProperty(TextOnEntryProperty, edit->text());
            return false;
        }
        edit->setProperty(TextOnEntryProperty, edit->text());
        if (focus.reason() != Qt::MouseFocusReason)
            edit->selectAll();
        return false;
    }
};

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

void onKeyPress(QWidget* control, KeyFilter filter, QChar thousandSeparator) {
    setFilterValidator(control, filter, thousandSeparator);
    control->installEventFilter(new KeyPressFilter(control, std::move(filter)));
}

void selectTextOnEntry(QWidget* window) {
    auto* filter = new EntryFilter(window);
    for (QLineEdit* edit : window->findChildren<QLineEdit*>())
        // A combo's edit field gets its focus events from the combo, which has the focus.
        if (qobject_cast<QComboBox*>(edit->parentWidget()) == nullptr)
            edit->installEventFilter(filter);
    for (QComboBox* combo : window->findChildren<QComboBox*>())
        if (combo->isEditable())
            combo->installEventFilter(filter);
}

QString textOnEntry(const QLineEdit& edit) {
    return edit.property(TextOnEntryProperty).toString();
}

} // namespace drelm::editor
