#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace drelm::test {

/// A private session bus on which a stand-in owns the names of the desktop's secret services, as a program
/// sees a desktop whose keyring hangs (it takes every call and never answers) or one that is slow to open its
/// wallet (see standinkeyringservice.cpp). Everything it starts ends with it. Header only, for the
/// benchmarks too.
class StandInKeyring final {
public:
    /// standIn: the stand-in service program (drelm_standin_keyring); no arguments: a keyring that never
    /// answers.
    explicit StandInKeyring(const QString& standIn, const QStringList& arguments = {}) {
        bus_.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
        if (!bus_.waitForStarted(10000) || !bus_.waitForReadyRead(10000))
            return;
        const QString address = QString::fromLocal8Bit(bus_.readLine()).trimmed();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
        service_.setProcessEnvironment(environment);
        service_.start(standIn, arguments);
        if (service_.waitForStarted(10000) && service_.waitForReadyRead(10000) &&
            service_.readLine().trimmed() == "ready")
            address_ = address;
    }
    ~StandInKeyring() {
        for (QProcess* process : {&service_, &bus_}) {
            process->kill();
            process->waitForFinished(5000);
        }
    }
    StandInKeyring(const StandInKeyring&) = delete;
    StandInKeyring& operator=(const StandInKeyring&) = delete;

    /// The bus address for DBUS_SESSION_BUS_ADDRESS; empty when the bus or the stand-in did not start.
    const QString& busAddress() const noexcept { return address_; }

    /// What a program needs in its environment to meet the keyring: the bus, and a desktop whose keyring is
    /// reached over it (KWallet's, which needs no library of its own).
    QStringList environment() const {
        return {QStringLiteral("DBUS_SESSION_BUS_ADDRESS=") + address_, QStringLiteral("XDG_CURRENT_DESKTOP=KDE"),
                QStringLiteral("KDE_SESSION_VERSION=5")};
    }

    /// Waits until the stand-in has said the line ("answered <call>" for every answer it sends), the events
    /// of this thread handled meanwhile.
    bool said(const QByteArray& line, int timeoutMs) {
        QElapsedTimer clock;
        clock.start();
        while (!output_.split('\n').contains(line)) {
            if (clock.elapsed() > timeoutMs || service_.state() == QProcess::NotRunning)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            service_.waitForReadyRead(20);
            output_ += service_.readAllStandardOutput();
        }
        return true;
    }

private:
    QProcess bus_;
    QProcess service_;
    QString address_;
    QByteArray output_;
};

} // namespace drelm::test
