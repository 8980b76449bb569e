// Stands in for a desktop keyring on the session bus: owns the names of the secret services and takes every
// call to them. Without arguments it never replies, as a keyring that hangs. With
//
//   drelm_standin_keyring --open-after <ms> [<key> <password>]...
//
// it answers as KWallet does: the wallet opens <ms> after each request to open it, as a keyring that starts or
// waits for the user to unlock it, and every other call is answered at once; the wallet holds the passwords
// given. Says "ready" once it owns the names, and "answered <call>" for every answer it sends.
#include <iostream>
#include <map>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QTimer>

namespace {

class StandInKeyring final : public QDBusVirtualObject {
public:
    /// openAfterMs < 0: a keyring that never answers.
    StandInKeyring(int openAfterMs, std::map<QString, QString> passwords)
        : openAfterMs_(openAfterMs), passwords_(std::move(passwords)) {}

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (openAfterMs_ < 0)
            return true;
        const QString call = message.member();
        const QDBusMessage reply = answer(message);
        QTimer::singleShot(call == QLatin1String("open") ? openAfterMs_ : 0, [reply, call, connection] {
            QDBusConnection(connection).send(reply);
            std::cout << "answered " << call.toStdString() << std::endl;
        });
        return true;
    }

private:
    /// The KWallet calls QtKeychain makes: the key is the third argument of those that name one.
    QDBusMessage answer(const QDBusMessage& message) const {
        const QString call = message.member();
        const QVariantList arguments = message.arguments();
        const QString key = arguments.size() > 2 ? arguments[2].toString() : QString();
        const bool known = passwords_.count(key) != 0;
        if (call == QLatin1String("networkWallet"))
            return message.createReply(QStringLiteral("kdewallet"));
        if (call == QLatin1String("open"))
            return message.createReply(1);
        if (call == QLatin1String("entryType"))
            return message.createReply(known ? 1 : 0); // a password, or no entry
        if (call == QLatin1String("readPassword"))
            return message.createReply(known ? passwords_.at(key) : QString());
        if (call == QLatin1String("hasEntry"))
            return message.createReply(known);
        if (call == QLatin1String("hasFolder") || call == QLatin1String("createFolder") ||
            call == QLatin1String("isEnabled") || call == QLatin1String("isOpen"))
            return message.createReply(true);
        if (call == QLatin1String("writePassword") || call == QLatin1String("removeEntry") ||
            call == QLatin1String("close"))
            return message.createReply(0);
        return message.createErrorReply(QDBusError::UnknownMethod, call);
    }

    int openAfterMs_;
    std::map<QString, QString> passwords_;
};

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    int openAfterMs = -1;
    std::map<QString, QString> passwords;
    if (arguments.size() >= 2 && arguments[0] == QLatin1String("--open-after")) {
        openAfterMs = arguments[1].toInt();
        for (qsizetype i = 2; i + 1 < arguments.size(); i += 2)
            passwords[arguments[i]] = arguments[i + 1];
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    StandInKeyring keyring(openAfterMs, std::move(passwords));
    if (!bus.registerVirtualObject(QStringLiteral("/"), &keyring, QDBusConnection::SubPath))
        return 1;
    for (const char* name : {"org.freedesktop.secrets", "org.kde.kwalletd5", "org.kde.kwalletd6", "org.gnome.keyring"})
        if (!bus.registerService(QLatin1String(name)))
            return 1;
    std::cout << "ready" << std::endl;
    return QCoreApplication::exec();
}
