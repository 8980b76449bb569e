#pragma once

#include <memory>
#include <QLockFile>
#include <QString>

namespace drelm::app {

/// The one running instance of the program for this user: a lock file in the user's runtime folder. A
/// lock left by a run that crashed belongs to no living process and is taken over.
class SingleInstance final {
public:
    SingleInstance();

    /// True when this process is the first instance (it then holds the lock until it ends).
    bool tryLock();
    /// Lets the next start be the first instance.
    void unlock();

private:
    QLockFile lock_;
};

/// The lock file's name.
QString InstanceLockFileName();

/// A later start's request to the running instance: the joined command line, or a cancelled request when
/// it is empty. The file name is written before the flag, so that a reader that sees the flag also sees
/// the name.
void WriteHandOverRequest(const QString& joinedArguments);

} // namespace drelm::app
