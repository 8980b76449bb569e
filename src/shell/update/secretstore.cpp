#include "secretstore.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QPointer>
#include <memory>
#include <QTimer>
#include <qt6keychain/keychain.h>

namespace drelm::update {

std::optional<QString> SessionSecretStore::Read(const QString& Key) {
    const auto found = secrets_.find(Key);
    if (found == secrets_.end())
        return std::nullopt;
    return found->second;
}

void SessionSecretStore::Write(const QString& Key, const QString& Value) { secrets_[Key] = Value; }

void SessionSecretStore::Remove(const QString& Key) { secrets_.erase(Key); }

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
    std::optional<QString> Read(const QString& Key) override {
        if (!failed_) {
            auto* job = new QKeychain::ReadPasswordJob(QString::fromLatin1(ServiceName));
            job->setKey(Key);
            const Outcome outcome = run(job);
            if (outcome.Error == QKeychain::NoError)
                return outcome.Text;
            if (outcome.Error != QKeychain::EntryNotFound)
                giveUp();
        }
        return session_.Read(Key);
    }

    void Write(const QString& Key, const QString& Value) override {
        session_.Write(Key, Value);
        if (failed_)
            return;
        auto* job = new QKeychain::WritePasswordJob(QString::fromLatin1(ServiceName));
        job->setKey(Key);
        job->setTextData(Value);
        if (run(job).Error != QKeychain::NoError)
            giveUp();
    }

    void Remove(const QString& Key) override {
        session_.Remove(Key);
        if (failed_)
            return;
        auto* job = new QKeychain::DeletePasswordJob(QString::fromLatin1(ServiceName));
        job->setKey(Key);
        const QKeychain::Error error = run(job).Error;
        if (error != QKeychain::NoError && error != QKeychain::EntryNotFound)
            giveUp();
    }

    bool Persistent() const override { return !failed_; }

private:
    struct Outcome {
        bool Finished = false;
        QKeychain::Error Error = QKeychain::OtherError;
        QString Text;
    };

    /// Runs a job to its end or the time-out; the program's windows keep working meanwhile. The job deletes
    /// itself when it ends, so a keyring that answers after the time-out reaches nothing of this call.
    static Outcome run(QKeychain::Job* job) {
        auto outcome = std::make_shared<Outcome>();
        QEventLoop loop;
        QPointer<QEventLoop> waiting(&loop);
        job->setAutoDelete(true);
        job->setInsecureFallback(false);
        QObject::connect(job, &QKeychain::Job::finished, job, [outcome, waiting](QKeychain::Job* done) {
            outcome->Finished = true;
            outcome->Error = done->error();
            if (const auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(done))
                outcome->Text = read->textData();
            if (waiting)
                waiting->quit();
        });
        QTimer::singleShot(KeyringTimeoutMs, &loop, &QEventLoop::quit);
        job->start();
        if (!outcome->Finished)
            loop.exec();
        if (!outcome->Finished)
            return {};
        return *outcome;
    }

    void giveUp() { failed_ = true; }

    SessionSecretStore session_;
    bool failed_ = false;
};

} // namespace

std::unique_ptr<SecretStore> CreateSecretStore() {
    if (SessionBusAvailable())
        return std::make_unique<KeychainSecretStore>();
    return std::make_unique<SessionSecretStore>();
}

} // namespace drelm::update
