#include "updateclient.h"

#include "filereplacement.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

namespace drelm::update {

namespace {
struct DeleteLater {
    void operator()(QObject* object) const { object->deleteLater(); }
};
} // namespace

UpdateClient::UpdateClient(UpdateEvents& events)
    : events_(events), network_(std::make_unique<QNetworkAccessManager>()) {}

UpdateClient::~UpdateClient() {
    if (current_)
        current_->abort();
}

void UpdateClient::applyProxy() {
    if (Proxy.Address.isEmpty())
        network_->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    else
        network_->setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, Proxy.Address,
                                         static_cast<quint16>(Proxy.Port), Proxy.UserName, Proxy.Password));
}

/// Runs one GET to its end; receive takes every piece of the body and may refuse it (false), progress hears
/// how far the transfer got. The windows keep working meanwhile, and a stop request ends the transfer.
template <typename Receive, typename Progress>
UpdateClient::Transfer UpdateClient::get(const QUrl& url, int deadlineMs, Receive&& receive, Progress&& progress) {
    QNetworkRequest request(url);
    request.setTransferTimeout(ReceiveTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("DRELM update"));
    if (!UserName.isEmpty())
        request.setRawHeader("Authorization", "Basic " + (UserName + u':' + Password).toUtf8().toBase64());
    applyProxy();

    QNetworkReply* reply = network_->get(request);
    current_ = reply;
    bool refused = false;
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] {
        if (!refused && !receive(reply->readAll())) {
            refused = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, progress);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    bool tooLate = false;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, reply, [&] {
        tooLate = true;
        reply->abort();
    });
    if (deadlineMs > 0)
        deadline.start(deadlineMs);
    if (!reply->isFinished())
        loop.exec();
    current_ = nullptr;
    const std::unique_ptr<QNetworkReply, DeleteLater> owner(reply);

    // The wait also ends when the program quits; what arrived until then is no answer.
    const bool unfinished = !reply->isFinished();
    if (unfinished)
        reply->abort();
    if (stop_ || unfinished)
        return Transfer::Stopped;
    if (tooLate) {
        events_.Status(status::ConnectionFailure);
        return Transfer::Failed;
    }
    if (refused) {
        events_.Status(status::SignatureError);
        return Transfer::Failed;
    }
    if (reply->error() == QNetworkReply::NoError && reply->bytesAvailable() > 0 && !receive(reply->readAll())) {
        events_.Status(status::SignatureError);
        return Transfer::Failed;
    }
    if (const int code = statusOf(*reply); code != 0) {
        events_.Status(code);
        return Transfer::Failed;
    }
    return Transfer::Done;
}

int UpdateClient::statusOf(const QNetworkReply& reply) const {
    const int http = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (http == 401 || http == 403 || http == 407)
        return status::AccessError;
    if (http == 404 || http == 410)
        return status::UpdateNotFound;
    switch (reply.error()) {
    case QNetworkReply::NoError:
        return http >= 300 ? status::UnknownError : 0;
    case QNetworkReply::AuthenticationRequiredError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
    case QNetworkReply::ContentAccessDenied:
        return status::AccessError;
    case QNetworkReply::ContentNotFoundError:
    case QNetworkReply::ContentGoneError:
        return status::UpdateNotFound;
    case QNetworkReply::OperationCanceledError: // the receive time-out; a stop was handled before
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::SslHandshakeFailedError:
        return status::ConnectionFailure;
    default:
        return status::UnknownError;
    }
}

bool UpdateClient::NewVersionAvailable() {
    stop_ = false;
    offered_.clear();
    filesToUpdate_.clear();
    events_.Status(status::Connecting);
    QByteArray bytes;
    const Transfer transfer = get(
        QUrl(URL), CheckDeadlineMs,
        [&](const QByteArray& piece) {
            bytes += piece;
            return bytes.size() <= MaxControlFileSize;
        },
        [](qint64, qint64) {});
    if (transfer != Transfer::Done)
        return false;
    ControlFileResult read = ReadControlFile(bytes, PublicKey);
    if (read.Error != ControlFileError::None) {
        qWarning("Update control file refused: %s", qPrintable(read.Detail));
        events_.Status(read.Error == ControlFileError::Malformed ? status::IncorrectSource
                                                                : status::SignatureError);
        return false;
    }
    if (read.File.Expires < QDateTime::currentDateTimeUtc().date()) {
        qWarning("Update control file expired on %s", qPrintable(read.File.Expires.toString(Qt::ISODate)));
        events_.Status(status::IncorrectSource);
        return false;
    }
    control_ = std::move(read.File);
    if (!offers(control_))
        return false;
    for (const ControlFileEntry& entry : control_.Files)
        if ((leftOutBefore_.isEmpty() || leftOutBefore_.contains(entry.Path)) &&
            FileSha256(PathInsideFolder(ProgramFolder, entry.Path)) != entry.Sha256) {
            offered_.push_back(entry);
            filesToUpdate_.append(entry.Path);
        }
    return true;
}

/// Whether the control file is an update for this installation; afterwards leftOutBefore_ names the files
/// that alone are offered again (none: every file is).
bool UpdateClient::offers(const ControlFile& control) {
    leftOutBefore_.clear();
    if (CompareVersions(control.Version, CurrentVersion) <= 0)
        return false;
    const InstallationState installed = ReadInstallationState(ProgramFolder);
    if (installed.AppliedVersion.isEmpty())
        return true;
    const int comparison = CompareVersions(control.Version, installed.AppliedVersion);
    if (comparison == 0)
        leftOutBefore_ = installed.LeftOut;
    return comparison > 0 || !leftOutBefore_.isEmpty();
}

QUrl UpdateClient::fileUrl(const QString& path) const {
    QByteArray relative;
    for (const QString& part : path.split(u'/'))
        relative += (relative.isEmpty() ? "" : "/") + QUrl::toPercentEncoding(part);
    return QUrl(URL).resolved(QUrl::fromEncoded(relative));
}

/// Downloads one file into target and checks its size and SHA-256; a file that grows past its size is cut
/// off at once.
bool UpdateClient::download(const ControlFileEntry& entry, const QString& target) {
    QFile file(target);
    if (!file.open(QIODevice::WriteOnly)) {
        events_.Status(status::FileReplaceError);
        return false;
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    qint64 received = 0;
    bool written = true;
    events_.Status(status::Downloading);
    events_.FileProgress(entry.Path, entry.Size, 0);
    const Transfer transfer = get(
        fileUrl(entry.Path), 0,
        [&](const QByteArray& piece) {
            received += piece.size();
            hash.addData(piece);
            written = written && file.write(piece) == piece.size();
            return received <= entry.Size;
        },
        [&](qint64 position, qint64) { events_.FileProgress(entry.Path, entry.Size, std::min(position, entry.Size)); });
    file.close();
    if (transfer != Transfer::Done)
        return false;
    if (!written) {
        events_.Status(status::FileReplaceError);
        return false;
    }
    if (received != entry.Size || hash.result() != entry.Sha256) {
        qWarning("Downloaded update file fails its check: %s", qPrintable(entry.Path));
        events_.Status(status::SignatureError);
        return false;
    }
    return true;
}

void UpdateClient::DoUpdate() {
    restartPending_ = false;
    if (!NewVersionAvailable() || offered_.empty())
        return;
    if (!control_.WhatsNew.isEmpty() && (events_.WhatsNew(control_.WhatsNew) != 1 || stop_))
        return;
    if (!control_.Terms.isEmpty() && (events_.Terms(control_.Terms) != 1 || stop_))
        return;
    QStringList list = filesToUpdate_;
    events_.FileList(list);
    std::vector<ControlFileEntry> chosen;
    InstallationState applied{control_.Version, {}};
    for (std::size_t i = 0; i < offered_.size(); ++i) {
        if (static_cast<qsizetype>(i) < list.size() && !list[static_cast<qsizetype>(i)].isEmpty())
            chosen.push_back(offered_[i]);
        else
            applied.LeftOut.append(offered_[i].Path);
    }
    if (stop_ || chosen.empty())
        return;

    const QString stagingParent = StagingFolder.isEmpty() ? DefaultStagingFolder() : StagingFolder;
    QDir().mkpath(stagingParent);
    // QTemporaryDir makes a folder only this user may enter.
    QTemporaryDir staging(stagingParent + QStringLiteral("/drelm-update-XXXXXX"));
    if (!staging.isValid()) {
        events_.Status(status::FileReplaceError);
        return;
    }
    std::vector<StagedFile> staged;
    for (const ControlFileEntry& entry : chosen) {
        const QString copy = staging.filePath(QString::number(staged.size()));
        if (!download(entry, copy))
            return;
        staged.push_back({entry.Path, copy, entry.Sha256, entry.Executable});
    }
    if (stop_ || !events_.Restart())
        return;
    if (const QString error = ReplaceProgramFiles(ProgramFolder, staged, applied); !error.isEmpty()) {
        qWarning("Update not installed: %s", qPrintable(error));
        events_.Status(status::FileReplaceError);
        return;
    }
    restartPending_ = true;
}

void UpdateClient::StopUpdate() {
    stop_ = true;
    if (current_)
        current_->abort();
}

bool UpdateClient::StartRestartProgram() {
    restartPending_ = false;
    if (QProcess::startDetached(RestartProgram, RestartArguments, ProgramFolder))
        return true;
    events_.Status(status::SpawningError);
    return false;
}

QString DefaultStagingFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/drelm/update-staging");
}

void FinishInterruptedUpdate(const QString& ProgramFolder, const QString& StagingFolder) {
    FinishInterruptedReplacement(ProgramFolder);
    // Only the one running instance downloads, so whatever lies here was left by a run that ended early.
    QDir(StagingFolder).removeRecursively();
}

namespace {

/// The events of a check nobody watches: it reports nothing and would go no further than the check.
class QuietEvents final : public UpdateEvents {
public:
    int WhatsNew(const QString&) override { return 2; }
    int Terms(const QString&) override { return 2; }
    void FileList(QStringList& Files) override { Files.clear(); }
    void FileProgress(const QString&, qint64, qint64) override {}
    bool Restart() override { return false; }
    void Status(int) override {}
};

constexpr int StopPollMs = 50;

} // namespace

BackgroundCheck::BackgroundCheck(const ClientSettings& settings, std::function<void(bool)> done) {
    thread_.reset(QThread::create([this, settings] {
        QuietEvents events;
        UpdateClient client(events);
        static_cast<ClientSettings&>(client) = settings;
        QTimer stopWatch;
        QObject::connect(&stopWatch, &QTimer::timeout, [&] {
            if (stop_)
                client.StopUpdate();
        });
        stopWatch.start(StopPollMs);
        found_ = !stop_ && client.NewVersionAvailable() && !client.FilesToUpdate().isEmpty();
    }));
    QObject::connect(thread_.get(), &QThread::finished, &receiver_, [this, done = std::move(done)] {
        if (!stop_)
            done(found_);
    });
    thread_->start();
}

BackgroundCheck::~BackgroundCheck() {
    stop_ = true;
    thread_->wait();
}

} // namespace drelm::update
