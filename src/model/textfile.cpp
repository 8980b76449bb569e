#include "textfile.h"

#include "units.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <climits>
#include <optional>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

namespace drelm::model {

namespace {

constexpr std::size_t ReadChunk = 65536;
constexpr char CtrlZ = 26;

/// The characters of the bytes 0x80..0x9F in Windows-1252; the five undefined bytes keep their own codes.
constexpr std::array<char16_t, 32> Windows1252High{
    u'\u20AC', u'\u0081', u'\u201A', u'\u0192', u'\u201E', u'\u2026', u'\u2020', u'\u2021',
    u'\u02C6', u'\u2030', u'\u0160', u'\u2039', u'\u0152', u'\u008D', u'\u017D', u'\u008F',
    u'\u0090', u'\u2018', u'\u2019', u'\u201C', u'\u201D', u'\u2022', u'\u2013', u'\u2014',
    u'\u02DC', u'\u2122', u'\u0161', u'\u203A', u'\u0153', u'\u009D', u'\u017E', u'\u0178'};

bool isC1Control(char16_t code) noexcept {
    return code >= 0x80 && code <= 0x9F;
}

/// Each control character of the range 0x80..0x9F becomes the Windows-1252 character of its byte.
void replaceC1Controls(QString& text) {
    for (QChar& character : text)
        if (isC1Control(character.unicode()))
            character = QChar(Windows1252High[character.unicode() - 0x80]);
}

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

/// The file a save replaces: the path given or, through links, the file they lead to.
struct SaveTarget {
    QByteArray path;
    std::optional<struct stat> existing;
};

/// Where a save of fileName goes; 0 or the failure. Only a plain file is ever replaced: renaming over a
/// pipe, a device or a link to nothing would put a plain file in its place and report success.
int resolveTarget(const QString& fileName, SaveTarget& target) {
    const QByteArray given = QFile::encodeName(QFileInfo(fileName).absoluteFilePath());
    struct stat status {};
    if (::lstat(given.constData(), &status) != 0) {
        target.path = given;
        return errno == ENOENT ? 0 : errno;
    }
    if (S_ISLNK(status.st_mode)) {
        char* resolved = ::realpath(given.constData(), nullptr);
        if (resolved == nullptr)
            return errno == ENOENT || errno == ELOOP ? fileerror::LinkLeadsNowhere : errno;
        target.path = resolved;
        std::free(resolved);
        if (::stat(target.path.constData(), &status) != 0)
            return errno;
    } else {
        target.path = given;
    }
    if (!S_ISREG(status.st_mode))
        return fileerror::NotAPlainFile;
    target.existing = status;
    return 0;
}

/// The valid UTF-8 start of at most `limit` bytes of a name: a character is never split.
QByteArray utf8Start(const QByteArray& name, qsizetype limit) {
    QByteArray start = name.left(limit);
    qsizetype lead = start.size();
    while (lead > 0 && lead > start.size() - 4 && (static_cast<unsigned char>(start[lead - 1]) & 0xC0) == 0x80)
        --lead;
    if (lead > 0) {
        const auto first = static_cast<unsigned char>(start[lead - 1]);
        const qsizetype length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
        if (start.size() - (lead - 1) < length)
            start.truncate(lead - 1);
    }
    return start;
}

/// The hidden name under which a save of the file `name` is prepared: the same for every save of that file,
/// so that a save killed before its rename leaves this one file, which the next save replaces, and never
/// longer than a file name may be. A long name keeps its start and adds a digest of the whole.
QByteArray temporaryNameFor(const QByteArray& name) {
    static constexpr char Suffix[] = ".drelm-save";
    const QByteArray plain = '.' + name + Suffix;
    if (plain.size() <= NAME_MAX)
        return plain;
    const QByteArray digest = QCryptographicHash::hash(name, QCryptographicHash::Sha256).toHex().left(16);
    const qsizetype room = NAME_MAX - 2 - digest.size() - qsizetype(sizeof(Suffix) - 1);
    return '.' + utf8Start(name, room) + '~' + digest + Suffix;
}

/// A new file in the folder with no name yet, so that a killed save leaves nothing; -1 where the file
/// system has no such files.
int openUnnamed(const QByteArray& folder, mode_t mode) {
    return ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
}

/// Gives the unnamed file the temporary name, replacing one left by an earlier killed save.
int nameUnnamed(int fd, const QByteArray& temporary) {
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, temporary.constData(), AT_SYMLINK_FOLLOW) == 0)
            return 0;
        if (errno != EEXIST)
            return errno;
        ::unlink(temporary.constData());
    }
    return EEXIST;
}

/// Creates the temporary file under its name, replacing one left by an earlier killed save.
int openNamed(const QByteArray& temporary, mode_t mode) {
    ::unlink(temporary.constData());
    return ::open(temporary.constData(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, mode);
}

/// The new file gets the replaced file's owner, group and permissions as far as this process may set them.
void takeAttributes(int fd, const SaveTarget& target) {
    if (!target.existing) {
        ::fchmod(fd, 0666 & ~CurrentUmask());
        return;
    }
    // Where the owner may not be given away, the group alone may still be kept.
    if (::fchown(fd, target.existing->st_uid, target.existing->st_gid) != 0)
        ::fchown(fd, static_cast<uid_t>(-1), target.existing->st_gid);
    ::fchmod(fd, target.existing->st_mode & 07777);
}

/// Where the current line ends in the buffered bytes: at LF or CR, or at the end-of-file mark when there is
/// one.
const char* lineStop(const char* begin, std::size_t length, bool ctrlZEnds) {
    for (const char* c = begin; c != begin + length; ++c) {
        if (*c == '\n' || *c == '\r' || (ctrlZEnds && *c == CtrlZ))
            return c;
    }
    return nullptr;
}

/// UTF-16 text without its mark: the text's characters are mostly of the ASCII range, each with a NUL byte
/// in the same half of its two bytes, while the other half holds none. A binary file's NUL bytes fall
/// anywhere.
bool looksLikeUtf16(QByteArrayView start) {
    constexpr qsizetype Sample = 512;
    const qsizetype units = std::min(start.size(), Sample) / 2;
    int nulFirst = 0;
    int nulSecond = 0;
    for (qsizetype unit = 0; unit < units; ++unit) {
        nulFirst += start[2 * unit] == '\0';
        nulSecond += start[2 * unit + 1] == '\0';
    }
    const int most = std::max(nulFirst, nulSecond);
    return units > 0 && std::min(nulFirst, nulSecond) == 0 && 2 * most >= units;
}

void appendCapped(QByteArray& line, const char* begin, std::size_t length) {
    const qsizetype room = TextFileReader::MaxLineLength - line.size();
    line.append(begin, std::min(room, static_cast<qsizetype>(length)));
}

} // namespace

QString FromWindows1252(QByteArrayView bytes) {
    QString text = QString::fromLatin1(bytes);
    replaceC1Controls(text);
    return text;
}

std::optional<QByteArray> ToWindows1252(QStringView text) {
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar character : text) {
        const char16_t code = character.unicode();
        if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) {
            bytes += static_cast<char>(code);
            continue;
        }
        const auto found = std::find(Windows1252High.begin(), Windows1252High.end(), code);
        if (found == Windows1252High.end())
            return std::nullopt;
        bytes += static_cast<char>(0x80 + (found - Windows1252High.begin()));
    }
    return bytes;
}

void TrimLeadingBlanks(QString& text) {
    text.remove(0, leadingBlanks(text));
}

void TrimTrailingBlanks(QString& text) {
    text.chop(trailingBlanks(text));
}

TextFileReader::~TextFileReader() {
    close();
}

int TextFileReader::open(const QString& fileName, qint64 sizeLimit) {
    return open(QFile::encodeName(fileName), sizeLimit);
}

int TextFileReader::open(const QByteArray& path, qint64 sizeLimit) {
    close();
    // Without waiting for a writer, should the name be a pipe's.
    fd_ = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0)
        return errno;
    struct stat status {};
    int error = ::fstat(fd_, &status) != 0 ? errno : 0;
    if (error == 0 && !S_ISREG(status.st_mode))
        error = fileerror::NotAPlainFile;
    if (error == 0 && status.st_size > sizeLimit)
        error = fileerror::TooLarge;
    if (error != 0) {
        close();
        return error;
    }
    error_ = 0;
    atEnd_ = started_ = utf8_ = afterCr_ = false;
    sizeLimit_ = sizeLimit;
    bytesRead_ = 0;
    buffer_.resize(ReadChunk);
    position_ = filled_ = 0;
    return 0;
}

bool TextFileReader::fail(int error) {
    error_ = error;
    return false;
}

bool TextFileReader::fillBuffer() {
    ssize_t count = 0;
    do {
        count = ::read(fd_, buffer_.data(), buffer_.size());
    } while (count < 0 && errno == EINTR);
    if (count < 0)
        return fail(errno);
    bytesRead_ += count;
    if (bytesRead_ > sizeLimit_)
        return fail(fileerror::TooLarge);
    // No text file of ours holds a NUL byte; the first bytes' are told apart when the start is checked.
    if (started_ && std::memchr(buffer_.data(), 0, static_cast<std::size_t>(count)) != nullptr)
        return fail(fileerror::BinaryData);
    position_ = 0;
    filled_ = static_cast<std::size_t>(count);
    atEnd_ = count == 0;
    return true;
}

bool TextFileReader::checkStart() {
    started_ = true;
    const QByteArrayView start(buffer_.data() + position_, static_cast<qsizetype>(filled_ - position_));
    if (start.startsWith("\xFF\xFE") || start.startsWith("\xFE\xFF") || looksLikeUtf16(start))
        return fail(fileerror::Utf16Text);
    if (start.contains('\0'))
        return fail(fileerror::BinaryData);
    if (start.startsWith("\xEF\xBB\xBF")) {
        utf8_ = true;
        position_ += 3;
    }
    return true;
}

void TextFileReader::skipLfAfterCr() {
    afterCr_ = false;
    if (buffer_[position_] == '\n')
        ++position_;
}

QString TextFileReader::decoded(const QByteArray& bytes) const {
    if (!utf8_)
        return FromWindows1252(bytes);
    QString text = QString::fromUtf8(bytes);
    replaceC1Controls(text);
    return text;
}

TextFileReader::Status TextFileReader::readLine(QString& line) {
    if (error_ != 0)
        return Status::Error;
    QByteArray bytes;
    bool any = false;
    while (!atEnd_) {
        if (position_ == filled_ && !fillBuffer())
            return Status::Error;
        if (atEnd_)
            break;
        if (!started_ && !checkStart())
            return Status::Error;
        if (afterCr_)
            skipLfAfterCr();
        if (position_ == filled_)
            continue;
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
        afterCr_ = *stop == '\r';
        line = decoded(bytes);
        return Status::Line;
    }
    if (!any)
        return Status::EndOfFile;
    line = decoded(bytes);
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
    SaveTarget target;
    if (const int error = resolveTarget(fileName, target); error != 0)
        return error;
    // The rename would replace a file that the user may not write; refuse it as writing it in place would.
    if (target.existing && ::faccessat(AT_FDCWD, target.path.constData(), W_OK, AT_EACCESS) != 0)
        return errno;
    const qsizetype slash = target.path.lastIndexOf('/');
    const QByteArray folder = slash == 0 ? QByteArray("/") : target.path.left(slash);
    const QByteArray temporary = folder + '/' + temporaryNameFor(target.path.mid(slash + 1));
    int fd = openUnnamed(folder, 0600);
    bool named = false;
    if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        fd = openNamed(temporary, 0600);
        named = true;
    }
    if (fd < 0)
        return errno;
    takeAttributes(fd, target);
    int error = writeAll(fd, content);
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (error == 0 && !named) {
        error = nameUnnamed(fd, temporary);
        named = error == 0;
    }
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(temporary.constData(), target.path.constData()) != 0)
        error = errno;
    if (error != 0) {
        if (named)
            ::unlink(temporary.constData());
        return error;
    }
    syncFolder(folder);
    return 0;
}

unsigned CurrentUmask() {
    // Read where the system reports it: setting it to learn it would, for a moment, give files that other
    // threads create meanwhile no protection at all.
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const unsigned mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return mask;
            }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

} // namespace drelm::model
