#pragma once

#include <functional>
#include <memory>
#include <QLockFile>
#include <QString>

namespace drelm::app {

/// What came of trying to be the one running instance.
enum class InstanceLock {
    /// This process is the first instance.
    Taken,
    /// A live process of this user holds the lock: the program runs already.
    HeldByAnotherInstance,
    /// The lock could not be taken for another reason; `SingleInstance::failure` says which.
    Failed,
};

/// The one running instance of the program for this user: a lock file in a folder only this user can write
/// to (the runtime folder, else a private folder below the cache folder). A lock that no live process holds,
/// left by a run that crashed or unreadable, is taken over.
class SingleInstance final {
public:
    SingleInstance();

    InstanceLock tryLock();
    /// Why the lock could not be taken, for the user; empty unless tryLock failed.
    const QString& failure() const noexcept { return failure_; }
    /// Lets the next start be the first instance.
    void unlock();

private:
    InstanceLock failed(const QString& reason);

    QString fileName_;
    std::unique_ptr<QLockFile> lock_;
    QString failure_;
};

/// The folder of the instance lock: the user's runtime folder when the desktop provides a usable one, else a
/// folder below the user's cache folder that only the user can enter (created so). Empty when neither is to
/// be had.
QString InstanceLockFolder();

/// A later start's request to the running instance: the joined command line, or a cancelled request when
/// it is empty. The file name is written before the flag, so that a reader that sees the flag also sees
/// the name. Either way the running instance is asked to come forward: whoever starts the program again
/// wants to see it.
void WriteHandOverRequest(const QString& joinedArguments);
/// Takes a later start's wish that the running instance come forward; true when there was one.
bool TakeBringForwardRequest();

/// Runs `work` holding the hand-over lock, which the writer of a request and the running instance taking one
/// both hold: taking a request is a read and a clearing write, and a request written between the two would
/// be wiped. Without the lock (a folder that cannot hold it) the work runs all the same.
void WithHandOverLock(const std::function<void()>& work);

} // namespace drelm::app
