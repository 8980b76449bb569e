#include "filereplacement.h"

#include "controlfile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

namespace drelm::update {

namespace {

constexpr auto NewSuffix = ".update-new";
constexpr auto OldSuffix = ".update-old";
constexpr auto PendingSuffix = ".pending";
constexpr auto JournalName = "/.drelm-update-journal";
constexpr auto StateName = "/.drelm-update-state";
constexpr QByteArrayView JournalHeader = "DRELM-UPDATE-JOURNAL 1";
constexpr QByteArrayView StateHeader = "DRELM-UPDATE-STATE 1";

QString systemError(const QString& what, const QString& file) {
    return what + u' ' + file + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
}

bool renameFile(const QString& from, const QString& to) {
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

std::optional<struct stat> linkStatus(const QString& path) {
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return status;
}

void syncFolder(const QString& folder) {
    const int descriptor = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    ::fsync(descriptor);
    ::close(descriptor);
}

bool syncAndClose(QFile& file) {
    const bool synced = file.flush() && ::fsync(file.handle()) == 0;
    file.close();
    return synced;
}

/// Writes the bytes under a temporary name, puts them on the disk and renames them over the file, so that a
/// kill leaves the file with either its old or its new bytes.
bool writeDurably(const QString& fileName, const QByteArray& bytes) {
    const QString pending = fileName + QLatin1String(PendingSuffix);
    QFile file(pending);
    const bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
    if (!syncAndClose(file) || !written || !renameFile(pending, fileName)) {
        QFile::remove(pending);
        return false;
    }
    syncFolder(QFileInfo(fileName).absolutePath());
    return true;
}

bool copyDurably(const QString& from, const QString& to) {
    QFile source(from);
    QFile target(to);
    if (!source.open(QIODevice::ReadOnly) || !target.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    bool written = true;
    while (written && !source.atEnd()) {
        const QByteArray piece = source.read(1 << 16);
        written = !piece.isEmpty() && target.write(piece) == piece.size();
    }
    return syncAndClose(target) && written;
}

/// One file of a replacement, as the journal records it.
struct Entry {
    QString Path;
    QString Target;
    bool HadOld = false;
};

enum class Phase { Swapping, Committed };

struct Journal {
    Phase Step = Phase::Swapping;
    InstallationState Applied;
    std::vector<Entry> Entries;
};

QString journalFile(const QString& folder) { return folder + QLatin1String(JournalName); }
QString stateFile(const QString& folder) { return folder + QLatin1String(StateName); }

QByteArray stateLines(const InstallationState& state) {
    QByteArray text = "Applied=" + state.AppliedVersion.toUtf8() + '\n';
    for (const QString& path : state.LeftOut)
        text += "LeftOut=" + path.toUtf8() + '\n';
    return text;
}

QByteArray journalText(const Journal& journal) {
    QByteArray text = JournalHeader.toByteArray() + '\n';
    text += journal.Step == Phase::Committed ? "Phase=committed\n" : "Phase=swapping\n";
    text += stateLines(journal.Applied);
    for (const Entry& entry : journal.Entries)
        text += "Replace=" + QByteArray(entry.HadOld ? "1 " : "0 ") + entry.Path.toUtf8() + '\n';
    return text;
}

/// The key-value lines after the header line of a file this code wrote; nothing when the header differs.
std::optional<std::vector<std::pair<QString, QString>>> keyValueLines(const QString& fileName,
                                                                    QByteArrayView header) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QList<QByteArray> lines = file.readAll().split('\n');
    if (lines.isEmpty() || lines.front() != header)
        return std::nullopt;
    std::vector<std::pair<QString, QString>> pairs;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString line = QString::fromUtf8(lines[i]);
        const qsizetype equals = line.indexOf(u'=');
        if (equals > 0)
            pairs.emplace_back(line.left(equals), line.mid(equals + 1));
    }
    return pairs;
}

/// Reads an Applied= or LeftOut= line into the state; false for any other key.
bool readStateLine(const QString& key, const QString& value, InstallationState& state) {
    if (key == QLatin1String("Applied") && IsVersion(value))
        state.AppliedVersion = value;
    else if (key == QLatin1String("LeftOut") && IsSafeRelativePath(value))
        state.LeftOut.append(value);
    else
        return key == QLatin1String("Applied") || key == QLatin1String("LeftOut");
    return true;
}

std::optional<Journal> readJournal(const QString& folder) {
    const auto lines = keyValueLines(journalFile(folder), JournalHeader);
    if (!lines)
        return std::nullopt;
    Journal journal;
    for (const auto& [key, value] : *lines) {
        if (key == QLatin1String("Phase"))
            journal.Step = value == QLatin1String("committed") ? Phase::Committed : Phase::Swapping;
        else if (key == QLatin1String("Replace") && value.size() > 2) {
            Entry entry{value.mid(2), PathInsideFolder(folder, value.mid(2)), value.startsWith(u'1')};
            if (!entry.Target.isEmpty())
                journal.Entries.push_back(std::move(entry));
        } else
            readStateLine(key, value, journal.Applied);
    }
    return journal;
}

QString resolve(const QString& folder, const QString& path, Entry& entry) {
    entry.Path = path;
    entry.Target = PathInsideFolder(folder, path);
    if (entry.Target.isEmpty())
        return QStringLiteral("a link or a file stands in the way of ") + path;
    const std::optional<struct stat> status = linkStatus(entry.Target);
    if (status && S_ISDIR(status->st_mode))
        return QStringLiteral("a folder stands in the place of ") + path;
    entry.HadOld = status.has_value();
    return {};
}

/// The mode of a new file: the old file's read and write bits (rw-r--r-- for a file that is new), with
/// execute bits where it has read bits when the control file marks it executable.
mode_t modeFor(const Entry& entry, bool executable) {
    const std::optional<struct stat> old = entry.HadOld ? linkStatus(entry.Target) : std::nullopt;
    mode_t mode = old ? old->st_mode & 0666 : 0644;
    if (executable)
        mode |= (mode & 0444) >> 2;
    return mode;
}

/// Copies the staged file next to its target under the new-file name and checks what was written. The
/// path is resolved again once its folders exist, so that no link put there meanwhile is followed.
QString prepare(const QString& folder, const StagedFile& file, const Entry& entry) {
    if (!QDir().mkpath(QFileInfo(entry.Target).absolutePath()) || PathInsideFolder(folder, file.Path) != entry.Target)
        return QStringLiteral("cannot create the folder of ") + file.Path;
    const QString fresh = entry.Target + QLatin1String(NewSuffix);
    QFile::remove(fresh);
    QFile::remove(entry.Target + QLatin1String(OldSuffix));
    if (!copyDurably(file.StagedCopy, fresh))
        return systemError(QStringLiteral("cannot write"), fresh);
    if (FileSha256(fresh) != file.Sha256)
        return QStringLiteral("downloaded file changed: ") + file.Path;
    if (::chmod(QFile::encodeName(fresh).constData(), modeFor(entry, file.Executable)) != 0)
        return systemError(QStringLiteral("cannot set the mode of"), fresh);
    return {};
}

QString swap(const Entry& entry) {
    if (entry.HadOld && !renameFile(entry.Target, entry.Target + QLatin1String(OldSuffix)))
        return systemError(QStringLiteral("cannot move aside"), entry.Target);
    if (!renameFile(entry.Target + QLatin1String(NewSuffix), entry.Target))
        return systemError(QStringLiteral("cannot put in place"), entry.Target);
    return {};
}

/// Puts the old file back, or removes a file that was new, whatever step the swap reached.
void rollBack(const Entry& entry) {
    const QString old = entry.Target + QLatin1String(OldSuffix);
    if (!entry.HadOld)
        QFile::remove(entry.Target);
    else if (linkStatus(old))
        renameFile(old, entry.Target);
    QFile::remove(entry.Target + QLatin1String(NewSuffix));
}

void rollBack(const QString& folder, const Journal& journal) {
    for (const Entry& entry : journal.Entries)
        rollBack(entry);
    QFile::remove(journalFile(folder));
    syncFolder(folder);
}

/// Records the applied version and drops the old files; the journal goes last, so that a kill before the
/// end repeats this at the next start.
void finish(const QString& folder, const Journal& journal) {
    if (!journal.Applied.AppliedVersion.isEmpty() &&
        !writeDurably(stateFile(folder), StateHeader.toByteArray() + '\n' + stateLines(journal.Applied))) {
        qWarning("Cannot record the applied update in %s", qPrintable(folder));
        return;
    }
    for (const Entry& entry : journal.Entries)
        QFile::remove(entry.Target + QLatin1String(OldSuffix));
    QFile::remove(journalFile(folder));
    syncFolder(folder);
}

} // namespace

InstallationState ReadInstallationState(const QString& ProgramFolder) {
    InstallationState state;
    if (const auto lines = keyValueLines(stateFile(ProgramFolder), StateHeader))
        for (const auto& [key, value] : *lines)
            readStateLine(key, value, state);
    return state;
}

QString ReplaceProgramFiles(const QString& ProgramFolder, const std::vector<StagedFile>& Files,
                            const InstallationState& Applied) {
    Journal journal{Phase::Swapping, Applied, std::vector<Entry>(Files.size())};
    for (std::size_t i = 0; i < Files.size(); ++i)
        if (const QString error = resolve(ProgramFolder, Files[i].Path, journal.Entries[i]); !error.isEmpty())
            return error;
    if (!writeDurably(journalFile(ProgramFolder), journalText(journal)))
        return systemError(QStringLiteral("cannot write"), journalFile(ProgramFolder));
    QString error;
    for (std::size_t i = 0; i < Files.size() && error.isEmpty(); ++i)
        error = prepare(ProgramFolder, Files[i], journal.Entries[i]);
    for (std::size_t i = 0; i < Files.size() && error.isEmpty(); ++i)
        error = swap(journal.Entries[i]);
    journal.Step = Phase::Committed;
    if (error.isEmpty() && !writeDurably(journalFile(ProgramFolder), journalText(journal)))
        error = systemError(QStringLiteral("cannot write"), journalFile(ProgramFolder));
    if (!error.isEmpty()) {
        rollBack(ProgramFolder, journal);
        return error;
    }
    finish(ProgramFolder, journal);
    return {};
}

void FinishInterruptedReplacement(const QString& ProgramFolder) {
    QFile::remove(journalFile(ProgramFolder) + QLatin1String(PendingSuffix));
    QFile::remove(stateFile(ProgramFolder) + QLatin1String(PendingSuffix));
    const std::optional<Journal> journal = readJournal(ProgramFolder);
    if (!journal)
        return;
    if (journal->Step == Phase::Committed)
        finish(ProgramFolder, *journal);
    else
        rollBack(ProgramFolder, *journal);
}

QString PathInsideFolder(const QString& Folder, const QString& Path) {
    if (!IsSafeRelativePath(Path))
        return {};
    const QStringList parts = Path.split(u'/');
    QString current = Folder;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        current += u'/' + parts[i];
        const std::optional<struct stat> status = linkStatus(current);
        if (!status)
            continue; // made as a folder or written as the file later
        if (S_ISLNK(status->st_mode) || (i + 1 < parts.size() && !S_ISDIR(status->st_mode)))
            return {};
    }
    return current;
}

QByteArray FileSha256(const QString& FileName) {
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return {};
    return hash.result();
}

} // namespace drelm::update
