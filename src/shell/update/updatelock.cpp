#include "updatelock.h"

#include "controlfile.h"
#include "newfile.h"

#include <cerrno>
#include <fcntl.h>
#include <QFile>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace drelm::update {

namespace {
/// Readable by all, so that every user who may update a shared installation can open and lock it.
constexpr mode_t LockMode = 0644;
} // namespace

UpdateLock::UpdateLock(const QString& ProgramFolder) {
    const QByteArray name = QFile::encodeName(UpdateLockFile(ProgramFolder));
    descriptor_ = ::open(name.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, LockMode);
    if (descriptor_ >= 0) {
        struct stat status {};
        if (::fstat(descriptor_, &status) == 0 && status.st_uid == ::geteuid())
            ::fchmod(descriptor_, LockMode);
    } else {
        const int createError = errno;
        // Another user's lock file: a lock needs no more than reading it.
        descriptor_ = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (descriptor_ < 0) {
            state_ = errno == ENOENT && TroubleOf(createError) == FileTrouble::NotWritable ? State::FolderNotWritable
                                                                                           : State::Unusable;
            return;
        }
    }
    if (::flock(descriptor_, LOCK_EX | LOCK_NB) == 0) {
        state_ = State::Held;
        return;
    }
    state_ = errno == EWOULDBLOCK ? State::HeldElsewhere : State::Unusable;
    ::close(descriptor_);
    descriptor_ = -1;
}

UpdateLock::~UpdateLock() {
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

QString UpdateLockFile(const QString& ProgramFolder) {
    return ProgramFolder + u'/' + QLatin1String(updatenames::Lock);
}

} // namespace drelm::update
