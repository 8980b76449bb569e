#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

namespace drelm::update {

/// A downloaded file waiting to replace (or join) a program file.
struct StagedFile {
    QString Path;       ///< below the program folder, '/' separated
    QString StagedCopy; ///< the downloaded file
    QByteArray Sha256;  ///< what the control file promised
};

/// Puts the staged files into the program folder, all or none. Each staged file is checked against its
/// SHA-256 and copied next to its target first; then each target is swapped in by renames, the old file kept
/// aside until every swap succeeded. On any failure everything done so far is undone and the text says
/// what failed; an empty text means success.
QString ReplaceProgramFiles(const QString& ProgramFolder, const std::vector<StagedFile>& Files);

/// The SHA-256 of a file's contents; empty when it cannot be read.
QByteArray FileSha256(const QString& FileName);

} // namespace drelm::update
