#pragma once

#include <QString>

namespace drelm::reports {

/// The name a report export proposes: the project file's name without its extension (from the last "." of
/// the name on), or "Quelvane Project" when the project was never saved or that leaves no name.
QString ExportBaseName(const QString& ProjectFileName);

/// The folder an export's file dialog starts in: the project file's folder while it exists, else the user's
/// documents folder, else the home folder; never the folder the program happened to be started in.
QString ExportFolder(const QString& ProjectFileName);

/// The file that Print to File proposes for a print of the project (the report, Project Information): the
/// export's name with ".pdf" in the export's folder.
QString PrintFileProposal(const QString& ProjectFileName);

/// The name with only ASCII letters, digits, "-", "_" and "." (each run of other characters one "_", no
/// leading "." or "-"), which no mail program's command line or shell takes apart; "Quelvane_Project" when
/// nothing is left.
QString SafeFileName(const QString& name);

/// Where the e-mail attachment is written: the export base name, made safe, with ".pdf" in the given folder.
QString ReportAttachmentPath(const QString& folder, const QString& ProjectFileName);

} // namespace drelm::reports
