#pragma once

#include "controlfile.h"
#include "newfile.h"
#include "updatelock.h"

#include <atomic>
#include <functional>
#include <memory>
#include <QObject>
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;
class QThread;

namespace drelm::update {

/// Status codes of the update client. The wizard turns the error codes into messages; the others report
/// progress only.
namespace status {
inline constexpr int AccessError = 1;       ///< the server or the proxy refused the credentials
inline constexpr int UpdateNotFound = 2;    ///< the control file or a listed file is not on the server
inline constexpr int Connecting = 3;        ///< progress: asking the server for the control file
inline constexpr int Downloading = 4;       ///< progress: a file download starts
inline constexpr int SpawningError = 9;     ///< the updated program could not be started
inline constexpr int IncorrectSource = 10;  ///< the control file is signed but not a control file
inline constexpr int SignatureError = 11;   ///< unsigned, badly signed, a path escape or a file that fails its check
inline constexpr int UpdateExpired = 12;    ///< a signed control file past its expiry date
inline constexpr int ConnectionFailure = 16; ///< no connection, or no data for longer than the receive time-out
inline constexpr int FileReplaceError = 19; ///< the program's files could not be replaced (all were kept)
inline constexpr int FolderNotWritable = 20; ///< the program folder, or a folder in it, cannot be written
inline constexpr int DiskFull = 21;         ///< no room on the disk for the downloads or the new files
inline constexpr int UpdateInProgress = 22; ///< another copy of the program is updating this program folder
inline constexpr int PasswordUnavailable = 23; ///< the desktop's password store does not answer
inline constexpr int LockUnusable = 24;     ///< the update's lock file cannot be opened or locked
inline constexpr int DownloadTooSlow = 25;  ///< a download stayed slower than the floor rate for the rate window
inline constexpr int UnknownError = 255;    ///< any other answer of the server
} // namespace status

/// The proxy the client goes through; an empty address means none (the port is then 21 by convention).
struct ProxySettings {
    QString Address;
    int Port = 21;
    QString UserName;
    QString Password;
};

/// What the client asks and tells while it checks and updates. Every call comes on the caller's thread
/// from inside NewVersionAvailable or DoUpdate.
class UpdateEvents {
public:
    virtual ~UpdateEvents() = default;
    /// The what's-new text; 1 goes on, 2 stops the run.
    virtual int WhatsNew(const QString& Text) = 0;
    /// The terms of the update; 1 goes on, 2 stops the run.
    virtual int Terms(const QString& Text) = 0;
    /// The files to update; an entry replaced by an empty text is not downloaded.
    virtual void FileList(QStringList& Files) = 0;
    virtual void FileProgress(const QString& File, qint64 Size, qint64 Position) = 0;
    /// Every file downloaded and checked: true replaces the program's files.
    virtual bool Restart() = 0;
    virtual void Status(int Code) = 0;
};

/// What the update client works with; a check on another thread gets a copy.
struct ClientSettings {
    /// The control file's address, e.g. "https://host/update/QTW/DRELM/DRELM.INF"; the files lie beside it.
    QString URL;
    /// HTTP basic authentication with the server when the user name is not empty.
    QString UserName;
    QString Password;
    ProxySettings Proxy;
    /// A transfer that receives nothing for this long fails as a lost connection.
    int ReceiveTimeoutMs = 20000;
    /// Fetching the control file fails as a lost connection after this long, however slowly data trickles in.
    int CheckDeadlineMs = 30000;
    /// A download that receives less than this many bytes a second over DownloadRateWindowMs, at its start or
    /// at any later time, is ended as too slow, whatever its size.
    qint64 MinimumDownloadRate = 4096;
    int DownloadRateWindowMs = 30000;
    /// The folder whose files an update replaces.
    QString ProgramFolder;
    /// The running program's version; only a newer one in the control file is an update.
    QString CurrentVersion;
    /// The publisher's Ed25519 public key (32 bytes); without one, every control file is refused.
    QByteArray PublicKey;
    /// The program started after a successful update, and its arguments.
    QString RestartProgram;
    QStringList RestartArguments;
    /// Where downloads wait until they are put in place, below a folder of each program folder and in a
    /// folder of their own each run; the user's private cache folder when empty.
    QString StagingFolder;
};

/// The update client: checks the signed control file on the update server, downloads the offered files,
/// checks each against its SHA-256 and replaces the program's files with them. It runs on the caller's
/// thread and keeps the program's windows working while it waits for the network.
///
/// A control file is offered when its version is newer than the running program's and than the one the
/// installation applied last, and it has not expired; one of the version applied last, unless the running
/// program is newer, offers again the files the user left out then.
class UpdateClient final : public ClientSettings {
public:
    explicit UpdateClient(UpdateEvents& events);
    ~UpdateClient();
    UpdateClient(const UpdateClient&) = delete;
    UpdateClient& operator=(const UpdateClient&) = delete;

    /// The version check: true when the control file offers a version newer than CurrentVersion. Afterwards
    /// FilesToUpdate lists the offered files that differ from the program folder's.
    bool NewVersionAvailable();
    const QStringList& FilesToUpdate() const noexcept { return filesToUpdate_; }
    /// The update run: what's new, terms, file list, downloads with progress, restart; see UpdateEvents. It
    /// holds the update lock throughout, and first finishes what a run that was killed left.
    void DoUpdate();
    /// Ends a running check or update at the next opportunity; a stopped transfer reports no status.
    void StopUpdate();
    /// True after a run whose files were put in place: the program should end and start RestartProgram.
    bool RestartPending() const noexcept { return restartPending_; }
    /// Starts RestartProgram detached in the program folder (status 9 when that fails) and clears the
    /// pending restart.
    bool StartRestartProgram();

private:
    enum class Transfer { Done, Stopped, Failed };
    /// How long a transfer may take: a deadline for the whole, or a floor rate over a window (0: none).
    struct Limit {
        qint64 DeadlineMs = 0;
        qint64 MinimumRate = 0;
        int RateWindowMs = 0;
    };
    template <typename Receive, typename Progress>
    Transfer get(const QUrl& url, const Limit& limit, Receive&& receive, Progress&& progress);
    bool lockTaken(UpdateLock::State state);
    QString stagingParentFolder() const;
    bool offers(const ControlFile& control);
    bool listsProgramAsExecutable(const ControlFile& control) const;
    int statusOf(const QNetworkReply& reply) const;
    bool folderTakes(const std::vector<ControlFileEntry>& chosen);
    bool makeStaging(const std::vector<ControlFileEntry>& chosen, const QString& folder);
    bool download(const ControlFileEntry& entry, const QString& target);
    void reportFileTrouble(FileTrouble trouble);
    QUrl fileUrl(const QString& path) const;
    void applyProxy();

    UpdateEvents& events_;
    std::unique_ptr<QNetworkAccessManager> network_;
    QNetworkReply* current_ = nullptr;
    ControlFile control_;
    std::vector<ControlFileEntry> offered_;
    QStringList leftOutBefore_;
    QStringList filesToUpdate_;
    bool stop_ = false;
    bool restartPending_ = false;
};

/// The user's private folder where downloads wait (below the cache folder, not the shared /tmp).
QString DefaultStagingFolder();

/// The folder below the staging folder that holds the downloads for one program folder, so that the updates
/// of two installations never touch each other's downloads.
QString InstallationStagingFolder(const QString& StagingFolder, const QString& ProgramFolder);

/// What the program does at start before anything else, and every update before its own: completes or undoes
/// a replacement of the program's files that a kill interrupted, and removes the downloads such a run left
/// behind. Nothing is touched unless the update lock is taken: another program may be updating the folder.
void FinishInterruptedUpdate(const QString& ProgramFolder, const QString& StagingFolder);

/// A version check on a thread of its own, with a client of its own that reports nothing, so that a slow or
/// silent server holds up nothing. Done hears on the creating thread whether an update was found; a check
/// that is destroyed first stops at once and reports nothing.
class BackgroundCheck final {
public:
    BackgroundCheck(const ClientSettings& settings, std::function<void(bool)> done);
    ~BackgroundCheck();
    BackgroundCheck(const BackgroundCheck&) = delete;
    BackgroundCheck& operator=(const BackgroundCheck&) = delete;

private:
    std::atomic<bool> stop_{false};
    std::atomic<bool> found_{false};
    QObject receiver_;
    std::unique_ptr<QThread> thread_;
};

} // namespace drelm::update
