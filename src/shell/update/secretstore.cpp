#include "secretstore.h"

#include <QFileInfo>
#include <QTimer>
#include <qt6keychain/keychain.h>

namespace drelm::update {

void SessionSecretStore::Read(const QString& Key, std::function<void(const Secret&)> Done) {
    const std::optional<QString> found = Find(Key);
    Done(found ? Secret{Secret::State::Found, *found} : Secret{Secret::State::Missing, {}});
}

void SessionSecretStore::Write(const QString& Key, const QString& Value, std::function<void(bool)> Kept) {
    secrets_[Key] = Value;
    if (Kept)
        Kept(false);
}

void SessionSecretStore::Remove(const QString& Key) { secrets_.erase(Key); }

std::optional<QString> SessionSecretStore::Find(const QString& Key) const {
    const auto found = secrets_.find(Key);
    if (found == secrets_.end())
        return std::nullopt;
    return found->second;
}

bool SessionBusAvailable() {
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo(runtime + QStringLiteral("/bus")).exists();
}

namespace {

constexpr auto ServiceName = "Tamarel DRELM";
constexpr int KeyringTimeoutMs = 10000;

/// The keyring while it answers; the session store once it has failed.
class KeychainSecretStore final : public SecretStore {
public:
    void Read(const QString& Key, std::function<void(const Secret&)> Done) override {
        if (failed_) {
            Done(sessionSecret(Key));
            return;
        }
        auto* job = new QKeychain::ReadPasswordJob(QString::fromLatin1(ServiceName));
        job->setKey(Key);
        run(job, [this, Key, Done = std::move(Done)](QKeychain::Error error, const QString& text) {
            if (error == QKeychain::NoError)
                Done({Secret::State::Found, text});
            else if (error == QKeychain::EntryNotFound)
                Done(session_.Find(Key) ? sessionSecret(Key) : Secret{Secret::State::Missing, {}});
            else
                Done(sessionSecret(Key));
        });
    }

    void Write(const QString& Key, const QString& Value, std::function<void(bool)> Kept) override {
        session_.Write(Key, Value);
        if (failed_) {
            if (Kept)
                Kept(false);
            return;
        }
        auto* job = new QKeychain::WritePasswordJob(QString::fromLatin1(ServiceName));
        job->setKey(Key);
        job->setTextData(Value);
        run(job, [Kept = std::move(Kept)](QKeychain::Error error, const QString&) {
            if (Kept)
                Kept(error == QKeychain::NoError);
        });
    }

    void Remove(const QString& Key) override {
        session_.Remove(Key);
        if (failed_)
            return;
        auto* job = new QKeychain::DeletePasswordJob(QString::fromLatin1(ServiceName));
        job->setKey(Key);
        run(job, [](QKeychain::Error, const QString&) {});
    }

    bool Persistent() const override { return !failed_; }

private:
    using Answer = std::function<void(QKeychain::Error, const QString&)>;
    using Finish = std::function<void(QKeychain::Error, const QString&, const QString&)>;

    /// What the session holds of a secret the keyring cannot tell: unavailable unless written this session.
    Secret sessionSecret(const QString& key) const {
        const std::optional<QString> found = session_.Find(key);
        return found ? Secret{Secret::State::Found, *found} : Secret{Secret::State::Unavailable, {}};
    }

    /// Starts a job; Answer hears its outcome, or OtherError once the keyring has not answered in time. A
    /// keyring that fails is given up for the session. The job deletes itself when it ends, so a keyring
    /// that answers late reaches nothing.
    void run(QKeychain::Job* job, Answer answer) {
        auto pending = std::make_shared<Answer>(std::move(answer));
        const Finish finish = [this, pending](QKeychain::Error error, const QString& text, const QString& why) {
            if (!*pending)
                return;
            const Answer answered = std::exchange(*pending, Answer());
            if (error != QKeychain::NoError && error != QKeychain::EntryNotFound) {
                qWarning("The desktop's keyring is given up for this session: %s", qPrintable(why));
                failed_ = true;
            }
            answered(error, text);
        };
        job->setAutoDelete(true);
        job->setInsecureFallback(false);
        QObject::connect(job, &QKeychain::Job::finished, &context_, [finish](QKeychain::Job* done) {
            const auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(done);
            finish(done->error(), read ? read->textData() : QString(), done->errorString());
        });
        QTimer::singleShot(KeyringTimeoutMs, &context_,
                           [finish] { finish(QKeychain::OtherError, {}, QStringLiteral("no answer")); });
        job->start();
    }

    SessionSecretStore session_;
    bool failed_ = false;
    /// Ends every pending answer with the store.
    QObject context_;
};

} // namespace

std::unique_ptr<SecretStore> CreateSecretStore() {
    if (SessionBusAvailable())
        return std::make_unique<KeychainSecretStore>();
    return std::make_unique<SessionSecretStore>();
}

} // namespace drelm::update
