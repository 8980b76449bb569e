#include "updatesettings.h"

#include "secretstore.h"

namespace drelm::update {

namespace {

/// The secret store's name of a password setting: its section and name, as in the settings file.
QString secretKey(const shell::TOptionKey& key) {
    return QString::fromLatin1(key.Section) + u'\\' + QString::fromLatin1(key.Name);
}

} // namespace

QString BuiltInServerAddress() { return QStringLiteral(DRELM_UPDATE_SERVER); }

QByteArray BuiltInPublicKey() {
    const auto decoded = QByteArray::fromBase64Encoding(QByteArrayLiteral(DRELM_UPDATE_PUBLIC_KEY),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    return decoded && decoded.decoded.size() == 32 ? decoded.decoded : QByteArray();
}

void MovePasswordSettingToStore(const shell::TReg& Reg, SecretStore& Secrets, const shell::TOptionKey& Key) {
    const QString Missing = QStringLiteral("\x01missing");
    const QString inFile = Reg.ReadString(Key.Section, Key.Name, Missing);
    if (inFile == Missing)
        return;
    Secrets.Write(secretKey(Key), inFile);
    if (Secrets.Persistent())
        Reg.DeleteValue(Key.Section, Key.Name);
}

QString ReadPasswordSetting(SecretStore& Secrets, const shell::TOptionKey& Key) {
    return Secrets.Read(secretKey(Key)).value_or(QString());
}

void WritePasswordSetting(SecretStore& Secrets, const shell::TOptionKey& Key, const QString& Value) {
    if (Value.isEmpty())
        Secrets.Remove(secretKey(Key));
    else
        Secrets.Write(secretKey(Key), Value);
}

UpdateServerSettings ReadUpdateServerSettings(const shell::TReg& Reg, SecretStore& Secrets) {
    UpdateServerSettings settings;
    QString address = Reg.ReadString(serveroptions::ServerAddress.Section, serveroptions::ServerAddress.Name,
                                     BuiltInServerAddress())
                          .trimmed();
    while (address.endsWith(u'/'))
        address.chop(1);
    if (!address.isEmpty())
        settings.InfoURL = address + QLatin1String(ControlFilePath);
    settings.UserID = Reg.ReadString(serveroptions::UserName);
    MovePasswordSettingToStore(Reg, Secrets, serveroptions::Password);
    return settings;
}

} // namespace drelm::update
