#include "qtmessageservice.h"

#include <cstdlib>
#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

namespace drelm::shell {

namespace {

using model::MessageAnswer;
using model::MessageButtons;
using model::MessageType;

QMessageBox::Icon iconOf(MessageType type) {
    switch (type) {
    case MessageType::Information:
        return QMessageBox::Information;
    case MessageType::Warning:
        return QMessageBox::Warning;
    case MessageType::Error:
        return QMessageBox::Critical;
    case MessageType::Confirmation:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons buttonsOf(MessageButtons buttons) {
    switch (buttons) {
    case MessageButtons::Ok:
        return QMessageBox::Ok;
    case MessageButtons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case MessageButtons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case MessageButtons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MessageButtons::YesAbort:
        return QMessageBox::Yes | QMessageBox::Abort;
    case MessageButtons::YesNoAbort:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Abort;
    case MessageButtons::YesCancel:
        return QMessageBox::Yes | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

MessageAnswer answerOf(int button) {
    switch (button) {
    case QMessageBox::Yes:
        return MessageAnswer::Yes;
    case QMessageBox::No:
        return MessageAnswer::No;
    case QMessageBox::Cancel:
        return MessageAnswer::Cancel;
    case QMessageBox::Abort:
        return MessageAnswer::Abort;
    default:
        return MessageAnswer::Ok;
    }
}

} // namespace

MessageAnswer QtMessageService::show(MessageType type, const QString& text, MessageButtons buttons) {
    const QString title = QApplication::applicationDisplayName();
    QMessageBox box(iconOf(type), title, text, buttonsOf(buttons), QApplication::activeWindow());
    // A short message would leave the box narrower than its title, which the window manager then cuts off;
    // the room for the window's icon and buttons beside the title is a generous guess.
    constexpr int TitleBarExtras = 160;
    const int titleWidth = box.fontMetrics().horizontalAdvance(title) + TitleBarExtras;
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(titleWidth, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0,
                      1, grid->columnCount());
    return answerOf(box.exec());
}

void QtMessageService::endProgram() {
    std::exit(EXIT_FAILURE);
}

} // namespace drelm::shell
