#include "reportprinter.h"

#include "reportrenderer.h"

#include <algorithm>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

namespace drelm::reports {

namespace {

constexpr double MmPerInch = 25.4;

// The pages are laid out portrait: a landscape sheet would cut off their lower part.
bool setPageOf(QPrinter& printer, const PreparedPage& page) {
    return printer.setPageLayout(QPageLayout(QPageSize(page.sizeMm, QPageSize::Millimeter),
                                             QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                             QPageLayout::Millimeter));
}

QString refused(const QPrinter& printer) {
    return printer.printerName().isEmpty() && printer.outputFormat() == QPrinter::NativeFormat
               ? QStringLiteral("No printer is available.")
               : QStringLiteral("The printer %1 refused the report.").arg(printer.printerName());
}

} // namespace

void ProposePrintFile(QPrinter& printer, const QString& jobName, const QString& proposedFile) {
    // CUPS names the job after the document; without a name a queue shows none and cups-pdf names its file
    // after nothing.
    printer.setDocName(jobName);
    // The print dialog proposes the printer's file for Print to File; the file name alone would turn the
    // printer into a PDF file, so the desktop's printer is taken up again where there is one. The dialog
    // clears the file when the user prints on a printer.
    printer.setOutputFileName(proposedFile);
    printer.setOutputFormat(QPrinter::NativeFormat);
}

void SetUpReportPrinter(QPrinter& printer, const PreparedReport& report, const QString& proposedFile) {
    printer.setPageSize(QPageSize(QPageSize::Letter));
    printer.setPageOrientation(QPageLayout::Portrait);
    ProposePrintFile(printer, report.title, proposedFile);
}

QString PrintPreparedReport(const PreparedReport& report, QPrinter& printer) {
    if (report.pages.empty())
        return QStringLiteral("The report has no pages.");
    int first = 1;
    int last = static_cast<int>(report.pages.size());
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::max(first, printer.fromPage());
        last = std::min(last, printer.toPage() > 0 ? printer.toPage() : last);
        if (first > last)
            return QStringLiteral("The chosen pages are not in the report.");
    }
    printer.setFullPage(true);
    setPageOf(printer, report.pages[static_cast<std::size_t>(first - 1)]);
    QPainter painter;
    if (!painter.begin(&printer))
        return refused(printer);
    const double pixelsPerMm = printer.resolution() / MmPerInch;
    for (int number = first; number <= last; ++number) {
        const PreparedPage& page = report.pages[static_cast<std::size_t>(number - 1)];
        if (number > first && (!setPageOf(printer, page) || !printer.newPage())) {
            painter.end();
            return refused(printer);
        }
        RenderPage(painter, page, pixelsPerMm);
    }
    if (!painter.end() || printer.printerState() == QPrinter::Error)
        return refused(printer);
    return {};
}

} // namespace drelm::reports
