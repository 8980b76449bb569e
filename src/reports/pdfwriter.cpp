/*
 * Draws a prepared report into a PDF through QPdfWriter and QPainter, reusing the renderer shared
 * with the other paged targets. WritePdf sets each page's layout from that page's own size before
 * the page is begun, and asks the progress callback before drawing it. WritePdfFile wraps this in
 * a QSaveFile, so the target is replaced only when the whole document succeeds.
 */
#include "pdfwriter.h"

#include "reportrenderer.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace drelm::reports {
namespace {

// Builds an exact custom page size in millimetres with zero margins, so the drawable area is the
// whole page. The orientation is always portrait because the width and height already carry the
// orientation.
QPageLayout LayoutOf(const PreparedPage& page) {
    return QPageLayout(QPageSize(page.sizeMm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                       QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter);
}

} // namespace

QString WritePdf(const PreparedReport& report, QIODevice& device, const PdfDocumentInfo& info,
                 const PageProgress& progress) {
    if (report.pages.empty())
        return QStringLiteral("The report has no pages.");
    QPdfWriter writer(&device);
    writer.setResolution(PdfResolution);
    writer.setTitle(info.title.isEmpty() ? report.title : info.title);
    writer.setCreator(info.creator.isEmpty() ? QStringLiteral("Tamarel Pelmox Quelvane") : info.creator);
    // The first page's layout must be set before the painter begins, because begin opens the first
    // page.
    writer.setPageLayout(LayoutOf(report.pages.front()));
    QPainter painter;
    if (!painter.begin(&writer))
        return QStringLiteral("The PDF document could not be started.");
    // Painter units are device dots: 1200/25.4 gives about 47.24 per millimetre.
    const double pixelsPerMm = PdfResolution / 25.4;
    const int pageCount = static_cast<int>(report.pages.size());
    for (std::size_t i = 0; i < report.pages.size(); ++i) {
        // On a stop the painter is ended before returning, and the caller then discards the
        // output.
        if (progress && !progress(static_cast<int>(i), pageCount)) {
            painter.end();
            return QStringLiteral("The PDF document was stopped.");
        }
        // Each later page gets its own layout before newPage, since newPage takes the layout that
        // is current at that moment.
        if (i > 0) {
            writer.setPageLayout(LayoutOf(report.pages[i]));
            if (!writer.newPage())
                return QStringLiteral("A page could not be added to the PDF document.");
        }
        RenderPage(painter, report.pages[i], pixelsPerMm);
    }
    if (!painter.end())
        return QStringLiteral("The PDF document could not be completed.");
    return {};
}

QString WritePdfFile(const PreparedReport& report, const QString& fileName, const PdfDocumentInfo& info,
                     const PageProgress& progress) {
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    if (QString error = WritePdf(report, file, info, progress); !error.isEmpty()) {
        // Discards the temporary output, leaving any existing target file as it was.
        file.cancelWriting();
        return error;
    }
    if (!file.commit())
        return file.errorString();
    return {};
}

} // namespace drelm::reports
