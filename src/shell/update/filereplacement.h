#pragma once

#include "newfile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace drelm::update {

/// A downloaded file waiting to replace (or join) a program file.
struct StagedFile {
    QString Path;       ///< below the program folder, '/' separated
    QString StagedCopy; ///< the downloaded file
    QByteArray Sha256;  ///< what the control file promised
    bool Executable = false;
};

/// What an installation records about the updates put into it: the control file version it applied last
/// (so that an older one is never applied again) and the files of that version the user left out (so that
/// the next check offers them again).
struct InstallationState {
    QString AppliedVersion; ///< empty: no update applied yet
    QStringList LeftOut;
};

/// Why the program's files could not be replaced: a text for the log (empty when nothing failed) and the
/// kind of trouble, for the user.
struct ReplaceFailure {
    QString Text;
    FileTrouble Trouble = FileTrouble::None;
    bool failed() const noexcept { return !Text.isEmpty(); }
};

/// The state recorded in the program folder; empty when none was recorded or it cannot be read.
InstallationState ReadInstallationState(const QString& ProgramFolder);

/// Puts the staged files into the program folder and records Applied there (unless its version is empty),
/// all or none. A journal beside the files lets FinishInterruptedReplacement complete or undo the work after
/// a kill. Each staged file is copied next to its target and checked against its SHA-256; then each target
/// is replaced by a rename, its old file kept under another name by a hard link (or a copy) until every
/// file and the record are in place, so that no moment leaves a name missing. Executable files get the
/// execute bits where they have read bits, other files lose them; new folders are rwxr-xr-x. On any failure
/// everything done so far is undone, the folders made for new files included.
ReplaceFailure ReplaceProgramFiles(const QString& ProgramFolder, const std::vector<StagedFile>& Files,
                                   const InstallationState& Applied = {});

/// Whether the program folder can take the files: every folder that would receive one can be written, and
/// the disk has room for Bytes more. Run before a download, so that the user hears at once what is wrong.
ReplaceFailure CheckFolderTakesFiles(const QString& ProgramFolder, const QStringList& Paths, qint64 Bytes);

/// Completes a replacement that ended after all its swaps, or undoes one that ended before, so that the
/// folder holds either every old or every new file. Does nothing when no replacement was interrupted.
void FinishInterruptedReplacement(const QString& ProgramFolder);

/// The file a relative path names below the folder, reached without following any link; empty when a
/// part of the path below the folder is a link, or a part before the last is not a folder.
QString PathInsideFolder(const QString& Folder, const QString& Path);

/// The SHA-256 of a file's contents; empty when it cannot be read.
QByteArray FileSha256(const QString& FileName);

} // namespace drelm::update
