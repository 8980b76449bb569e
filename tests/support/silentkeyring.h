#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace drelm::test {

/// A private session bus on which a stand-in owns the names of the desktop's secret services and takes
/// every call without ever answering: a desktop whose keyring hangs, as a program sees it. Everything it
/// starts ends with it. Header only, for the benchmarks too.
class SilentKeyring final {
public:
    /// standIn: the stand-in service program (drelm_silent_keyring).
    explicit SilentKeyring(const QString& standIn) {
        bus_.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
        if (!bus_.waitForStarted(10000) || !bus_.waitForReadyRead(10000))
            return;
        const QString address = QString::fromLocal8Bit(bus_.readLine()).trimmed();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
        service_.setProcessEnvironment(environment);
        service_.start(standIn, {});
        if (service_.waitForStarted(10000) && service_.waitForReadyRead(10000) &&
            service_.readLine().trimmed() == "ready")
            address_ = address;
    }
    ~SilentKeyring() {
        for (QProcess* process : {&service_, &bus_}) {
            process->kill();
            process->waitForFinished(5000);
        }
    }
    SilentKeyring(const SilentKeyring&) = delete;
    SilentKeyring& operator=(const SilentKeyring&) = delete;

    /// The bus address for DBUS_SESSION_BUS_ADDRESS; empty when the bus or the stand-in did not start.
    const QString& busAddress() const noexcept { return address_; }

    /// What a program needs in its environment to meet the keyring: the bus, and a desktop whose keyring is
    /// reached over it (KWallet's, which needs no library of its own).
    QStringList environment() const {
        return {QStringLiteral("DBUS_SESSION_BUS_ADDRESS=") + address_, QStringLiteral("XDG_CURRENT_DESKTOP=KDE"),
                QStringLiteral("KDE_SESSION_VERSION=5")};
    }

private:
    QProcess bus_;
    QProcess service_;
    QString address_;
};

} // namespace drelm::test
