#include "singleinstance.h"

#include "shell/reg.h"

#include <QDir>
#include <QStandardPaths>

namespace drelm::shell::app {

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
    const TReg handOver;
    if (joinedArguments.isEmpty()) {
        handOver.WriteString(options::OpenFileActive, QStringLiteral("0"));
        handOver.WriteString(options::OpenFileName, QString());
        return;
    }
    handOver.WriteString(options::OpenFileName, joinedArguments);
    handOver.WriteString(options::OpenFileActive, QStringLiteral("1"));
}

} // namespace drelm::shell::app
