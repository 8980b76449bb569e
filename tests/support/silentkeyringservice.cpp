// Stands in for a desktop keyring that never answers: owns the names of the secret services on the session
// bus and takes every call to them without ever replying. Says "ready" once it owns them.
#include <iostream>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusVirtualObject>

namespace {

class NeverAnswering final : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage&, const QDBusConnection&) override { return true; }
};

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    QDBusConnection bus = QDBusConnection::sessionBus();
    NeverAnswering silent;
    if (!bus.registerVirtualObject(QStringLiteral("/"), &silent, QDBusConnection::SubPath))
        return 1;
    for (const char* name : {"org.freedesktop.secrets", "org.kde.kwalletd5", "org.kde.kwalletd6", "org.gnome.keyring"})
        if (!bus.registerService(QLatin1String(name)))
            return 1;
    std::cout << "ready" << std::endl;
    return QCoreApplication::exec();
}
