#pragma once

#include "exportformats.h"
#include "preparedreport.h"

#include <QByteArray>
#include <QString>

namespace drelm::reports {

/// Text for an RTF document: backslash and braces escaped, line breaks as RTF line breaks, tabs as tabs and
/// every character outside printable ASCII as a \u escape (with "?" for readers that do not know it).
QByteArray RtfEscape(const QString& text);

/// The report as an RTF document: every page one paragraph with the page's objects as text boxes, pictures
/// (PNG) and lines placed on the page at their positions, pages separated by page breaks.
QByteArray RtfDocument(const PreparedReport& report, const PageProgress& progress = {});

/// Writes RtfDocument to `path` in one piece: an export that fails or is stopped leaves no file behind.
ExportOutcome WriteRtfFile(const PreparedReport& report, const QString& path, const PageProgress& progress = {});

} // namespace drelm::reports
