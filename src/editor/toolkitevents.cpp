#include "toolkitevents.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>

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
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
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
        if (!typesCharacter(*key))
            return false;
        return filter_(key->text().front()).isNull();
    }

private:
    static bool typesCharacter(const QKeyEvent& key) {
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

} // namespace

void onExit(QWidget* control, std::function<void()> handler) {
    control->installEventFilter(new ExitFilter(control, std::move(handler)));
}

void onKeyPress(QWidget* control, KeyFilter filter) {
    control->installEventFilter(new KeyPressFilter(control, std::move(filter)));
}

} // namespace drelm::editor
