#include "reports/reportprinter.h"

#include "support/externaltool.h"
#include "support/pdftext.h"
#include "samplereport.h"

#include <gtest/gtest.h>
#include <QPrinter>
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

TEST(PrintPreparedReport, ReportsAPrinterThatRefusesTheJob) {
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QStringLiteral("/nonexistent-folder/report.pdf"));
    EXPECT_FALSE(PrintPreparedReport(test::SampleReport(), printer).isEmpty());
    EXPECT_FALSE(PrintPreparedReport(PreparedReport{}, printer).isEmpty());
}

} // namespace
} // namespace drelm::reports
