#include "secretstore.h"

#include <map>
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

/// The keyring while it answers; the session store once it has failed.
class KeychainSecretStore final : public SecretStore {
public:
    explicit KeychainSecretStore(int answerWaitMs) : answerWaitMs_(answerWaitMs) {}

    void Read(const QString& Key, std::function<void(const Secret&)> Done) override {
        if (failed_) {
            Done(sessionSecret(Key));
            return;
        }
        auto* job = new QKeychain::ReadPasswordJob(QString::fromLatin1(ServiceName));
        job->setKey(Key);
        run(
            job,
            [this, Key, Done = std::move(Done)](QKeychain::Error error, const QString& text) {
                if (error == QKeychain::NoError)
                    Done({Secret::State::Found, text});
                else if (error == QKeychain::EntryNotFound)
                    Done(session_.Find(Key) ? sessionSecret(Key) : Secret{Secret::State::Missing, {}});
                else
                    Done(sessionSecret(Key));
            },
            [this, Key, asked = changes_[Key]](QKeychain::Error error, const QString& text) {
                // Kept for the next read the keyring is late for, unless the secret was changed meanwhile.
                if (error == QKeychain::NoError && changes_[Key] == asked)
                    session_.Write(Key, text);
            });
    }

    void Write(const QString& Key, const QString& Value, std::function<void(bool)> Kept) override {
        ++changes_[Key];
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
        ++changes_[Key];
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

    /// What the session holds of a secret the keyring cannot tell: written this session, or told by the keyring
    /// too late for the read that asked; else unavailable.
    Secret sessionSecret(const QString& key) const {
        const std::optional<QString> found = session_.Find(key);
        return found ? Secret{Secret::State::Found, *found} : Secret{Secret::State::Unavailable, {}};
    }

    /// Starts a job; Answer hears its outcome, or OtherError once the keyring has not answered in time, and
    /// Late hears an outcome that comes after that. A keyring that fails is given up for the session; one that
    /// is late (it may be starting, or waiting for the user to unlock it) is asked again the next time. The
    /// job deletes itself when it ends.
    void run(QKeychain::Job* job, Answer answer, Answer late = {}) {
        auto pending = std::make_shared<Answer>(std::move(answer));
        job->setAutoDelete(true);
        job->setInsecureFallback(false);
        QObject::connect(job, &QKeychain::Job::finished, &context_, [this, pending, late](QKeychain::Job* done) {
            const auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(done);
            const QString text = read ? read->textData() : QString();
            if (!*pending) {
                if (late)
                    late(done->error(), text);
                return;
            }
            if (done->error() != QKeychain::NoError && done->error() != QKeychain::EntryNotFound) {
                qWarning("The desktop's keyring is given up for this session: %s", qPrintable(done->errorString()));
                failed_ = true;
            }
            std::exchange(*pending, Answer())(done->error(), text);
        });
        QTimer::singleShot(answerWaitMs_, &context_, [this, pending] {
            if (!*pending)
                return;
            qWarning("The desktop's keyring has not answered within %d ms", answerWaitMs_);
            std::exchange(*pending, Answer())(QKeychain::OtherError, {});
        });
        job->start();
    }

    int answerWaitMs_;
    SessionSecretStore session_;
    /// How often each secret was written or removed this session, so that a late answer older than that is
    /// dropped.
    std::map<QString, unsigned> changes_;
    bool failed_ = false;
    /// Ends every pending answer with the store.
    QObject context_;
};

} // namespace

std::unique_ptr<SecretStore> CreateSecretStore(int AnswerWaitMs) {
    if (SessionBusAvailable())
        return std::make_unique<KeychainSecretStore>(AnswerWaitMs);
    return std::make_unique<SessionSecretStore>();
}

} // namespace drelm::update
