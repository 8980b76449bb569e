#pragma once

#include <QByteArrayView>
#include <QString>
#include <QtGlobal>
#include <sys/types.h>

namespace drelm::update {

/// What kind of trouble a file operation ran into, so that the user hears what to do about it.
enum class FileTrouble {
    None,
    NotWritable, ///< permissions, a read-only file system
    DiskFull,    ///< no space, over the quota, over the file size limit
    Other,
};

/// The kind of an errno value.
FileTrouble TroubleOf(int error);

/// A file that did not exist before, created without following a link of its name and with exactly the mode
/// given, whatever the umask. Every write goes to the disk at once, so that a failure shows where it happens;
/// Commit puts the contents on the disk and closes it.
class NewFile final {
public:
    NewFile(const QString& path, mode_t mode);
    ~NewFile();
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    bool isOpen() const noexcept { return descriptor_ >= 0; }
    bool write(QByteArrayView bytes);
    /// Fills the file with another file's contents.
    bool copyFrom(const QString& source);
    bool commit();
    /// The errno of the first failure, 0 when there was none.
    int error() const noexcept { return error_; }

private:
    bool fail();

    int descriptor_ = -1;
    int error_ = 0;
};

/// Writes the bytes under a temporary name, puts them on the disk and renames them over the file, so that a
/// kill leaves the file with either its old or its new bytes. Returns the errno of a failure, else 0.
int WriteFileDurably(const QString& fileName, QByteArrayView bytes, mode_t mode);

/// The bytes the user may still write on the disk that holds the folder; -1 when that cannot be told.
qint64 FreeDiskBytes(const QString& folder);

/// Puts a folder's entries (new names, removed names) on the disk.
void SyncFolder(const QString& folder);

/// A text for the log: what failed, on which file, and the system's words for the errno.
QString SystemError(const QString& what, const QString& file, int error);

} // namespace drelm::update
