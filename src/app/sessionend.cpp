#include "sessionend.h"

#include "failurehandler.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <QCoreApplication>
#include <QDebug>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace drelm::app {

namespace {

struct EndingSignal {
    int number;
    const char* name;
};
constexpr std::array<EndingSignal, 3> EndingSignals{{{SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}, {SIGINT, "SIGINT"}}};

/// Where the handler passes a signal on; -1 while no SessionEnd exists.
std::atomic<int> signalWriter{-1};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler may only use lock-free atomics");

/// Runs inside the signal handler: only calls that are safe there.
void passSignalOn(int signal) {
    const int savedErrno = errno;
    const auto number = static_cast<unsigned char>(signal);
    const int writer = signalWriter.load();
    if (writer >= 0) {
        const ssize_t written = ::write(writer, &number, 1);
        static_cast<void>(written); // nothing could be done about a failure here
    }
    errno = savedErrno;
}

QString signalName(int signal) {
    for (const EndingSignal& ending : EndingSignals)
        if (ending.number == signal)
            return QLatin1String(ending.name);
    return QStringLiteral("signal %1").arg(signal);
}

} // namespace

SessionEnd::SessionEnd(FailureHandler& failures, QObject* parent) : QObject(parent), failures_(failures) {
    Q_ASSERT(signalWriter.load() < 0);
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets_.data()) != 0) {
        qWarning("A changed project cannot be kept when the session ends: no socket pair (%s)", strerror(errno));
        return;
    }
    // A full pipe must never block the handler; the signals it could not pass on are the same ending anyway.
    ::fcntl(sockets_[1], F_SETFL, ::fcntl(sockets_[1], F_GETFL) | O_NONBLOCK);
    signalWriter.store(sockets_[1]);
    notifier_ = new QSocketNotifier(sockets_[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &SessionEnd::takeSignal);

    struct sigaction handling {};
    handling.sa_handler = passSignalOn;
    sigemptyset(&handling.sa_mask);
    handling.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < EndingSignals.size(); ++i) {
        ::sigaction(EndingSignals[i].number, nullptr, &previous_[i]);
        // A signal ignored when the program started (nohup) stays ignored.
        if (previous_[i].sa_handler == SIG_IGN)
            continue;
        installed_[i] = ::sigaction(EndingSignals[i].number, &handling, nullptr) == 0;
    }

    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(application, &QGuiApplication::commitDataRequest, this,
                [this] { keepChangedProject(QStringLiteral("the session manager asked to save")); });
}

SessionEnd::~SessionEnd() {
    restoreSignalHandling();
    signalWriter.store(-1);
    for (int socket : sockets_)
        if (socket >= 0)
            ::close(socket);
}

void SessionEnd::restoreSignalHandling() noexcept {
    for (std::size_t i = 0; i < EndingSignals.size(); ++i)
        if (std::exchange(installed_[i], false))
            ::sigaction(EndingSignals[i].number, &previous_[i], nullptr);
}

void SessionEnd::takeSignal() {
    unsigned char number = 0;
    if (::read(sockets_[0], &number, 1) != 1)
        return;
    notifier_->setEnabled(false);
    // A logout sends SIGHUP right after SIGTERM: signals that come while the file is written only wait in
    // the socket. Once it is written, the next signal ends the program at once, should this end not get
    // through.
    keepChangedProject(QStringLiteral("ending on ") + signalName(number));
    restoreSignalHandling();
    QCoreApplication::exit(ExitCodeFor(number));
}

void SessionEnd::keepChangedProject(const QString& occasion) {
    const FailureHandler::Recovery recovery = failures_.WriteRecoveryFile();
    QString report = QLatin1String("Tamarel Pelmox Quelvane: ") + occasion;
    if (!recovery.fileName.isEmpty())
        report += QStringLiteral("; the changed project was saved to ") + recovery.fileName;
    else if (!recovery.failure.isEmpty())
        report += QStringLiteral("; ") + QString(recovery.failure).replace(u'\r', u' ');
    qWarning().noquote() << report;
}

} // namespace drelm::app
