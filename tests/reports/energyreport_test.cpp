#include "pdftext.h"
#include "reportfixture.h"
#include "reports/pdfwriter.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace drelm::reports {
namespace {

using test::PageNames;

class EnergyReportTest : public test::ReportTest {};

TEST_F(EnergyReportTest, OneSystemFullReport) {
    addDriveSystem("Main Fan", 100);
    recalculate();
    const PreparedReport report = prepare();
    EXPECT_EQ(PageNames(report), (std::vector<QString>{u"Page1"_s, u"Page2"_s, u"Page3"_s, u"Page4"_s, u"Page5"_s}));
    const QString pdf = QStringLiteral(DRELM_PICTURE_DIR "/report-one-system.pdf");
    ASSERT_EQ(WritePdfFile(report, pdf), QString());
    test::PdfToPng(pdf, QStringLiteral(DRELM_PICTURE_DIR "/report-one-system"), 5, 80);
    for (const QString& page : test::PdfPageTexts(pdf))
        std::printf("%s\n=====\n", qPrintable(page));
}

} // namespace
} // namespace drelm::reports
