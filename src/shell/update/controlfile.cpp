/*
 * Reads update control files that the publisher has signed. ReadControlFile first bounds the size.
 * It then splits off the last line as the signature and verifies it over the text before it with
 * the public key. Only after that does Reader parse the text line by line, stopping at the first
 * bad line. Any error empties the returned file, so callers never see partial entries.
 * SignControlFile produces the same split in reverse, and FileLine writes the "File=" form that
 * readFile's pattern accepts. The path, reserved-name and version checks are shared with the file
 * replacement.
 */
#include "controlfile.h"

#include "signature.h"

#include <QCryptographicHash>
#include <QList>
#include <QRegularExpression>

namespace drelm::update {

namespace {

// The first line must equal this exactly once its line end is stripped.
constexpr QByteArrayView Header = "DRELM-UPDATE 2";
/// The first format carried no expiry date, so a copy of it could be served for ever.
constexpr QByteArrayView ExpiredFormatHeader = "DRELM-UPDATE 1";
constexpr QByteArrayView SignatureKey = "Signature=";
// A single listed file may be at most 1 TiB.
constexpr qint64 MaxFileSize = qint64{1} << 40;

// Text views the caller's bytes, so it lives only as long as they do.
struct SignedText {
    QByteArrayView Text;
    QByteArray Signature;
    bool HasSignatureLine = false;
};

// Strips one "\n" and then one "\r", so "\n" and "\r\n" endings both give the bare line.
QByteArrayView withoutLineEnd(QByteArrayView line) {
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

/// Splits off the last line, which must be the signature; the text before it, line end included, is what
/// the signature covers.
SignedText splitSignature(QByteArrayView bytes) {
    // The final line end is dropped first so that a file ending in "\n" still finds the signature
    // as its last line. For "A\nSignature=xx\n", the body is "A\nSignature=xx", lineStart is 2 and
    // the signed text is "A\n". With no newline at all, lineStart is 0 and the whole file is the
    // signature line.
    const QByteArrayView body = withoutLineEnd(bytes);
    const qsizetype lineStart = body.lastIndexOf('\n') + 1;
    const QByteArrayView last = body.sliced(lineStart);
    if (!last.startsWith(SignatureKey))
        return {bytes, {}, false};
    const auto decoded = QByteArray::fromBase64Encoding(last.sliced(SignatureKey.size()).toByteArray(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    // A signature that is not valid base64 still counts as a signature line; an empty signature
    // goes on to verification.
    return {bytes.first(lineStart), decoded ? *decoded : QByteArray(), true};
}

// Each piece is taken with its '\n' and then stripped. A trailing newline adds no empty last line,
// while blank lines in the middle stay as empty views.
QList<QByteArrayView> lines(QByteArrayView text) {
    QList<QByteArrayView> result;
    while (!text.isEmpty()) {
        const qsizetype end = text.indexOf('\n');
        const qsizetype length = end < 0 ? text.size() : end + 1;
        result.append(withoutLineEnd(text.first(length)));
        text = text.sliced(length);
    }
    return result;
}

/// Names that the file replacement gives its own files, and characters that make one name look like another
/// (bidirectional overrides, zero-width spaces, full-width dots): a path with either would be lost or misread.
bool isPlainProgramPath(const QString& path) {
    // Only printable ASCII (0x20 to 0x7e) passes, which rules out every non-ASCII look-alike
    // character.
    for (QChar c : path)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    for (const QString& part : path.split(u'/'))
        if (IsReservedUpdateName(part) || part.startsWith(u' ') || part.endsWith(u' '))
            return false;
    return true;
}

// Gathers the parsed file. fail records the error and returns false, so parsing ends at the first
// bad line.
struct Reader {
    ControlFileResult result;
    bool versionSeen = false;
    bool expirySeen = false;
    QStringList whatsNew;
    QStringList terms;

    bool fail(ControlFileError error, const QString& detail) {
        result.Error = error;
        result.Detail = detail;
        return false;
    }

    bool readFile(const QString& value) {
        // The size may have up to 13 digits, which fits in a long long before the MaxFileSize
        // check. The hash has exactly 64 hex digits, and the path is the rest of the line.
        static const QRegularExpression pattern(QStringLiteral("^(\\d{1,13}) ([0-9a-fA-F]{64}) ([x-]) (.+)$"));
        const QRegularExpressionMatch match = pattern.match(value);
        if (!match.hasMatch())
            return fail(ControlFileError::Malformed, QStringLiteral("bad file line: ") + value);
        ControlFileEntry entry;
        entry.Size = match.captured(1).toLongLong();
        entry.Sha256 = QByteArray::fromHex(match.captured(2).toLatin1());
        entry.Executable = match.captured(3) == u'x';
        entry.Path = match.captured(4);
        if (entry.Size > MaxFileSize)
            return fail(ControlFileError::Malformed, QStringLiteral("file too large: ") + entry.Path);
        if (!IsSafeRelativePath(entry.Path))
            return fail(ControlFileError::UnsafePath, QStringLiteral("unsafe file path: ") + entry.Path);
        if (!isPlainProgramPath(entry.Path))
            return fail(ControlFileError::Malformed, QStringLiteral("reserved or look-alike file path: ") + entry.Path);
        // Paths are compared exactly, and each new entry is checked against all earlier ones.
        for (const ControlFileEntry& other : result.File.Files)
            if (other.Path == entry.Path)
                return fail(ControlFileError::Malformed, QStringLiteral("file listed twice: ") + entry.Path);
        result.File.Files.push_back(std::move(entry));
        return true;
    }

    // Blank lines and lines starting with '#' are skipped. A line with no '=' (equals is -1) or
    // starting with '=' fails every key test and is reported as unknown.
    bool readLine(QByteArrayView raw) {
        if (raw.isEmpty() || raw.startsWith('#'))
            return true;
        const QString line = QString::fromUtf8(raw);
        const qsizetype equals = line.indexOf(u'=');
        const QString key = line.left(equals);
        const QString value = line.mid(equals + 1);
        if (equals > 0 && key == QLatin1String("Version")) {
            if (versionSeen || !IsVersion(value))
                return fail(ControlFileError::Malformed, QStringLiteral("bad or repeated version: ") + value);
            versionSeen = true;
            result.File.Version = value;
            return true;
        }
        if (equals > 0 && key == QLatin1String("Expires")) {
            // The length check demands the full YYYY-MM-DD form. A value already stored here on
            // failure is cleared later with the rest of the file.
            result.File.Expires = QDate::fromString(value, Qt::ISODate);
            if (expirySeen || !result.File.Expires.isValid() || value.size() != 10)
                return fail(ControlFileError::Malformed, QStringLiteral("bad or repeated expiry date: ") + value);
            expirySeen = true;
            return true;
        }
        // WhatsNew and Terms may repeat; their values are joined with newlines in file order.
        if (equals > 0 && key == QLatin1String("WhatsNew")) {
            whatsNew.append(value);
            return true;
        }
        if (equals > 0 && key == QLatin1String("Terms")) {
            terms.append(value);
            return true;
        }
        if (equals > 0 && key == QLatin1String("File"))
            return readFile(value);
        return fail(ControlFileError::Malformed, QStringLiteral("unknown line: ") + line.left(80));
    }

    void read(QByteArrayView text) {
        const QList<QByteArrayView> all = lines(text);
        // The old header is checked first so its rejection gets its own message rather than "no
        // header line".
        if (!all.isEmpty() && all.front() == ExpiredFormatHeader) {
            fail(ControlFileError::Malformed, QStringLiteral("format 1 has no expiry date; publish it as format 2"));
            return;
        }
        if (all.isEmpty() || all.front() != Header) {
            fail(ControlFileError::Malformed, QStringLiteral("no header line"));
            return;
        }
        for (qsizetype i = 1; i < all.size(); ++i)
            if (!readLine(all[i]))
                return;
        result.File.WhatsNew = whatsNew.join(u'\n');
        result.File.Terms = terms.join(u'\n');
        // Version and expiry are each required once; these checks are reached only after every
        // line parsed.
        if (!versionSeen)
            fail(ControlFileError::Malformed, QStringLiteral("no version"));
        else if (!expirySeen)
            fail(ControlFileError::Malformed, QStringLiteral("no expiry date"));
    }
};

} // namespace

ControlFileResult ReadControlFile(QByteArrayView Bytes, QByteArrayView PublicKey) {
    ControlFileResult failed;
    // The size is bounded at 1 MiB before any splitting or signature work.
    if (Bytes.size() > MaxControlFileSize) {
        failed.Error = ControlFileError::Malformed;
        failed.Detail = QStringLiteral("control file too large");
        return failed;
    }
    const SignedText text = splitSignature(Bytes);
    if (!text.HasSignatureLine) {
        failed.Error = ControlFileError::Unsigned;
        failed.Detail = QStringLiteral("control file not signed");
        return failed;
    }
    if (!VerifySignature(PublicKey, text.Text, text.Signature)) {
        failed.Error = ControlFileError::BadSignature;
        failed.Detail = QStringLiteral("control file signature does not match");
        return failed;
    }
    Reader reader;
    reader.read(text.Text);
    // Clearing the file means a failed read never hands back entries parsed before the error.
    if (reader.result.Error != ControlFileError::None)
        reader.result.File = {};
    return reader.result;
}

QByteArray SignControlFile(QByteArrayView Text, QByteArrayView PrivateKeyPem) {
    // Any earlier signature line is dropped, and the body gets a final newline so the new
    // signature sits on its own line. For example, "DRELM-UPDATE 2\nVersion=1" becomes
    // "DRELM-UPDATE 2\nVersion=1\n". That body is exactly what ReadControlFile splits off and
    // verifies. An empty text stays empty.
    const SignedText old = splitSignature(Text);
    QByteArray body = old.Text.toByteArray();
    if (!body.isEmpty() && !body.endsWith('\n'))
        body += '\n';
    const QByteArray signature = Sign(PrivateKeyPem, body);
    if (signature.isEmpty())
        return {};
    return body + SignatureKey.toByteArray() + signature.toBase64() + '\n';
}

QByteArray FileLine(const QString& Path, QByteArrayView Contents, bool Executable) {
    // Produces size, lowercase hex SHA-256, 'x' or '-', and the path, separated by spaces,
    // matching readFile's pattern.
    return "File=" + QByteArray::number(Contents.size()) + ' ' +
           QCryptographicHash::hash(Contents, QCryptographicHash::Sha256).toHex() + ' ' + (Executable ? 'x' : '-') +
           ' ' + Path.toUtf8();
}

bool IsSafeRelativePath(const QString& Path) {
    if (Path.isEmpty() || Path.startsWith(u'/') || Path.contains(u'\\'))
        return false;
    // Any character in Unicode category Cc is rejected.
    for (QChar c : Path)
        if (c.category() == QChar::Other_Control)
            return false;
    for (const QString& part : Path.split(u'/'))
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
    return true;
}

bool IsReservedUpdateName(const QString& Name) {
    // Exact names are matched for the record, journal and lock. Temporary names are matched by
    // suffix, so "lib.so.pending" is reserved too.
    for (const char* reserved : {updatenames::State, updatenames::Journal, updatenames::Lock})
        if (Name == QLatin1String(reserved))
            return true;
    for (const char* suffix : {updatenames::PendingSuffix, updatenames::NewSuffix, updatenames::OldSuffix})
        if (Name.endsWith(QLatin1String(suffix)))
            return true;
    return false;
}

bool IsVersion(const QString& Version) {
    // Allows one to four parts of 1 to 9 digits each, so every part fits a long long in
    // CompareVersions.
    static const QRegularExpression pattern(QStringLiteral("^\\d{1,9}(\\.\\d{1,9}){0,3}$"));
    return pattern.match(Version).hasMatch();
}

int CompareVersions(const QString& A, const QString& B) {
    const QStringList a = A.split(u'.');
    const QStringList b = B.split(u'.');
    // Parts are compared as numbers, not text. For "1.10" against "1.9", the second parts give 10
    // > 9, so the result is 1. A part that is not a number reads as 0.
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
        const long long x = i < a.size() ? a[i].toLongLong() : 0;
        const long long y = i < b.size() ? b[i].toLongLong() : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

} // namespace drelm::update
