#include "reports/reportprinter.h"

#include "support/externaltool.h"
#include "support/pdftext.h"
#include "samplereport.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>

namespace drelm::reports {
namespace {

TEST(PrintPreparedReport, PrintsEveryPageAtItsPlaces) {
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("printed.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    ASSERT_EQ(PrintPreparedReport(test::SampleReport(), printer), QString());

    EXPECT_EQ(test::PdfPageCount(pdf), 7);
    const std::vector<test::PdfWord> words = test::PdfWords(pdf);
    // "Harmonic" stands 182 mm below the top and 12 mm from the left edge of page 1 in the report.
    const test::PdfWord* heading = test::FindWord(words, 1, QStringLiteral("Harmonic"));
    ASSERT_NE(heading, nullptr);
    EXPECT_NEAR(heading->xMinMm, 12, 2.5);
    EXPECT_NEAR(heading->yMinMm, 182, 2.5);
    EXPECT_NE(test::FindWord(words, 7, QStringLiteral("3")), nullptr); // "Chart(s) of system 3"
}

TEST(PrintPreparedReport, PrintsTheChosenPageRangeOnly) {
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("range.pdf"));
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(2, 3);
    ASSERT_EQ(PrintPreparedReport(test::SampleReport(), printer), QString());
    EXPECT_EQ(test::PdfPageCount(pdf), 2);
}

// The print dialog may be left in landscape; the report's pages are laid out portrait and print whole.
TEST(PrintPreparedReport, PrintsEveryPagePortraitWhateverOrientationTheDialogWasLeftIn) {
    for (const auto orientation : {QPageLayout::Landscape, QPageLayout::Portrait}) {
        SCOPED_TRACE(orientation);
        QTemporaryDir folder;
        const QString pdf = folder.filePath(QStringLiteral("printed.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageOrientation(orientation);
        ASSERT_EQ(PrintPreparedReport(test::SampleReport(), printer), QString());

        const std::vector<QSizeF> sizes = test::PdfPageSizes(pdf);
        ASSERT_EQ(sizes.size(), 7u);
        for (const QSizeF& size : sizes)
            EXPECT_EQ(size, QSizeF(612, 792)) << "US Letter portrait in points";
        // The footer stands 258 mm below the top: below a landscape sheet's 216 mm.
        const std::vector<test::PdfWord> words = test::PdfWords(pdf);
        const test::PdfWord* footer = test::FindWord(words, 1, QStringLiteral("Tamarel"));
        ASSERT_NE(footer, nullptr);
        EXPECT_NEAR(footer->yMinMm, 258, 2.5);
    }
}

// The print dialog offers the desktop's printer first and proposes the project's folder and name for Print to
// File; a job printed on a printer goes to the printer, named after the report.
TEST(SetUpReportPrinter, TheDialogProposesTheFileAndKeepsThePrinterChosen) {
    QTemporaryDir folder;
    const QString proposed = folder.filePath(QStringLiteral("Plant A.pdf"));
    PreparedReport report = test::SampleReport();
    report.title = QStringLiteral("Pelmox Quelvane Report - Plant A");
    QPrinter printer(QPrinter::HighResolution);
    SetUpReportPrinter(printer, report, proposed);
    EXPECT_EQ(printer.docName(), report.title);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Portrait);
    EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::Letter);

    QPrintDialog dialog(&printer);
    dialog.show();
    // Qt's own dialog: the names are Qt's, not the program's.
    const auto* file = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
    const auto* printers = dialog.findChild<QComboBox*>(QStringLiteral("printers"));
    ASSERT_NE(file, nullptr);
    ASSERT_NE(printers, nullptr);
    EXPECT_EQ(file->text(), proposed);
    // The desktop's default printer where one is set, else the first of its printers: a queue that nobody
    // made the default is still a printer.
    const QString offered = QPrinterInfo::defaultPrinterName().isEmpty()
                                ? QPrinterInfo::availablePrinterNames().value(0)
                                : QPrinterInfo::defaultPrinterName();
    if (offered.isEmpty()) {
        EXPECT_EQ(printer.outputFormat(), QPrinter::PdfFormat) << "without a printer the file comes first";
        return;
    }
    EXPECT_EQ(printers->currentText(), offered);
    dialog.accept();
    EXPECT_EQ(printer.outputFormat(), QPrinter::NativeFormat);
    EXPECT_EQ(printer.printerName(), offered);
    EXPECT_EQ(printer.outputFileName(), QString()) << "the job would go to the file instead of the printer";
}

TEST(PrintPreparedReport, ReportsAPrinterThatRefusesTheJob) {
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QStringLiteral("/nonexistent-folder/report.pdf"));
    EXPECT_FALSE(PrintPreparedReport(test::SampleReport(), printer).isEmpty());
    EXPECT_FALSE(PrintPreparedReport(PreparedReport{}, printer).isEmpty());
}

} // namespace
} // namespace drelm::reports
