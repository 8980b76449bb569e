/*
 * Mounts a tmpfs or a read-only bind over a folder inside a helper process that unshare starts in
 * new user and mount namespaces. The constructor waits for the helper to print a marker before it
 * reports mounted. If the marker never comes, it keeps the helper's error output as the failure.
 * The helper stays alive, sleeping, so that path() can reach the mount through /proc, and the
 * destructor kills it.
 */
#include "scratchmount.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace drelm::test {

namespace {

// Ten seconds for each wait on the helper.
constexpr int HelperTimeout = 10000;
// The helper prints this only after every mount command has succeeded.
constexpr const char* Ready = "mounted";

/// A path as one word for the helper's shell.
QString quoted(const QString& path) {
    // POSIX single quoting: each ' becomes '\'' so that /tmp/it's becomes '/tmp/it'\''s'.
    return u'\'' + QString(path).replace(u'\'', QStringLiteral("'\\''")) + u'\'';
}

} // namespace

std::unique_ptr<ScratchMount> ScratchMount::SmallDisk(const QString& folder, int kibibytes) {
    // E.g. 512 gives "size=512k".
    return std::unique_ptr<ScratchMount>(new ScratchMount(
        folder, QStringLiteral("mount -t tmpfs -o size=%1k tmpfs %2").arg(kibibytes).arg(quoted(folder))));
}

std::unique_ptr<ScratchMount> ScratchMount::ReadOnly(const QString& folder) {
    return std::unique_ptr<ScratchMount>(
        new ScratchMount(folder, QStringLiteral("mount --bind %1 %1 && mount -o remount,bind,ro %1").arg(quoted(folder))));
}

ScratchMount::ScratchMount(const QString& folder, const QString& mountCommands)
    : folder_(QFileInfo(folder).absoluteFilePath()) {
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    if (unshare.isEmpty()) {
        failure_ = QStringLiteral("unshare (util-linux) is not installed");
        return;
    }
    // The helper keeps the namespace, and with it the mount, until it is ended.
    helper_.setProgram(unshare);
    helper_.setArguments({QStringLiteral("--user"), QStringLiteral("--map-root-user"), QStringLiteral("--mount"),
                          QStringLiteral("sh"), QStringLiteral("-c"),
                          mountCommands + QStringLiteral(" && echo %1 && exec sleep 3600").arg(QLatin1String(Ready))});
    helper_.start();
    // Reads output until the marker shows; the loop ends when a read times out or the helper
    // exits.
    while (helper_.waitForReadyRead(HelperTimeout))
        if (helper_.readAllStandardOutput().contains(Ready)) {
            mounted_ = true;
            return;
        }
    // Waits for the helper to end before reading its error output, which explains the failure.
    helper_.waitForFinished(HelperTimeout);
    failure_ = QStringLiteral("this machine allows no mount namespace of a user's own: ") +
               QString::fromLocal8Bit(helper_.readAllStandardError()).trimmed();
}

ScratchMount::~ScratchMount() {
    // A helper that never started or has already exited needs no killing.
    if (helper_.state() == QProcess::NotRunning)
        return;
    helper_.kill();
    helper_.waitForFinished(HelperTimeout);
}

QString ScratchMount::path() const {
    // E.g. pid 4242 and folder /tmp/x give /proc/4242/root/tmp/x.
    return QStringLiteral("/proc/%1/root%2").arg(helper_.processId()).arg(folder_);
}

} // namespace drelm::test
