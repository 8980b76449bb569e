/*
 * Drives the ReportPreview window over a prepared report with one drive system, whose five pages
 * the page count label shows. RecordingCommands records the page count of each report handed to
 * print or export, so the test sees that the buttons pass on the whole report. The first test
 * walks the navigation buttons, the page spin box and Page Up, zooms in and out, and saves
 * screenshots. The second shows that without commands the print and export buttons are hidden, and
 * that an empty report disables printing and keeps the current page at 0.
 */
#include "reportfixture.h"
#include "reports/reportpreview.h"
#include "support/controlnames.h"

#include <gtest/gtest.h>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

using drelm::test::Control;

using namespace Qt::Literals::StringLiterals;

namespace drelm::reports {
namespace {

class RecordingCommands final : public ReportPreviewCommands {
public:
    void printReport(const PreparedReport& report) override { printed.push_back(report.pages.size()); }
    void exportReport(const PreparedReport& report) override { exported.push_back(report.pages.size()); }
    std::vector<std::size_t> printed;
    std::vector<std::size_t> exported;
};

class ReportPreviewTest : public test::ReportTest {
protected:
    // One system is enough for the five-page report the navigation test expects.
    ReportPreviewTest() { addDriveSystem("Main Fan", 100); }
    template <typename T>
    static T* child(QWidget& window, const char* name) {
        return Control<T>(window, name);
    }
    RecordingCommands commands;
};

TEST_F(ReportPreviewTest, PagesAreNavigatedZoomedPrintedAndExported) {
    ReportPreview preview(prepare(), &commands);
    preview.resize(900, 1100);
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    EXPECT_TRUE(preview.grab().save(QStringLiteral(DRELM_PICTURE_DIR "/preview-page1.png")));

    auto* spin = child<QSpinBox>(preview, "spnPage");
    EXPECT_EQ(child<QLabel>(preview, "lblPageCount")->text(), u"of 5"_s);
    EXPECT_FALSE(child<QToolButton>(preview, "btnPrevious")->isEnabled());
    QTest::mouseClick(child<QToolButton>(preview, "btnNext"), Qt::LeftButton);
    // currentPage counts from 0 while the spin box shows page numbers from 1, so page index 1
    // shows as 2.
    EXPECT_EQ(preview.currentPage(), 1);
    EXPECT_EQ(spin->value(), 2);
    QTest::mouseClick(child<QToolButton>(preview, "btnLast"), Qt::LeftButton);
    EXPECT_EQ(preview.currentPage(), 4);
    EXPECT_FALSE(child<QToolButton>(preview, "btnNext")->isEnabled());
    QTest::keyClick(&preview, Qt::Key_PageUp);
    EXPECT_EQ(preview.currentPage(), 3);
    // Setting the spin box to 3 moves to page index 2.
    spin->setValue(3);
    EXPECT_EQ(preview.currentPage(), 2);
    EXPECT_TRUE(preview.grab().save(QStringLiteral(DRELM_PICTURE_DIR "/preview-page3.png")));
    QTest::mouseClick(child<QToolButton>(preview, "btnFirst"), Qt::LeftButton);
    EXPECT_EQ(preview.currentPage(), 0);

    QWidget* view = child<QScrollArea>(preview, "pageArea")->widget();
    const int width = view->width();
    QTest::mouseClick(child<QToolButton>(preview, "btnZoomIn"), Qt::LeftButton);
    // Zoom moves in steps of 0.25: from 1.0 to 1.25 here, then two steps out give 0.75, and the
    // page widget's width follows.
    EXPECT_DOUBLE_EQ(preview.zoom(), 1.25);
    EXPECT_GT(view->width(), width);
    QTest::mouseClick(child<QToolButton>(preview, "btnZoomOut"), Qt::LeftButton);
    QTest::mouseClick(child<QToolButton>(preview, "btnZoomOut"), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(preview.zoom(), 0.75);
    EXPECT_LT(view->width(), width);

    QTest::mouseClick(child<QPushButton>(preview, "btnPrint"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(preview, "btnExport"), Qt::LeftButton);
    EXPECT_EQ(commands.printed, std::vector<std::size_t>{5});
    EXPECT_EQ(commands.exported, std::vector<std::size_t>{5});
}

TEST_F(ReportPreviewTest, WithoutCommandsOrPagesNothingCanBeRun) {
    ReportPreview withoutCommands(prepare(), nullptr);
    withoutCommands.show();
    EXPECT_FALSE(child<QPushButton>(withoutCommands, "btnPrint")->isVisible());
    EXPECT_FALSE(child<QPushButton>(withoutCommands, "btnExport")->isVisible());

    // A report with no pages: printing is disabled and End stays on page 0.
    ReportPreview empty(PreparedReport{}, &commands);
    empty.show();
    EXPECT_FALSE(child<QPushButton>(empty, "btnPrint")->isEnabled());
    QTest::keyClick(&empty, Qt::Key_End);
    EXPECT_EQ(empty.currentPage(), 0);
}

} // namespace
} // namespace drelm::reports
