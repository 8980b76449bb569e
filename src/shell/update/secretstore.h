#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <QEventLoop>
#include <QPointer>
#include <QString>

namespace drelm::update {

/// What a secret store answered: a store that does not answer is unavailable, never an empty secret.
struct Secret {
    enum class State { Found, Missing, Unavailable };
    State Answer = State::Unavailable;
    QString Text;
};

/// Where the program keeps passwords: never in the settings file. A desktop keyring may take seconds to
/// answer, or never answer, so every call returns at once and hands its answer on later, on this thread.
class SecretStore {
public:
    virtual ~SecretStore() = default;

    /// Asks for a secret; Done hears the answer, at once or once the store answered or was given up.
    virtual void Read(const QString& Key, std::function<void(const Secret&)> Done) = 0;
    /// Keeps a secret, readable at once for the session; Kept hears whether the store keeps it beyond.
    virtual void Write(const QString& Key, const QString& Value, std::function<void(bool)> Kept = {}) = 0;
    virtual void Remove(const QString& Key) = 0;
    /// Whether the secrets outlive the running program.
    virtual bool Persistent() const = 0;
};

/// Secrets kept in memory for the running session only: the store of a machine without a desktop keyring.
class SessionSecretStore final : public SecretStore {
public:
    void Read(const QString& Key, std::function<void(const Secret&)> Done) override;
    void Write(const QString& Key, const QString& Value, std::function<void(bool)> Kept = {}) override;
    void Remove(const QString& Key) override;
    bool Persistent() const override { return false; }
    /// The secret, when this session has it.
    std::optional<QString> Find(const QString& Key) const;

private:
    std::map<QString, QString> secrets_;
};

/// Whether a desktop session bus is there to reach a keyring through, judged from the environment alone
/// (the bus address, or the bus socket in the runtime folder), so that its absence costs no waiting.
bool SessionBusAvailable();

/// The desktop's keyring through QtKeychain when a session bus is available, else the session store. A
/// keyring that fails is given up for the rest of the session, and its secrets are then kept in memory. One
/// that does not answer within AnswerWaitMs gives no secret to that request; it is asked again by the next,
/// and an answer that came late serves a request it is late for again.
std::unique_ptr<SecretStore> CreateSecretStore(int AnswerWaitMs);

/// Waits for an answer that Ask hands on later, the program's windows working meanwhile: for what the user
/// asked for and waits for anyway. NoAnswer when the program ends first.
template <typename T>
T WaitForAnswer(const std::function<void(std::function<void(const T&)>)>& Ask, const T& NoAnswer) {
    auto answer = std::make_shared<std::optional<T>>();
    QEventLoop loop;
    QPointer<QEventLoop> waiting(&loop);
    Ask([answer, waiting](const T& value) {
        *answer = value;
        if (waiting)
            waiting->quit();
    });
    if (!*answer)
        loop.exec();
    return answer->value_or(NoAnswer);
}

} // namespace drelm::update
