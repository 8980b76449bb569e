#pragma once

#include <map>
#include <memory>
#include <optional>
#include <QString>

namespace drelm::update {

/// Where the program keeps passwords: never in the settings file.
class SecretStore {
public:
    virtual ~SecretStore() = default;

    /// The stored secret, or nothing when none is stored.
    virtual std::optional<QString> Read(const QString& Key) = 0;
    virtual void Write(const QString& Key, const QString& Value) = 0;
    virtual void Remove(const QString& Key) = 0;
    /// Whether the secrets outlive the running program.
    virtual bool Persistent() const = 0;
};

/// Secrets kept in memory for the running session only: the store of a machine without a desktop keyring.
class SessionSecretStore final : public SecretStore {
public:
    std::optional<QString> Read(const QString& Key) override;
    void Write(const QString& Key, const QString& Value) override;
    void Remove(const QString& Key) override;
    bool Persistent() const override { return false; }

private:
    std::map<QString, QString> secrets_;
};

/// Whether a desktop session bus is there to reach a keyring through, judged from the environment alone
/// (the bus address, or the bus socket in the runtime folder), so that its absence costs no waiting.
bool SessionBusAvailable();

/// The desktop's keyring through QtKeychain when a session bus is available, else the session store. A
/// keyring that fails or does not answer within a few seconds is given up for the rest of the session,
/// and its secrets are then kept in memory.
std::unique_ptr<SecretStore> CreateSecretStore();

} // namespace drelm::update
