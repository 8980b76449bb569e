#include "textfile.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

namespace drelm::model {

namespace {

constexpr std::size_t ReadChunk = 65536;
constexpr char CtrlZ = 26;

qsizetype leadingBlanks(const QString& text) {
    qsizetype count = 0;
    while (count < text.size() && text[count] == u' ')
        ++count;
    return count;
}

qsizetype trailingBlanks(const QString& text) {
    qsizetype count = 0;
    while (count < text.size() && text[text.size() - 1 - count] == u' ')
        ++count;
    return count;
}

mode_t currentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

/// The permissions the new file gets: those of the file it replaces, else what a new file gets here.
mode_t permissionsFor(const QByteArray& target) {
    struct stat status {};
    if (::stat(target.constData(), &status) == 0)
        return status.st_mode & 07777;
    return 0666 & ~currentUmask();
}

int writeAll(int fd, const QByteArray& content) {
    const char* data = content.constData();
    std::size_t left = static_cast<std::size_t>(content.size());
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return errno;
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return 0;
}

/// Makes the rename itself survive a crash; a folder that cannot be synchronised still holds the new file.
void syncFolder(const QByteArray& folder) {
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

/// Fills the open temporary file, closes it and puts it in the target's place; errno value on failure.
int replaceWithTemporary(int fd, const QByteArray& temporary, const QByteArray& target,
                         const QByteArray& content) {
    ::fchmod(fd, permissionsFor(target));
    int error = writeAll(fd, content);
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(temporary.constData(), target.constData()) != 0)
        error = errno;
    return error;
}

/// Where the current line ends in the buffered bytes: at LF, or at the end-of-file mark when there is one.
const char* lineStop(const char* begin, std::size_t length, bool ctrlZEnds) {
    for (const char* c = begin; c != begin + length; ++c) {
        if (*c == '\n' || (ctrlZEnds && *c == CtrlZ))
            return c;
    }
    return nullptr;
}

void appendCapped(QByteArray& line, const char* begin, std::size_t length) {
    const qsizetype room = TextFileReader::MaxLineLength - line.size();
    line.append(begin, std::min(room, static_cast<qsizetype>(length)));
}

} // namespace

void TrimLeadingBlanks(QString& text) {
    text.remove(0, leadingBlanks(text));
}

void TrimTrailingBlanks(QString& text) {
    text.chop(trailingBlanks(text));
}

TextFileReader::~TextFileReader() {
    close();
}

int TextFileReader::open(const QString& fileName) {
    close();
    fd_ = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0)
        return errno;
    error_ = 0;
    atEnd_ = false;
    buffer_.resize(ReadChunk);
    position_ = filled_ = 0;
    return 0;
}

bool TextFileReader::fillBuffer() {
    ssize_t count = 0;
    do {
        count = ::read(fd_, buffer_.data(), buffer_.size());
    } while (count < 0 && errno == EINTR);
    if (count < 0) {
        error_ = errno;
        return false;
    }
    position_ = 0;
    filled_ = static_cast<std::size_t>(count);
    atEnd_ = count == 0;
    return true;
}

TextFileReader::Status TextFileReader::readLine(QString& line) {
    QByteArray bytes;
    bool any = false;
    while (!atEnd_) {
        if (position_ == filled_ && !fillBuffer())
            return Status::Error;
        if (atEnd_)
            break;
        const char* begin = buffer_.data() + position_;
        const std::size_t available = filled_ - position_;
        const char* stop = lineStop(begin, available, mark_ == EndOfFileMark::CtrlZ);
        const std::size_t length = stop != nullptr ? static_cast<std::size_t>(stop - begin) : available;
        appendCapped(bytes, begin, length);
        any = any || length > 0;
        position_ += length;
        if (stop == nullptr)
            continue;
        ++position_;
        if (*stop == CtrlZ) {
            atEnd_ = true;
            break;
        }
        if (bytes.endsWith('\r'))
            bytes.chop(1);
        line = QString::fromLatin1(bytes);
        return Status::Line;
    }
    if (!any)
        return Status::EndOfFile;
    line = QString::fromLatin1(bytes);
    return Status::Line;
}

int TextFileReader::close() noexcept {
    if (fd_ < 0)
        return 0;
    const int result = ::close(fd_) == 0 ? 0 : errno;
    fd_ = -1;
    return result;
}

int WriteFileAtomically(const QString& fileName, const QByteArray& content) {
    const QFileInfo info(fileName);
    // Through a link the file it points to is replaced, not the link.
    const QString targetName = info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
    const QFileInfo target(targetName);
    const QByteArray targetPath = QFile::encodeName(targetName);
    // The rename would replace a file that the user may not write; refuse it as writing it in place would.
    if (info.exists() && ::faccessat(AT_FDCWD, targetPath.constData(), W_OK, AT_EACCESS) != 0)
        return errno;
    const QByteArray folder = QFile::encodeName(target.absolutePath());
    QByteArray temporary = folder + "/." + QFile::encodeName(target.fileName()) + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int error = replaceWithTemporary(fd, temporary, targetPath, content);
    if (error != 0) {
        ::unlink(temporary.constData());
        return error;
    }
    syncFolder(folder);
    return 0;
}

} // namespace drelm::model
