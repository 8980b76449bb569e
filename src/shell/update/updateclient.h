#pragma once

#include "controlfile.h"

#include <memory>
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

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
inline constexpr int ConnectionFailure = 16; ///< no connection, or no data for longer than the receive time-out
inline constexpr int FileReplaceError = 19; ///< the program's files could not be replaced (all were kept)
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

/// The update client: checks the signed control file on the update server, downloads the offered files,
/// checks each against its SHA-256 and replaces the program's files with them. It runs on the caller's
/// thread and keeps the program's windows working while it waits for the network.
class UpdateClient final {
public:
    explicit UpdateClient(UpdateEvents& events);
    ~UpdateClient();
    UpdateClient(const UpdateClient&) = delete;
    UpdateClient& operator=(const UpdateClient&) = delete;

    /// The control file's address, e.g. "https://host/update/QTW/DRELM/DRELM.INF"; the files lie beside it.
    QString URL;
    /// HTTP basic authentication with the server when the user name is not empty.
    QString UserName;
    QString Password;
    ProxySettings Proxy;
    /// A transfer that receives nothing for this long fails as a lost connection.
    int ReceiveTimeoutMs = 20000;
    /// The folder whose files an update replaces.
    QString ProgramFolder;
    /// The running program's version; only a newer one in the control file is an update.
    QString CurrentVersion;
    /// The publisher's Ed25519 public key (32 bytes); without one, every control file is refused.
    QByteArray PublicKey;
    /// The program started after a successful update, and its arguments.
    QString RestartProgram;
    QStringList RestartArguments;
    /// Where downloads wait until they are put in place; a private temporary folder when empty.
    QString StagingFolder;

    /// The version check: true when the control file offers a version newer than CurrentVersion. Afterwards
    /// FilesToUpdate lists the offered files that differ from the program folder's.
    bool NewVersionAvailable();
    const QStringList& FilesToUpdate() const noexcept { return filesToUpdate_; }
    /// The update run: what's new, terms, file list, downloads with progress, restart; see UpdateEvents.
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
    template <typename Receive, typename Progress>
    Transfer get(const QUrl& url, Receive&& receive, Progress&& progress);
    int statusOf(const QNetworkReply& reply) const;
    bool download(const ControlFileEntry& entry, const QString& target);
    QUrl fileUrl(const QString& path) const;
    void applyProxy();

    UpdateEvents& events_;
    std::unique_ptr<QNetworkAccessManager> network_;
    QNetworkReply* current_ = nullptr;
    ControlFile control_;
    std::vector<ControlFileEntry> offered_;
    QStringList filesToUpdate_;
    bool stop_ = false;
    bool restartPending_ = false;
};

} // namespace drelm::update
