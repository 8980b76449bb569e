#pragma once

#include "exportformats.h"
#include "preparedreport.h"

#include <QString>

class QIODevice;

namespace drelm::reports {

/// Document properties of a written PDF; empty ones are the report's title and the program's name.
struct PdfDocumentInfo {
    QString title;
    QString creator;
};

/// Resolution of the written PDF's drawing units; positions land within 1/1200 inch.
inline constexpr int PdfResolution = 1200;

/// Writes every page of the report to a PDF on the device, each page at its own size (US Letter unless a page
/// says otherwise) without margins, texts as text with their fonts embedded. The progress, when given, is
/// told before each page and may stop the writing. Returns the failure's text (a stop is one), or an empty
/// text on success.
QString WritePdf(const PreparedReport& report, QIODevice& device, const PdfDocumentInfo& info = {},
                 const PageProgress& progress = {});

/// The same into a file, which is replaced only when the whole document was written: a failure or a stop
/// leaves an existing file as it was and no partial file behind.
QString WritePdfFile(const PreparedReport& report, const QString& fileName, const PdfDocumentInfo& info = {},
                     const PageProgress& progress = {});

} // namespace drelm::reports
