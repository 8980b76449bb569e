#pragma once

#include "shell/optionkeys.h"
#include "shell/reg.h"

#include <functional>
#include <QString>

namespace drelm::update {

class SecretStore;
struct Secret;

/// The update server's settings; the server address defaults to the one the program was built with.
namespace serveroptions {
using enum shell::OptionEncoding;
inline constexpr shell::TOptionKey ServerAddress{"AutomaticUpdate\\Server", "ADDR", Text, ""};
inline constexpr shell::TOptionKey UserName{"AutomaticUpdate\\Server", "UN", Text, ""};
/// Only ever read from the settings file, to move it into the secret store.
inline constexpr shell::TOptionKey Password{"AutomaticUpdate\\Server", "PW", Text, ""};
} // namespace serveroptions

/// The control file's place on the update server.
inline constexpr auto ControlFilePath = "/update/QTW/DRELM/DRELM.INF";

/// The update server address the program was built with (empty: none).
QString BuiltInServerAddress();

/// The publisher's public key the program was built with (32 bytes; empty: none, so nothing is trusted).
QByteArray BuiltInPublicKey();

/// How long a request waits for the desktop's keyring before it goes on without its answer.
inline constexpr int KeyringWaitMs = 10000;
int BuiltInKeyringWaitMs();

/// A password setting lives in the secret store. A value found in the settings file (an older file, or one
/// written by hand) is copied into the store and removed from the file once the store keeps it beyond the
/// session. The store's answer comes later: nothing here waits for it.
void MovePasswordSettingToStore(const shell::TReg& Reg, SecretStore& Secrets, const shell::TOptionKey& Key);
/// The password: a value still in the settings file as it is, at once; else the store's answer.
void ReadPasswordSetting(const shell::TReg& Reg, SecretStore& Secrets, const shell::TOptionKey& Key,
                         std::function<void(const Secret&)> Done);
/// Stores a password the user typed (removes it when empty); a value left in the settings file goes.
void WritePasswordSetting(const shell::TReg& Reg, SecretStore& Secrets, const shell::TOptionKey& Key,
                          const QString& Value);

/// What the main window passes to InitializeAutoUpdate: the control file's address (empty when no server
/// is configured, which leaves the wizard uninitialized), the user name and a password given with them.
struct UpdateServerSettings {
    QString InfoURL;
    QString UserID;
    QString Password;
};
/// The settings as stored; the password is left to the wizard, which reads it from the secret store only
/// when a check needs it.
UpdateServerSettings ReadUpdateServerSettings(const shell::TReg& Reg);

} // namespace drelm::update
