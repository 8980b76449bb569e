// The value marks above the bars of a spectrum chart in the window.

#include "editor/spectrumchart.h"
#include "editorfixture.h"
#include "reports/chartpicture.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QTest>

namespace drelm::editor {
namespace {

/// A drive's spectrum in amperes, so that the fundamental's mark is the longest text of the chart.
model::THarmonicSpectrum driveAmps() {
    model::THarmonicSpectrum values{};
    values[1] = 1234.5f;
    values[5] = 420.25f;
    values[7] = 180.5f;
    values[11] = 62.75f;
    return values;
}

/// A chart with the fundamental in its scaling and two-decimal marks.
void showMarksWithFundamental(SpectrumChart& chart) {
    const model::THarmonicSpectrum values = driveAmps();
    chart.setPoints(values);
    chart.scaleValueAxis(values, true);
    chart.setValueFormat(reports::ValueFormatForResolution(2), model::TNumberSeparators{u'.', u','});
    chart.setMarksVisible(true);
}

TEST(ValueMarksTest, TheFundamentalsMarkStaysInsideTheChartWindow) {
    for (const QSize size : {QSize(460, 260), QSize(300, 200), QSize(760, 380)}) {
        SCOPED_TRACE(size.width());
        SpectrumChart chart;
        chart.resize(size);
        chart.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
        showMarksWithFundamental(chart);
        QCoreApplication::processEvents();

        const QRectF inside = chart.chart()->rect();
        int marks = 0;
        for (QGraphicsItem* item : chart.scene()->items()) {
            auto* mark = dynamic_cast<QGraphicsSimpleTextItem*>(item);
            if (mark == nullptr || !mark->isVisible() || mark->parentItem() != chart.chart())
                continue;
            ++marks;
            EXPECT_TRUE(inside.contains(mark->mapRectToParent(mark->boundingRect())))
                << mark->text().toStdString() << " reaches y "
                << mark->mapRectToParent(mark->boundingRect()).top();
        }
        EXPECT_EQ(marks, 4);
        if (size == QSize(460, 260)) {
            QDir().mkpath(QStringLiteral(DRELM_PICTURES_DIR));
            chart.grab().save(QStringLiteral(DRELM_PICTURES_DIR "/chart-fundamental-marks.png"));
        }
    }
}

} // namespace
} // namespace drelm::editor
