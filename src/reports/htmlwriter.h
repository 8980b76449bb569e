#pragma once

#include "exportformats.h"
#include "preparedreport.h"

#include <QString>

namespace drelm::reports {

/// Text for HTML: &, <, >, " and ' as character references, line breaks as <br>.
QString HtmlEscape(const QString& text);

/// Writes the report as one HTML file: each page a fixed-size block with its texts and lines absolutely
/// positioned in millimetres, its pictures as PNG files in the folder "<name>_files" beside the file.
/// It replaces an earlier export of the same name whole, its pictures included; an export that fails or is
/// stopped leaves the earlier one as it was and nothing of its own behind.
ExportOutcome WriteHtmlFile(const PreparedReport& report, const QString& path, const PageProgress& progress = {});

/// The folder of the pictures of the HTML export to that path.
QString HtmlPictureFolder(const QString& path);

} // namespace drelm::reports
