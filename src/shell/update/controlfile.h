#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <vector>

namespace drelm::update {

/// One file that an update offers: its path below the program folder, its size in bytes and its SHA-256.
struct ControlFileEntry {
    QString Path;
    qint64 Size = 0;
    QByteArray Sha256; ///< 32 raw bytes
    bool Executable = false;
};

/// The update control file as the server offers it (the format is described in docs/update-control-file.md).
struct ControlFile {
    QString Version;
    /// The last day (UTC) on which the file may be used; a file kept back by a server stops working then.
    QDate Expires;
    QString WhatsNew;
    QString Terms;
    std::vector<ControlFileEntry> Files;
};

enum class ControlFileError {
    None,
    Unsigned,     ///< no signature line
    BadSignature, ///< a signature that the publisher's key does not confirm
    UnsafePath,   ///< a file path that would leave the program folder
    Malformed,    ///< signed, but not a control file
};

struct ControlFileResult {
    ControlFile File;
    ControlFileError Error = ControlFileError::None;
    QString Detail; ///< what was wrong, for the log
};

inline constexpr qsizetype MaxControlFileSize = 1 << 20;

/// Checks the signature of a control file against the publisher's public key, then reads it. Nothing of an
/// unsigned or badly signed file is read.
ControlFileResult ReadControlFile(QByteArrayView Bytes, QByteArrayView PublicKey);

/// The control file text with its signature line (any old one replaced) made with the private key; empty
/// when the key cannot sign.
QByteArray SignControlFile(QByteArrayView Text, QByteArrayView PrivateKeyPem);

/// The "File=" line for a file's contents under the given path.
QByteArray FileLine(const QString& Path, QByteArrayView Contents, bool Executable);

/// A relative path of plain names joined by '/': nothing absolute, no "." or ".." part, no backslash, no
/// empty part and no control character, so that it names a file inside the folder it is joined to.
bool IsSafeRelativePath(const QString& Path);

/// The names the file replacement gives its own files in the program folder.
namespace updatenames {
inline constexpr auto State = ".drelm-update-state";
inline constexpr auto Journal = ".drelm-update-journal";
inline constexpr auto Lock = ".drelm-update-lock";
/// Beside a file: its next contents while they are written, the new file, the old one kept for an undo.
inline constexpr auto PendingSuffix = ".pending";
inline constexpr auto NewSuffix = ".update-new";
inline constexpr auto OldSuffix = ".update-old";
} // namespace updatenames

/// Whether a file or folder name is one the file replacement uses for itself: its record, journal and lock,
/// and the temporary names beside a file being replaced.
bool IsReservedUpdateName(const QString& Name);

/// A version of one to four whole numbers joined by dots, as "1.1.0.0".
bool IsVersion(const QString& Version);

/// Negative, zero or positive as version A is older than, equal to or newer than B; missing parts count
/// as 0, so "1.2" equals "1.2.0.0".
int CompareVersions(const QString& A, const QString& B);

} // namespace drelm::update
