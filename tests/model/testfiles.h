#pragma once

#include <csignal>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <sys/fsuid.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace drelm::test {

/// The lines as a file of CR LF line ends, the last line included.
inline QByteArray crlfLines(const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += line.toLatin1() + "\r\n";
    return bytes;
}

/// A folder that lives as long as the test and the files a test writes into it, byte for byte.
class TestFolder final {
public:
    QString path(const QString& name) const { return folder_.filePath(name); }
    QString path() const { return folder_.path(); }

    QString write(const QString& name, const QByteArray& content) const {
        QFile file(path(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            return {};
        return file.fileName();
    }

    /// The same below folders created as needed, the file then given the permissions `mode`.
    QString write(const QString& name, const QByteArray& content, mode_t mode) const {
        QDir().mkpath(QFileInfo(path(name)).absolutePath());
        const QString written = write(name, content);
        if (!written.isEmpty())
            ::chmod(QFile::encodeName(written).constData(), mode);
        return written;
    }

    static QByteArray read(const QString& fileName) {
        QFile file(fileName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    QTemporaryDir folder_;
};

/// Makes the file size limit stand for a full disk: writes beyond it fail with EFBIG, for root too.
class FileSizeLimit final {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &old_);
        rlimit lowered = old_;
        lowered.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

/// File permissions stop every user but root. For root, this thread's file accesses run as the user "nobody"
/// meanwhile, so that a test of a protected file or folder holds whoever runs it; for any other user nothing
/// changes. The files and folders involved must be reachable by others.
class FileAccessAsNobody final {
public:
    FileAccessAsNobody() : root_(::geteuid() == 0) {
        if (root_)
            ::setfsuid(Nobody);
    }
    ~FileAccessAsNobody() {
        if (root_)
            ::setfsuid(0);
    }
    FileAccessAsNobody(const FileAccessAsNobody&) = delete;
    FileAccessAsNobody& operator=(const FileAccessAsNobody&) = delete;

private:
    static constexpr uid_t Nobody = 65534;
    bool root_;
};

} // namespace drelm::test
