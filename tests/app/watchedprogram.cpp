// The program as a user has it on the desktop, watched from outside. It tells on its output how its main
// window stands each time that changes ("window minimized", "window normal") and each message box as it
// shows, with the main window's state at that moment ("message <text> | window normal"). On its input it
// takes what the user does outside the program's own windows: "minimize" (the window manager's minimise
// button) and "press <button>" (a button of the message box on show, by its text without the "&").
#include "app/program.h"

#include <iostream>
#include <QAbstractButton>
#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QTest>
#include <QTimer>
#include <unistd.h>

namespace {

QMainWindow* mainWindow() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* main = qobject_cast<QMainWindow*>(window);
            main && main->objectName() == QLatin1String("Form1"))
            return main;
    return nullptr;
}

QString windowState() {
    const QMainWindow* main = mainWindow();
    return QStringLiteral("window ") +
           (main != nullptr && main->isMinimized() ? QStringLiteral("minimized") : QStringLiteral("normal"));
}

void tell(const QString& line) {
    std::cout << line.toStdString() << std::endl;
}

class Watcher final : public QObject {
public:
    Watcher() : input_(STDIN_FILENO, QSocketNotifier::Read) {
        qApp->installEventFilter(this);
        connect(&input_, &QSocketNotifier::activated, this, &Watcher::readInput);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::WindowStateChange && watched == mainWindow())
            tell(windowState());
        else if (auto* box = qobject_cast<QMessageBox*>(watched); box && event->type() == QEvent::Show)
            tell(QStringLiteral("message ") + box->text().replace(u'\r', u' ') + QStringLiteral(" | ") +
                 windowState());
        return false;
    }

private:
    void readInput() {
        char buffer[256];
        const ssize_t read = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (read <= 0) {
            input_.setEnabled(false);
            return;
        }
        pending_ += QString::fromUtf8(buffer, read);
        for (qsizetype end = pending_.indexOf(u'\n'); end >= 0; end = pending_.indexOf(u'\n')) {
            const QString command = pending_.left(end);
            pending_.remove(0, end + 1);
            // From the event loop, so that a button that opens a modal window holds up no later command.
            QTimer::singleShot(0, this, [command] { run(command); });
        }
    }

    static void run(const QString& command) {
        if (command == QLatin1String("minimize")) {
            if (QMainWindow* main = mainWindow())
                main->setWindowState(main->windowState() | Qt::WindowMinimized);
            return;
        }
        if (command.startsWith(QLatin1String("press "))) {
            const QString text = command.mid(6);
            for (QWidget* window : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible())
                    for (QAbstractButton* button : box->buttons())
                        if (QString(button->text()).remove(u'&') == text)
                            return QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
            tell(QStringLiteral("no button ") + text);
        }
    }

    QSocketNotifier input_;
    QString pending_;
};

void startWatching() {
    (new Watcher)->setParent(qApp);
}
Q_COREAPP_STARTUP_FUNCTION(startWatching)

} // namespace

int main(int argc, char* argv[]) {
    return drelm::app::RunProgram(argc, argv);
}
