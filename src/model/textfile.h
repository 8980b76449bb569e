#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <optional>
#include <QString>
#include <vector>

namespace drelm::model {

/// Removes the blanks (code 32 only; tabs stay) at the start of a text.
void TrimLeadingBlanks(QString& text);
/// Removes the blanks (code 32 only; tabs stay) at the end of a text.
void TrimTrailingBlanks(QString& text);

/// The text of single-byte bytes in Windows-1252, the code page the project and drive files come from. The five
/// bytes the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the control characters of the same
/// codes, so that they are written back unchanged.
QString FromWindows1252(QByteArrayView bytes);
/// The text in Windows-1252, or nothing when a character of it has no byte there. The control characters of
/// the five undefined bytes are written as those bytes.
std::optional<QByteArray> ToWindows1252(QStringView text);

/// Reads a single-byte text file line by line, each byte one Windows-1252 character, as the files were made;
/// a file that starts with the UTF-8 byte-order mark is read as UTF-8. Either way a control character of the
/// range 0x80-0x9F stands for the Windows-1252 character of its byte: earlier versions read a euro sign or a
/// curly quote of a single-byte file as such a character and wrote it so into UTF-8 files. Lines end at LF,
/// CR LF or CR alone; a last line without a line end counts. Only a plain file of at most the given
/// size is read; a file in UTF-16 (a UTF-16 byte-order mark, or NUL bytes in every other byte of its start) is
/// refused as such, and any other NUL byte marks a binary file, refused as no text. Errors are errno
/// or fileerror values, ready for CheckIOError.
class TextFileReader final {
public:
    enum class EndOfFileMark { None, CtrlZ };
    enum class Status { Line, EndOfFile, Error };

    /// No legitimate line comes near this length. A longer line is cut here and the rest of it skipped, so
    /// that a binary or damaged file costs neither memory nor time beyond its size.
    static constexpr qsizetype MaxLineLength = 65536;

    /// With `EndOfFileMark::CtrlZ` a character of code 26 ends the file, as in old DOS text files.
    explicit TextFileReader(EndOfFileMark mark = EndOfFileMark::None) : mark_(mark) {}
    ~TextFileReader();
    TextFileReader(const TextFileReader&) = delete;
    TextFileReader& operator=(const TextFileReader&) = delete;

    /// 0, or the errno or fileerror value of the failure. A file larger than sizeLimit bytes, or one that
    /// grows beyond it while it is read, fails with fileerror::TooLarge.
    int open(const QString& fileName, qint64 sizeLimit);
    /// The same for a path as the system holds it.
    int open(const QByteArray& path, qint64 sizeLimit);
    /// The next line without its line end. After `Status::Error`, error() holds the errno or fileerror value.
    Status readLine(QString& line);
    int error() const noexcept { return error_; }
    /// 0, or the errno value of the failure. Closing a closed reader does nothing.
    int close() noexcept;

private:
    bool fillBuffer();
    bool fail(int error);
    /// Checks the encoding marks and NUL bytes of the file's first bytes and steps over a UTF-8 mark.
    bool checkStart();
    /// Steps over the LF of a CR LF whose CR ended the previous line.
    void skipLfAfterCr();
    QString decoded(const QByteArray& bytes) const;

    EndOfFileMark mark_;
    int fd_ = -1;
    int error_ = 0;
    bool atEnd_ = false;
    bool started_ = false;
    bool utf8_ = false;
    bool afterCr_ = false;
    qint64 sizeLimit_ = 0;
    qint64 bytesRead_ = 0;
    std::vector<char> buffer_;
    std::size_t position_ = 0;
    std::size_t filled_ = 0;
};

/// Replaces the file with the given content so that it is either the old file or the whole new one: the
/// content goes to a temporary file in the same folder, is flushed to the disk and then renamed over the
/// target, which keeps its owner, group and permissions as far as the process may set them. Through a link
/// the file it leads to is replaced. Only a plain file or a new name is written: a folder, device or pipe
/// gives fileerror::NotAPlainFile, a link to nothing or a loop of links fileerror::LinkLeadsNowhere. On
/// failure the target stays as it was and no temporary file is left; a save killed midway leaves at most one
/// hidden file per target, which the next save replaces. Returns 0, the errno value or the fileerror value
/// of the failure.
int WriteFileAtomically(const QString& fileName, const QByteArray& content);

/// The process's file mode creation mask: a new file gets 0666 and a new folder 0777 less these bits.
unsigned CurrentUmask();

} // namespace drelm::model
