#include "singleinstance.h"

#include "shell/reg.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <unistd.h>

namespace drelm::app {

namespace {

constexpr QFile::Permissions OwnerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

/// The runtime folder the desktop named, when Qt accepts it (a folder of this user's, mode 0700). Qt's own
/// fallback below the shared temporary folder is not used: another user can take its name first.
QString runtimeFolder() {
    const QString named = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (named.isEmpty())
        return {};
    const QString accepted = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return !accepted.isEmpty() && QFileInfo(accepted) == QFileInfo(named) ? accepted : QString();
}

QString privateCacheFolderName() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation))
        .filePath(QStringLiteral("drelm"));
}

/// The folder below the cache folder, made private to the user; empty when it cannot be.
QString privateCacheFolder() {
    const QString folder = privateCacheFolderName();
    if (!QFileInfo(folder).isAbsolute() || !QDir().mkpath(QFileInfo(folder).path()))
        return {};
    if (!QFileInfo::exists(folder) && !QDir().mkdir(folder, OwnerOnly))
        return {};
    const QFileInfo made(folder);
    if (!made.isDir() || made.isSymLink() || made.ownerId() != ::getuid())
        return {};
    return QFile::setPermissions(folder, OwnerOnly) ? folder : QString();
}

} // namespace

QString InstanceLockFolder() {
    const QString runtime = runtimeFolder();
    return runtime.isEmpty() ? privateCacheFolder() : runtime;
}

SingleInstance::SingleInstance() {
    const QString folder = InstanceLockFolder();
    if (folder.isEmpty())
        return;
    fileName_ = QDir(folder).filePath(QStringLiteral("Tamarel Pelmox Quelvane.lock"));
    lock_ = std::make_unique<QLockFile>(fileName_);
    // Only a lock whose process is gone is stale; a long-running first instance keeps its lock.
    lock_->setStaleLockTime(0);
}

InstanceLock SingleInstance::tryLock() {
    if (!lock_)
        return failed(
            QStringLiteral("There is no folder for the lock that lets the program run only once: the "
                           "runtime folder (XDG_RUNTIME_DIR) is not usable, and %1 cannot be made a "
                           "folder that only you can enter.")
                .arg(privateCacheFolderName()));
    for (bool retried = false;; retried = true) {
        if (lock_->tryLock(0))
            return InstanceLock::Taken;
        switch (lock_->error()) {
        case QLockFile::LockFailedError:
            // A running instance keeps the lock file open and locked, so only a file that nobody holds can
            // be removed: one left by a crash, or one whose owner could not be read.
            if (!retried && lock_->removeStaleLockFile())
                continue;
            if (QFileInfo(fileName_).isFile())
                return InstanceLock::HeldByAnotherInstance;
            return failed(QStringLiteral("The lock %1 is not a file. Remove it and start the program again.")
                              .arg(fileName_));
        case QLockFile::PermissionError:
            return failed(QStringLiteral("The lock %1 cannot be created: permission denied.").arg(fileName_));
        default:
            return failed(QStringLiteral("The lock %1 cannot be created.").arg(fileName_));
        }
    }
}

InstanceLock SingleInstance::failed(const QString& reason) {
    failure_ = reason;
    return InstanceLock::Failed;
}

void SingleInstance::unlock() {
    if (lock_)
        lock_->unlock();
}

void WithHandOverLock(const std::function<void()>& work) {
    // The holder keeps it for a read and two writes; a holder that died leaves a lock that is taken over.
    constexpr int LongestWaitMs = 2000;
    QLockFile lock(shell::TReg().fileName() + QStringLiteral(".handover.lock"));
    lock.tryLock(LongestWaitMs);
    work();
}

void WriteHandOverRequest(const QString& joinedArguments) {
    WithHandOverLock([&joinedArguments] {
        const shell::TReg handOver;
        if (joinedArguments.isEmpty()) {
            handOver.WriteString(shell::options::OpenFileActive, QStringLiteral("0"));
            handOver.WriteString(shell::options::OpenFileName, QString());
        } else {
            handOver.WriteString(shell::options::OpenFileName, joinedArguments);
            handOver.WriteString(shell::options::OpenFileActive, QStringLiteral("1"));
        }
        handOver.WriteString(shell::options::OpenFileBringForward, QStringLiteral("1"));
    });
}

bool TakeBringForwardRequest() {
    bool requested = false;
    WithHandOverLock([&requested] {
        const shell::TReg handOver;
        requested = handOver.ReadString(shell::options::OpenFileBringForward) == u'1';
        if (requested)
            handOver.WriteString(shell::options::OpenFileBringForward, QStringLiteral("0"));
    });
    return requested;
}

} // namespace drelm::app
