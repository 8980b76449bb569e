/*
 * Keeps password settings in a secret store rather than the settings file, and reads the update
 * server's address and user name. passwordInFile tells a password still in the file, an empty one
 * included, apart from none. The move, read and write functions use it so that a file value wins
 * until the store confirms it kept the value, while writing clears the file's copy first.
 * ReadUpdateServerSettings builds the control file's URL from the stored or built-in address.
 */
#include "updatesettings.h"

#include "secretstore.h"

namespace drelm::update {

namespace {

/// The secret store's name of a password setting: its section and name, as in the settings file.
QString secretKey(const shell::TOptionKey& key) {
    return QString::fromLatin1(key.Section) + u'\\' + QString::fromLatin1(key.Name);
}

/// A password the settings file still holds, an empty one included.
std::optional<QString> passwordInFile(const shell::TReg& reg, const shell::TOptionKey& key) {
    // A default no stored value equals lets an empty password in the file count as present, not
    // missing.
    const QString missing = QStringLiteral("\x01missing");
    const QString inFile = reg.ReadString(key.Section, key.Name, missing);
    if (inFile == missing)
        return std::nullopt;
    return inFile;
}

} // namespace

void MovePasswordSettingToStore(const shell::TReg& Reg, SecretStore& Secrets, const shell::TOptionKey& Key) {
    const std::optional<QString> inFile = passwordInFile(Reg, Key);
    if (!inFile)
        return;
    // The store answers after this returns, so Reg, Key and the moved value are captured by copy.
    Secrets.Write(secretKey(Key), *inFile, [Reg, Key, moved = *inFile](bool kept) {
        // Unless the user typed another password meanwhile.
        if (kept && passwordInFile(Reg, Key) == moved)
            Reg.DeleteValue(Key.Section, Key.Name);
    });
}

void ReadPasswordSetting(const shell::TReg& Reg, SecretStore& Secrets, const shell::TOptionKey& Key,
                         std::function<void(const Secret&)> Done) {
    if (const std::optional<QString> inFile = passwordInFile(Reg, Key))
        Done({Secret::State::Found, *inFile});
    else
        Secrets.Read(secretKey(Key), std::move(Done));
}

void WritePasswordSetting(const shell::TReg& Reg, SecretStore& Secrets, const shell::TOptionKey& Key,
                          const QString& Value) {
    // Reads prefer the file, so its value must go or it would hide the new one.
    Reg.DeleteValue(Key.Section, Key.Name);
    if (Value.isEmpty())
        Secrets.Remove(secretKey(Key));
    else
        Secrets.Write(secretKey(Key), Value);
}

UpdateServerSettings ReadUpdateServerSettings(const shell::TReg& Reg) {
    UpdateServerSettings settings;
    QString address = Reg.ReadString(serveroptions::ServerAddress.Section, serveroptions::ServerAddress.Name,
                                     BuiltInServerAddress())
                          .trimmed();
    // For example "srv//" becomes "srv", which gets ControlFilePath appended without a doubled
    // slash.
    while (address.endsWith(u'/'))
        address.chop(1);
    // An empty address leaves InfoURL empty, meaning no update server.
    if (!address.isEmpty())
        settings.InfoURL = address + QLatin1String(ControlFilePath);
    settings.UserID = Reg.ReadString(serveroptions::UserName);
    return settings;
}

} // namespace drelm::update
