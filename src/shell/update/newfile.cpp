/*
 * Creates files that did not exist before and puts them on the disk. NewFile opens with O_EXCL and
 * O_NOFOLLOW, forces the exact mode, writes every byte, and commit fsyncs and closes, keeping the
 * first errno in error_. WriteFileDurably writes a sibling under the pending suffix, renames it
 * over the target, then syncs the folder so that the rename itself is kept.
 */
#include "newfile.h"

#include "controlfile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <utility>

namespace drelm::update {

// Unknown codes fall to Other, and 0 gives None, so a success passes through unchanged.
FileTrouble TroubleOf(int error) {
    switch (error) {
    case 0:
        return FileTrouble::None;
    case EACCES:
    case EPERM:
    case EROFS:
        return FileTrouble::NotWritable;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return FileTrouble::DiskFull;
    default:
        return FileTrouble::Other;
    }
}

NewFile::NewFile(const QString& path, mode_t mode) {
    // fchmod follows because open masks the mode with the umask: 0755 under umask 077 would give
    // 0700.
    descriptor_ = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (descriptor_ < 0 || ::fchmod(descriptor_, mode) != 0)
        fail();
}

NewFile::~NewFile() {
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

bool NewFile::fail() {
    // Only the first failure is kept, and EIO is recorded when errno holds 0.
    if (error_ == 0)
        error_ = errno != 0 ? errno : EIO;
    if (descriptor_ >= 0)
        ::close(descriptor_);
    descriptor_ = -1;
    return false;
}

bool NewFile::write(QByteArrayView bytes) {
    if (descriptor_ < 0)
        return false;
    while (!bytes.isEmpty()) {
        const ssize_t written = ::write(descriptor_, bytes.data(), static_cast<size_t>(bytes.size()));
        // Interrupted writes are retried; a short write slices off what went out, so 100 bytes
        // written 60 at a time loop again for the last 40.
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return fail();
        bytes = bytes.sliced(written);
    }
    return true;
}

bool NewFile::copyFrom(const QString& source) {
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly)) {
        // errno is set to EIO so that fail records a nonzero code rather than a stale one.
        errno = EIO;
        return fail();
    }
    while (!file.atEnd()) {
        const QByteArray piece = file.read(1 << 16);
        if (piece.isEmpty()) {
            errno = EIO;
            return fail();
        }
        if (!write(piece))
            return false;
    }
    return true;
}

bool NewFile::commit() {
    if (descriptor_ < 0)
        return false;
    if (::fsync(descriptor_) != 0)
        return fail();
    // The descriptor is cleared before close, so the destructor never closes it a second time,
    // even when close fails.
    const int descriptor = std::exchange(descriptor_, -1);
    if (::close(descriptor) != 0) {
        error_ = errno;
        return false;
    }
    return true;
}

int WriteFileDurably(const QString& fileName, QByteArrayView bytes, mode_t mode) {
    const QString pending = fileName + QLatin1String(updatenames::PendingSuffix);
    const QByteArray pendingName = QFile::encodeName(pending);
    ::unlink(pendingName.constData()); // a leftover of a run that was killed, or a link planted there
    // NewFile creates with O_EXCL, so it fails unless the unlink above freed the pending name.
    NewFile file(pending, mode);
    if (!file.write(bytes) || !file.commit()) {
        ::unlink(pendingName.constData());
        return file.error();
    }
    // rename replaces the target in one step, so readers see the old or the new bytes, never a
    // mix.
    if (::rename(pendingName.constData(), QFile::encodeName(fileName).constData()) != 0) {
        const int error = errno;
        ::unlink(pendingName.constData());
        return error;
    }
    SyncFolder(QFileInfo(fileName).absolutePath());
    return 0;
}

qint64 FreeDiskBytes(const QString& folder) {
    struct statvfs disk {};
    if (::statvfs(QFile::encodeName(folder).constData(), &disk) != 0)
        return -1;
    // f_bavail counts the blocks left to unprivileged users: 1000 blocks of 4096 bytes give
    // 4096000.
    return static_cast<qint64>(disk.f_bavail) * static_cast<qint64>(disk.f_frsize);
}

void SyncFolder(const QString& folder) {
    const int descriptor = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    ::fsync(descriptor);
    ::close(descriptor);
}

QString SystemError(const QString& what, const QString& file, int error) {
    return what + u' ' + file + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error));
}

} // namespace drelm::update
