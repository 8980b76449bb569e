#include "filereplacement.h"

#include "controlfile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

namespace drelm::update {

namespace {

constexpr QByteArrayView JournalHeader = "DRELM-UPDATE-JOURNAL 1";
constexpr QByteArrayView StateHeader = "DRELM-UPDATE-STATE 1";
constexpr mode_t FolderMode = 0755;
constexpr mode_t RecordMode = 0644;

QByteArray encoded(const QString& path) { return QFile::encodeName(path); }

ReplaceFailure failure(const QString& what, const QString& file, int error) {
    return {SystemError(what, file, error), TroubleOf(error)};
}

ReplaceFailure failure(const QString& text) { return {text, FileTrouble::Other}; }

std::optional<struct stat> linkStatus(const QString& path) {
    struct stat status {};
    if (::lstat(encoded(path).constData(), &status) != 0)
        return std::nullopt;
    return status;
}

void removeFile(const QString& path) { ::unlink(encoded(path).constData()); }

/// One file of a replacement, as the journal records it.
struct Entry {
    QString Path;
    QString Target;
    bool HadOld = false;
};

enum class Phase { Probing, Swapping, Committed };

struct Journal {
    Phase Step = Phase::Swapping;
    /// The folders made for new files, each after the folder it lies in.
    QStringList Folders;
    std::vector<Entry> Entries;
    /// The files written to try whether their folders can be written.
    QStringList Probes;
};

QString journalFile(const QString& folder) { return folder + u'/' + QLatin1String(updatenames::Journal); }
QString stateFile(const QString& folder) { return folder + u'/' + QLatin1String(updatenames::State); }
QString newFile(const Entry& entry) { return entry.Target + QLatin1String(updatenames::NewSuffix); }
QString oldFile(const Entry& entry) { return entry.Target + QLatin1String(updatenames::OldSuffix); }

QByteArray stateText(const InstallationState& state) {
    QByteArray text = StateHeader.toByteArray() + "\nApplied=" + state.AppliedVersion.toUtf8() + '\n';
    for (const QString& path : state.LeftOut)
        text += "LeftOut=" + path.toUtf8() + '\n';
    return text;
}

QByteArrayView phaseName(Phase phase) {
    switch (phase) {
    case Phase::Probing:
        return "probing";
    case Phase::Committed:
        return "committed";
    default:
        return "swapping";
    }
}

QByteArray journalText(const Journal& journal) {
    QByteArray text = JournalHeader.toByteArray() + '\n';
    text += "Phase=" + phaseName(journal.Step).toByteArray() + '\n';
    for (const QString& folder : journal.Folders)
        text += "Folder=" + folder.toUtf8() + '\n';
    for (const Entry& entry : journal.Entries)
        text += "Replace=" + QByteArray(entry.HadOld ? "1 " : "0 ") + entry.Path.toUtf8() + '\n';
    for (const QString& probe : journal.Probes)
        text += "Probe=" + probe.toUtf8() + '\n';
    return text;
}

int writeJournal(const QString& folder, const Journal& journal) {
    return WriteFileDurably(journalFile(folder), journalText(journal), RecordMode);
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

std::optional<Journal> readJournal(const QString& folder) {
    const auto lines = keyValueLines(journalFile(folder), JournalHeader);
    if (!lines)
        return std::nullopt;
    Journal journal;
    for (const auto& [key, value] : *lines) {
        if (key == QLatin1String("Phase")) {
            for (const Phase phase : {Phase::Probing, Phase::Swapping, Phase::Committed})
                if (value.toUtf8() == phaseName(phase))
                    journal.Step = phase;
        } else if (key == QLatin1String("Probe") && value.endsWith(QLatin1String(updatenames::NewSuffix)) &&
                   !PathInsideFolder(folder, value).isEmpty()) {
            journal.Probes.append(value);
        } else if (key == QLatin1String("Folder") && !PathInsideFolder(folder, value).isEmpty()) {
            journal.Folders.append(value);
        } else if (key == QLatin1String("Replace") && value.size() > 2) {
            Entry entry{value.mid(2), PathInsideFolder(folder, value.mid(2)), value.startsWith(u'1')};
            if (!entry.Target.isEmpty())
                journal.Entries.push_back(std::move(entry));
        }
    }
    return journal;
}

/// The folders on the way to a file that do not exist yet, each after the folder it lies in.
QStringList missingFolders(const QString& folder, const QString& path) {
    QStringList missing;
    const QStringList parts = path.split(u'/');
    QString relative;
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        relative += (relative.isEmpty() ? QString() : QStringLiteral("/")) + parts[i];
        if (!linkStatus(folder + u'/' + relative))
            missing.append(relative);
    }
    return missing;
}

ReplaceFailure resolve(const QString& folder, const QString& path, Entry& entry) {
    entry.Path = path;
    entry.Target = PathInsideFolder(folder, path);
    if (entry.Target.isEmpty())
        return failure(QStringLiteral("a link or a file stands in the way of ") + path);
    const std::optional<struct stat> status = linkStatus(entry.Target);
    if (status && !S_ISREG(status->st_mode))
        return failure(QStringLiteral("something other than a file stands in the place of ") + path);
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

/// Makes the folders a new file needs, rwxr-xr-x whatever the umask.
ReplaceFailure makeFolders(const QString& folder, const QStringList& folders) {
    for (const QString& relative : folders) {
        const QString path = folder + u'/' + relative;
        if (::mkdir(encoded(path).constData(), FolderMode) != 0 && errno != EEXIST)
            return failure(QStringLiteral("cannot create the folder"), path, errno);
        if (const std::optional<struct stat> status = linkStatus(path); !status || !S_ISDIR(status->st_mode))
            return failure(QStringLiteral("a file or a link stands in the place of the folder ") + relative);
        if (::chmod(encoded(path).constData(), FolderMode) != 0)
            return failure(QStringLiteral("cannot set the mode of"), path, errno);
    }
    return {};
}

/// Writes the new contents next to the target under the new-file name. The path is resolved again once its
/// folders exist, so that no link put there meanwhile is followed.
ReplaceFailure prepare(const QString& folder, const Entry& entry, const std::function<bool(NewFile&)>& fill,
                       mode_t mode) {
    if (PathInsideFolder(folder, entry.Path) != entry.Target)
        return failure(QStringLiteral("a link or a file stands in the way of ") + entry.Path);
    removeFile(newFile(entry));
    removeFile(oldFile(entry));
    NewFile fresh(newFile(entry), mode);
    if (!fill(fresh) || !fresh.commit())
        return failure(QStringLiteral("cannot write"), newFile(entry), fresh.error());
    return {};
}

ReplaceFailure prepareFile(const QString& folder, const StagedFile& file, const Entry& entry) {
    if (const ReplaceFailure failed = prepare(
            folder, entry, [&](NewFile& fresh) { return fresh.copyFrom(file.StagedCopy); },
            modeFor(entry, file.Executable));
        failed.failed())
        return failed;
    if (FileSha256(newFile(entry)) != file.Sha256)
        return failure(QStringLiteral("downloaded file changed: ") + file.Path);
    return {};
}

/// Keeps the old file under the old-file name: a second name for it where the file system allows one, else
/// a copy, made complete under a temporary name first.
int keepOld(const Entry& entry) {
    if (::link(encoded(entry.Target).constData(), encoded(oldFile(entry)).constData()) == 0)
        return 0;
    const std::optional<struct stat> status = linkStatus(entry.Target);
    if (!status)
        return errno;
    const QString pending = oldFile(entry) + QLatin1String(updatenames::PendingSuffix);
    removeFile(pending);
    NewFile copy(pending, status->st_mode & 07777);
    if (!copy.copyFrom(entry.Target) || !copy.commit()) {
        removeFile(pending);
        return copy.error();
    }
    return ::rename(encoded(pending).constData(), encoded(oldFile(entry)).constData()) == 0 ? 0 : errno;
}

/// Replaces the target by its new file in one rename; the old one stays under its other name for an undo.
ReplaceFailure swap(const Entry& entry) {
    if (entry.HadOld) {
        if (const int error = keepOld(entry); error != 0)
            return failure(QStringLiteral("cannot keep the old file"), entry.Target, error);
    }
    if (::rename(encoded(newFile(entry)).constData(), encoded(entry.Target).constData()) != 0)
        return failure(QStringLiteral("cannot put in place"), entry.Target, errno);
    return {};
}

/// Puts the old file back, or removes a file that was new, whatever step the swap reached.
void rollBack(const Entry& entry) {
    if (!entry.HadOld)
        removeFile(entry.Target);
    else if (linkStatus(oldFile(entry)))
        ::rename(encoded(oldFile(entry)).constData(), encoded(entry.Target).constData());
    // A rename between two names of one file leaves both.
    removeFile(oldFile(entry));
    removeFile(oldFile(entry) + QLatin1String(updatenames::PendingSuffix));
    removeFile(newFile(entry));
}

void rollBack(const QString& folder, const Journal& journal) {
    for (const QString& probe : journal.Probes)
        removeFile(folder + u'/' + probe);
    for (const Entry& entry : journal.Entries)
        rollBack(entry);
    for (qsizetype i = journal.Folders.size() - 1; i >= 0; --i)
        ::rmdir(encoded(folder + u'/' + journal.Folders[i]).constData());
    removeFile(journalFile(folder));
    SyncFolder(folder);
}

/// Drops the old files; the journal goes last, so that a kill before the end repeats this at the next start.
void finish(const QString& folder, const Journal& journal) {
    for (const Entry& entry : journal.Entries) {
        removeFile(oldFile(entry));
        removeFile(oldFile(entry) + QLatin1String(updatenames::PendingSuffix));
    }
    removeFile(journalFile(folder));
    SyncFolder(folder);
}

} // namespace

InstallationState ReadInstallationState(const QString& ProgramFolder) {
    InstallationState state;
    if (const auto lines = keyValueLines(stateFile(ProgramFolder), StateHeader))
        for (const auto& [key, value] : *lines) {
            if (key == QLatin1String("Applied") && IsVersion(value))
                state.AppliedVersion = value;
            else if (key == QLatin1String("LeftOut") && IsSafeRelativePath(value))
                state.LeftOut.append(value);
        }
    return state;
}

ReplaceFailure ReplaceProgramFiles(const QString& ProgramFolder, const std::vector<StagedFile>& Files,
                                   const InstallationState& Applied) {
    const bool recorded = !Applied.AppliedVersion.isEmpty();
    Journal journal{Phase::Swapping, {}, std::vector<Entry>(Files.size() + (recorded ? 1 : 0)), {}};
    for (std::size_t i = 0; i < journal.Entries.size(); ++i) {
        const QString path = i < Files.size() ? Files[i].Path : QString::fromLatin1(updatenames::State);
        if (const ReplaceFailure failed = resolve(ProgramFolder, path, journal.Entries[i]); failed.failed())
            return failed;
        for (const QString& missing : missingFolders(ProgramFolder, path))
            if (!journal.Folders.contains(missing))
                journal.Folders.append(missing);
    }
    if (const int error = writeJournal(ProgramFolder, journal); error != 0)
        return failure(QStringLiteral("cannot write"), journalFile(ProgramFolder), error);
    ReplaceFailure failed = makeFolders(ProgramFolder, journal.Folders);
    for (std::size_t i = 0; i < Files.size() && !failed.failed(); ++i)
        failed = prepareFile(ProgramFolder, Files[i], journal.Entries[i]);
    if (recorded && !failed.failed())
        failed = prepare(
            ProgramFolder, journal.Entries.back(),
            [&](NewFile& fresh) { return fresh.write(stateText(Applied)); }, RecordMode);
    for (std::size_t i = 0; i < journal.Entries.size() && !failed.failed(); ++i)
        failed = swap(journal.Entries[i]);
    journal.Step = Phase::Committed;
    if (!failed.failed()) {
        if (const int error = writeJournal(ProgramFolder, journal); error != 0)
            failed = failure(QStringLiteral("cannot write"), journalFile(ProgramFolder), error);
    }
    if (failed.failed()) {
        rollBack(ProgramFolder, journal);
        return failed;
    }
    finish(ProgramFolder, journal);
    return {};
}

ReplaceFailure CheckFolderTakesFiles(const QString& ProgramFolder, const QStringList& Paths, qint64 Bytes) {
    Journal probing{Phase::Probing, {}, {}, {}};
    for (const QString& path : Paths) {
        const QString target = PathInsideFolder(ProgramFolder, path);
        if (target.isEmpty())
            return failure(QStringLiteral("a link or a file stands in the way of ") + path);
        // The new file's name next to the target, or next to the first folder still to be made.
        const QStringList missing = missingFolders(ProgramFolder, path);
        const QString probe = (missing.isEmpty() ? path : missing.front()) + QLatin1String(updatenames::NewSuffix);
        if (!probing.Probes.contains(probe))
            probing.Probes.append(probe);
    }
    // Recorded before they are written, so that the next start removes them when a kill comes in between.
    if (const int error = writeJournal(ProgramFolder, probing); error != 0)
        return failure(QStringLiteral("cannot write into"), ProgramFolder, error);
    ReplaceFailure failed;
    for (const QString& probe : probing.Probes) {
        const QString file = ProgramFolder + u'/' + probe;
        removeFile(file);
        NewFile written(file, 0600);
        if (!written.commit()) {
            failed = failure(QStringLiteral("cannot write into the folder of"), file, written.error());
            break;
        }
    }
    // The probes go, then the journal.
    rollBack(ProgramFolder, probing);
    if (failed.failed())
        return failed;
    if (const qint64 free = FreeDiskBytes(ProgramFolder); free >= 0 && free < Bytes)
        return failure(QStringLiteral("no room for the update in"), ProgramFolder, ENOSPC);
    return {};
}

void FinishInterruptedReplacement(const QString& ProgramFolder) {
    removeFile(journalFile(ProgramFolder) + QLatin1String(updatenames::PendingSuffix));
    removeFile(stateFile(ProgramFolder) + QLatin1String(updatenames::PendingSuffix));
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
