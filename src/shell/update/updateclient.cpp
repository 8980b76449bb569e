#include "updateclient.h"

#include "filereplacement.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <limits>
#include <optional>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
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

qint64 bytesOf(const std::vector<ControlFileEntry>& files) {
    qint64 bytes = 0;
    for (const ControlFileEntry& file : files)
        bytes += file.Size;
    return bytes;
}

/// A folder that only this user may enter, and so the folder above it when it is this user's: downloads wait
/// there.
bool makePrivateFolder(const QString& folder) {
    constexpr QFile::Permissions OwnerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    if (!QDir().mkpath(folder))
        return false;
    QFile::setPermissions(QFileInfo(folder).absolutePath(), OwnerOnly);
    return QFile::setPermissions(folder, OwnerOnly);
}

/// Tells when a transfer receives less than a floor rate over a window of time, at its start or later: a
/// server that sends a trickle, just enough to escape the receive time-out, is ended within the window.
class RateWatch final {
public:
    RateWatch(qint64 minimumRate, int windowMs, const qint64& received, std::function<void()> tooSlow)
        : minimumRate_(minimumRate), windowMs_(windowMs), received_(received), tooSlow_(std::move(tooSlow)) {
        clock_.start();
        samples_.push_back({0, 0});
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { look(); });
        timer_.start(std::max(windowMs / LooksPerWindow, 1));
    }

private:
    static constexpr int LooksPerWindow = 6;

    struct Sample {
        qint64 Ms;
        qint64 Bytes;
    };

    void look() {
        const qint64 now = clock_.elapsed();
        samples_.push_back({now, received_});
        // The newest sample at least a window old is where the window starts.
        while (samples_.size() > 1 && samples_[1].Ms <= now - windowMs_)
            samples_.pop_front();
        const Sample& start = samples_.front();
        if (start.Ms <= now - windowMs_ && (received_ - start.Bytes) * 1000 < minimumRate_ * (now - start.Ms)) {
            timer_.stop();
            tooSlow_();
        }
    }

    qint64 minimumRate_;
    qint64 windowMs_;
    const qint64& received_;
    std::function<void()> tooSlow_;
    QElapsedTimer clock_;
    QTimer timer_;
    std::deque<Sample> samples_;
};

/// With the update lock held: completes or undoes the swap of a run that was killed, and removes the
/// downloads such a run left behind (a run holds the lock for as long as its downloads are of use).
void repairHeld(const QString& programFolder, const QString& stagingFolder) {
    FinishInterruptedReplacement(programFolder);
    QDir(InstallationStagingFolder(stagingFolder, programFolder)).removeRecursively();
}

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

/// Runs one GET to its end; receive takes every piece of the body and may stop the transfer by returning the
/// status to report (0 goes on), progress hears how far the transfer got. The windows keep working
/// meanwhile, and a stop request ends the transfer.
template <typename Receive, typename Progress>
UpdateClient::Transfer UpdateClient::get(const QUrl& url, const Limit& limit, Receive&& receive, Progress&& progress) {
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
    int refusal = 0;
    qint64 received = 0;
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] {
        if (refusal == 0 && (refusal = receive(reply->readAll())) != 0)
            reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, progress);
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [&](qint64 bytes, qint64) { received = bytes; });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    int overLimit = 0;
    const auto endAs = [&](int code) {
        overLimit = code;
        reply->abort();
    };
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, reply, [&] { endAs(status::ConnectionFailure); });
    if (limit.DeadlineMs > 0)
        deadline.start(static_cast<int>(std::min<qint64>(limit.DeadlineMs, std::numeric_limits<int>::max())));
    std::optional<RateWatch> rate;
    if (limit.MinimumRate > 0)
        rate.emplace(limit.MinimumRate, limit.RateWindowMs, received, [&] { endAs(status::DownloadTooSlow); });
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
    if (refusal == 0 && reply->error() == QNetworkReply::NoError && reply->bytesAvailable() > 0)
        refusal = receive(reply->readAll());
    for (const int code : {overLimit, refusal, statusOf(*reply)})
        if (code != 0) {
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
        QUrl(URL), Limit{CheckDeadlineMs, 0, 0},
        [&](const QByteArray& piece) {
            bytes += piece;
            return bytes.size() <= MaxControlFileSize ? 0 : status::SignatureError;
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
        events_.Status(status::UpdateExpired);
        return false;
    }
    if (!listsProgramAsExecutable(read.File)) {
        qWarning("Update control file lists the program without its execute mark");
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
    // Nor the files left out of an older one: they would take the place of the newer files that came with the
    // running program.
    if (CompareVersions(control.Version, CurrentVersion) < 0)
        return false;
    const InstallationState installed = ReadInstallationState(ProgramFolder);
    if (!installed.AppliedVersion.isEmpty() && CompareVersions(control.Version, installed.AppliedVersion) == 0) {
        // The version applied last offers what the user left out then, although the program itself, when it
        // came with that version, is no older than it now.
        leftOutBefore_ = installed.LeftOut;
        return !leftOutBefore_.isEmpty();
    }
    return CompareVersions(control.Version, CurrentVersion) > 0 &&
           (installed.AppliedVersion.isEmpty() || CompareVersions(control.Version, installed.AppliedVersion) > 0);
}

/// A program file put in place without its execute bits could not start again: such a control file is wrong.
bool UpdateClient::listsProgramAsExecutable(const ControlFile& control) const {
    if (RestartProgram.isEmpty())
        return true;
    const QString own = QDir(ProgramFolder).relativeFilePath(RestartProgram);
    return std::none_of(control.Files.begin(), control.Files.end(),
                        [&](const ControlFileEntry& entry) { return entry.Path == own && !entry.Executable; });
}

QUrl UpdateClient::fileUrl(const QString& path) const {
    QByteArray relative;
    for (const QString& part : path.split(u'/'))
        relative += (relative.isEmpty() ? "" : "/") + QUrl::toPercentEncoding(part);
    return QUrl(URL).resolved(QUrl::fromEncoded(relative));
}

void UpdateClient::reportFileTrouble(FileTrouble trouble) {
    switch (trouble) {
    case FileTrouble::NotWritable:
        events_.Status(status::FolderNotWritable);
        break;
    case FileTrouble::DiskFull:
        events_.Status(status::DiskFull);
        break;
    default:
        events_.Status(status::FileReplaceError);
        break;
    }
}

/// Whether the program folder takes the chosen files, told before anything is downloaded.
bool UpdateClient::folderTakes(const std::vector<ControlFileEntry>& chosen) {
    QStringList paths;
    for (const ControlFileEntry& entry : chosen)
        paths.append(entry.Path);
    const ReplaceFailure failed = CheckFolderTakesFiles(ProgramFolder, paths, bytesOf(chosen));
    if (failed.failed()) {
        qWarning("Update not started: %s", qPrintable(failed.Text));
        reportFileTrouble(failed.Trouble);
    }
    return !failed.failed();
}

/// The download folder of this run's program folder, made private, with room for the chosen files.
bool UpdateClient::makeStaging(const std::vector<ControlFileEntry>& chosen, const QString& folder) {
    if (!makePrivateFolder(folder)) {
        qWarning("Cannot make the download folder %s", qPrintable(folder));
        events_.Status(status::FileReplaceError);
        return false;
    }
    if (const qint64 free = FreeDiskBytes(folder); free >= 0 && free < bytesOf(chosen)) {
        qWarning("Update not started: no room for the downloads in %s", qPrintable(folder));
        events_.Status(status::DiskFull);
        return false;
    }
    return true;
}

/// Downloads one file into target and checks its size and SHA-256; a file that grows past its size is cut
/// off at once, and so is one that cannot be written or that stays slower than the floor rate.
bool UpdateClient::download(const ControlFileEntry& entry, const QString& target) {
    NewFile file(target, 0600);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    qint64 received = 0;
    events_.Status(status::Downloading);
    events_.FileProgress(entry.Path, entry.Size, 0);
    const auto writeFailure = [&] {
        qWarning("Cannot write the download %s: %s", qPrintable(target), std::strerror(file.error()));
        return TroubleOf(file.error()) == FileTrouble::DiskFull ? status::DiskFull : status::FileReplaceError;
    };
    const Transfer transfer = get(
        fileUrl(entry.Path), Limit{0, MinimumDownloadRate, DownloadRateWindowMs},
        [&](const QByteArray& piece) {
            received += piece.size();
            if (received > entry.Size)
                return status::SignatureError;
            hash.addData(piece);
            return file.write(piece) ? 0 : writeFailure();
        },
        [&](qint64 position, qint64) { events_.FileProgress(entry.Path, entry.Size, std::min(position, entry.Size)); });
    if (transfer != Transfer::Done)
        return false;
    if (!file.commit()) {
        events_.Status(writeFailure());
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
    // From the repair to the record, so that what the check found still holds when the files are swapped.
    const UpdateLock lock(ProgramFolder);
    if (!lockTaken(lock.state()))
        return;
    // A swap that a kill interrupted is finished first: this run's journal would take the place of its
    // journal, and the check would compare a folder half old, half new.
    repairHeld(ProgramFolder, stagingParentFolder());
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

    const QString stagingParent = InstallationStagingFolder(stagingParentFolder(), ProgramFolder);
    if (!folderTakes(chosen) || !makeStaging(chosen, stagingParent))
        return;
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
    if (const ReplaceFailure failed = ReplaceProgramFiles(ProgramFolder, staged, applied); failed.failed()) {
        qWarning("Update not installed: %s", qPrintable(failed.Text));
        reportFileTrouble(failed.Trouble);
        return;
    }
    restartPending_ = true;
}

/// Whether the update may go on; only a lock taken keeps another update out.
bool UpdateClient::lockTaken(UpdateLock::State state) {
    switch (state) {
    case UpdateLock::State::Held:
        return true;
    case UpdateLock::State::HeldElsewhere:
        events_.Status(status::UpdateInProgress);
        return false;
    case UpdateLock::State::FolderNotWritable:
        events_.Status(status::FolderNotWritable);
        return false;
    case UpdateLock::State::Unusable:
        qWarning("Update not started: the lock file %s cannot be opened or locked",
                 qPrintable(UpdateLockFile(ProgramFolder)));
        events_.Status(status::LockUnusable);
        return false;
    }
    return false;
}

QString UpdateClient::stagingParentFolder() const {
    return StagingFolder.isEmpty() ? DefaultStagingFolder() : StagingFolder;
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

QString InstallationStagingFolder(const QString& StagingFolder, const QString& ProgramFolder) {
    const QByteArray folder = QFile::encodeName(QDir::cleanPath(QDir(ProgramFolder).absolutePath()));
    return StagingFolder + u'/' +
           QString::fromLatin1(QCryptographicHash::hash(folder, QCryptographicHash::Sha256).toHex().left(16));
}

void FinishInterruptedUpdate(const QString& ProgramFolder, const QString& StagingFolder) {
    const UpdateLock lock(ProgramFolder);
    if (lock.state() == UpdateLock::State::Held)
        repairHeld(ProgramFolder, StagingFolder);
    else if (lock.state() == UpdateLock::State::Unusable)
        qWarning("The update lock file %s cannot be opened or locked: an update it may guard is left as it is",
                 qPrintable(UpdateLockFile(ProgramFolder)));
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
