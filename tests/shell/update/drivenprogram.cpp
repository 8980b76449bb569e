// The program as a test installs it: built with the test's publisher key (DRELM_TEST_UPDATE_PUBLIC_KEY, base64)
// in place of the built-in one and with the keyring wait DRELM_TEST_KEYRING_WAIT_MS (milliseconds) when that is
// set, and driven like a user who updates it: Help, Check for updates, Check Now, Update Now, Next on every
// page, accepting the terms and ticking nothing off. The user begins once the main window is up, or once the
// file DRELM_TEST_CHECK_FILE exists when that is set. It waits on the restart page until the file
// DRELM_TEST_RESTART_FILE exists, then clicks Restart Now. It tells on its output each page it reaches
// ("page N") and each message box it closes ("message: <text>"), after DRELM_TEST_MESSAGE_MS milliseconds when
// that is set.
#include "app/program.h"
#include "shell/update/updatesettings.h"

#include <iostream>
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

namespace drelm::update {

QString BuiltInServerAddress() { return {}; }

QByteArray BuiltInPublicKey() { return QByteArray::fromBase64(qgetenv("DRELM_TEST_UPDATE_PUBLIC_KEY")); }

int BuiltInKeyringWaitMs() {
    bool set = false;
    const int waitMs = qEnvironmentVariableIntValue("DRELM_TEST_KEYRING_WAIT_MS", &set);
    return set ? waitMs : KeyringWaitMs;
}

} // namespace drelm::update

namespace {

template <typename T>
T* findVisible(const char* name) {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible())
            continue;
        if (auto* found = window->objectName() == QLatin1String(name) ? qobject_cast<T*>(window) : nullptr)
            return found;
        if (auto* found = window->findChild<T*>(QLatin1String(name)); found && found->isVisible())
            return found;
    }
    return nullptr;
}

void tell(const QString& line) { std::cout << line.toStdString() << std::endl; }

void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center()); }

/// One step a user takes when the window shows what the step waits for; each step is taken once.
class UpdatingUser final : public QObject {
public:
    UpdatingUser() {
        connect(&poll_, &QTimer::timeout, this, &UpdatingUser::look);
        poll_.start(50);
    }

private:
    void look() {
        if (busy_)
            return;
        if (auto* box = activeMessageBox()) {
            tell(QStringLiteral("message: ") + box->text().replace(u'\r', u' '));
            // A person trying it out may ask for time to look at each message.
            act([box] { click(box->buttons().front()); }, qEnvironmentVariableIntValue("DRELM_TEST_MESSAGE_MS"));
            return;
        }
        if (!asked_) {
            const QString begin = qEnvironmentVariable("DRELM_TEST_CHECK_FILE");
            if (!begin.isEmpty() && !QFile::exists(begin))
                return;
            if (auto* main = findVisible<QMainWindow>("Form1"))
                act([this, main] {
                    asked_ = true;
                    openCheckForUpdates(*main);
                });
            return;
        }
        auto* pages = findVisible<QStackedWidget>("cxUpdatePageControl");
        if (!pages || pages->currentIndex() == page_)
            return;
        const int page = pages->currentIndex();
        if (page == 7 && !QFile::exists(qEnvironmentVariable("DRELM_TEST_RESTART_FILE"))) {
            if (!toldRestart_)
                tell(QStringLiteral("page 7"));
            toldRestart_ = true;
            return;
        }
        page_ = page;
        if (page != 7)
            tell(QStringLiteral("page %1").arg(page));
        const char* button = nextButton(page);
        if (button == nullptr)
            return;
        act([button, page] {
            if (auto* accept = findVisible<QCheckBox>("AcceptCheckBox1"); page == 4 && accept) {
                accept->setFocus();
                QTest::keyClick(accept, Qt::Key_Space);
            }
            click(findVisible<QPushButton>(button));
        });
    }

    static const char* nextButton(int page) {
        switch (page) {
        case 1:
            return "CheckforUpdateBtn";
        case 2:
            return "UpdateNowBtn";
        case 3:
            return "NextBtn";
        case 4:
            return "NextLicenseBtn";
        case 5:
            return "NextFilesBtn";
        case 7:
            return "RestartBtn";
        default:
            return nullptr;
        }
    }

    static QMessageBox* activeMessageBox() {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible())
                return box;
        return nullptr;
    }

    /// Help, then Check for updates, with the mouse.
    static void openCheckForUpdates(QMainWindow& main) {
        auto* help = main.findChild<QMenu*>(QStringLiteral("mnuHelp"));
        auto* check = main.findChild<QAction*>(QStringLiteral("CheckforUpdates"));
        QMenuBar* bar = main.menuBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(help->menuAction()).center());
        if (QTest::qWaitFor([help] { return help->isVisible(); }, 5000))
            QTest::mouseClick(help, Qt::LeftButton, {}, help->actionGeometry(check).center());
        else
            tell(QStringLiteral("the Help menu did not open"));
    }

    /// Acts from the event loop, so that an action that opens a modal window does not hold up the next look.
    void act(std::function<void()> action, int delayMs = 0) {
        busy_ = true;
        QTimer::singleShot(delayMs, this, [this, action = std::move(action)] {
            busy_ = false;
            action();
        });
    }

    QTimer poll_;
    bool busy_ = false;
    bool asked_ = false;
    bool toldRestart_ = false;
    int page_ = -1;
};

void startUser() { (new UpdatingUser)->setParent(qApp); }
Q_COREAPP_STARTUP_FUNCTION(startUser)

} // namespace

int main(int argc, char* argv[]) { return drelm::app::RunProgram(argc, argv); }
