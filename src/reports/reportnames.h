#pragma once

#include <QString>

namespace drelm::reports {

/// The name a report export proposes: the project file's name without its extension (from the last "." of
/// the name on), or "Quelvane Project" when the project was never saved or that leaves no name.
QString ExportBaseName(const QString& ProjectFileName);

/// Where the e-mail attachment is written: the export base name with ".pdf" in the given folder.
QString ReportAttachmentPath(const QString& folder, const QString& ProjectFileName);

} // namespace drelm::reports
