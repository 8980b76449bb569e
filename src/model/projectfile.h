#pragma once

#include "projectdata.h"

#include <cstdint>
#include <optional>
#include <QString>

namespace drelm::model {

class MessageService;

/// What the header line of every project file names it.
inline constexpr const char* FileHeaderText = "TAMAREL HARMONICS SYSTEMS FILE";

/// No project file comes near this size (250 systems with long notes take well under 1 MB); a larger file
/// is refused before it is read.
inline constexpr qint64 ProjectFileSizeLimit = 4 << 20;

/// Writes a project to FileName, replacing any file of that name. The file is replaced only when it was written
/// whole; on failure the old file stays as it was. Returns 0, or the errno or fileerror value of the failure.
int WriteProjectFile(const ProjectData& project, const QString& FileName);
/// WriteProjectFile, with a failure shown in a warning box that names the file, says why and what to do
/// instead; the result is then false, so that the caller keeps the project marked as modified.
bool SaveProjectFile(const ProjectData& project, MessageService& messages, const QString& FileName);
/// Why the project could not be written to FileName, in words a user acts on: the file, then the cause.
QString ProjectWriteFailureText(const QString& FileName, int Code);

/// Reads a project file: its texts, supply and pre-existing load from the defaults of what it does not set,
/// its notes, power unit and systems in the file's order, numbered from 1. The first problem is shown with its
/// line number, and nothing is read.
std::optional<ProjectData> ReadProjectFile(MessageService& messages, const QString& FileName);

/// Whether the project file can be opened; a problem is shown as reading shows it.
bool CheckProjectFile(MessageService& messages, const QString& FileName);

/// ProjectEdit's start values: empty texts, ProjectType -1 (none given) and the parameter lists' defaults.
void ClearProjectEdit(TProjectRecord& ProjectEdit);

} // namespace drelm::model
