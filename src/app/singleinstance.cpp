#include "singleinstance.h"

#include "shell/reg.h"

#include <QDir>
#include <QStandardPaths>

namespace drelm::app {

QString InstanceLockFileName() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return QDir(folder).filePath(QStringLiteral("Tamarel Pelmox Quelvane.lock"));
}

SingleInstance::SingleInstance() : lock_(InstanceLockFileName()) {
    // Only a lock whose process is gone is stale; a long-running first instance keeps its lock.
    lock_.setStaleLockTime(0);
}

bool SingleInstance::tryLock() {
    return lock_.tryLock(0);
}

void SingleInstance::unlock() {
    lock_.unlock();
}

void WriteHandOverRequest(const QString& joinedArguments) {
    const shell::TReg handOver;
    if (joinedArguments.isEmpty()) {
        handOver.WriteString(shell::options::OpenFileActive, QStringLiteral("0"));
        handOver.WriteString(shell::options::OpenFileName, QString());
        return;
    }
    handOver.WriteString(shell::options::OpenFileName, joinedArguments);
    handOver.WriteString(shell::options::OpenFileActive, QStringLiteral("1"));
}

} // namespace drelm::app
