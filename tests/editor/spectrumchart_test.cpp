/*
 * Tests the editor's spectrum chart on its own: how its value axis scales with and without the
 * fundamental, how marks are formatted with the chosen separators, how it prints, and whether the
 * report's SVG picture of a chart matches the chart's own scene. The last test builds both from
 * the same slot and options. It renders the scene at the picture's size to SVG and reads the texts
 * of each picture, with their positions, into a map so the two can be compared text by text.
 */
#include "editor/spectrumchart.h"
#include "editorfixture.h"
#include "reports/chartpicture.h"
#include "reports/svgpicture.h"

#include <gtest/gtest.h>
#include <map>
#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGraphicsLayout>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QSvgGenerator>
#include <QTemporaryDir>

namespace drelm::editor {
namespace {

using namespace Qt::Literals::StringLiterals;

// Value-initialised, so every order that is not named stays zero; the index is the harmonic order,
// with 1 as the fundamental. For example, {{1, 100}, {5, 35}} sets values[1] = 100 and values[5] =
// 35 and leaves every other order at 0.
model::THarmonicSpectrum spectrum(std::initializer_list<std::pair<int, float>> orders) {
    model::THarmonicSpectrum values{};
    for (const auto& [h, value] : orders)
        values[h] = value;
    return values;
}

// Without the fundamental, the axis top is the largest order from 2 upwards: 35 here, from order
// 5. With the fundamental it is 100. A spectrum with only order 1 has nothing above the
// fundamental, so the axis goes back to automatic and takes its top from the points.
TEST(SpectrumChartTest, TheValueAxisReachesTheLargestHarmonicWithOrWithoutTheFundamental) {
    SpectrumChart chart;
    const auto drive = spectrum({{1, 100}, {5, 35}, {7, 12}});
    chart.setPoints(drive);
    chart.scaleValueAxis(drive, false);
    EXPECT_FALSE(chart.valueAxisAutomatic());
    EXPECT_DOUBLE_EQ(chart.valueAxisMaximum(), 35.0);
    EXPECT_DOUBLE_EQ(chart.pointValue(1), 100.0) << "the fundamental bar is drawn anyway";
    chart.scaleValueAxis(drive, true);
    EXPECT_DOUBLE_EQ(chart.valueAxisMaximum(), 100.0);

    // A load without harmonics leaves the axis to scale itself to the points.
    const auto linear = spectrum({{1, 100}});
    chart.setPoints(linear);
    chart.scaleValueAxis(linear, false);
    EXPECT_TRUE(chart.valueAxisAutomatic());
    EXPECT_DOUBLE_EQ(chart.valueAxisMaximum(), 100.0);
    // Even with no points left, the axis keeps a positive maximum rather than a zero range.
    chart.clearPoints();
    EXPECT_EQ(chart.pointCount(), 0);
    EXPECT_GT(chart.valueAxisMaximum(), 0.0);
}

// The separators {',', '.'} turn 1234.5 into "1.234,50": the first acts as the decimal separator
// and the second as the thousands separator. Resolution 2 gives two decimals.
TEST(SpectrumChartTest, MarksFollowTheChosenMaskWithTheLocaleSeparators) {
    SpectrumChart chart;
    chart.setPoints(spectrum({{1, 100}, {5, 1234.5f}}));
    chart.setValueFormat(reports::ValueFormatForResolution(2), model::TNumberSeparators{u',', u'.'});
    EXPECT_EQ(chart.valueFormat(), QStringLiteral("#,##0.00"));
    EXPECT_EQ(chart.markText(5), QStringLiteral("1.234,50"));
    chart.setMarksVisible(true);
    EXPECT_TRUE(chart.marksVisible());
}

TEST(SpectrumChartTest, PrintsOnALandscapePage) {
    QTemporaryDir folder;
    SpectrumChart chart;
    chart.setPoints(spectrum({{1, 100}, {5, 30}}));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(folder.filePath(QStringLiteral("chart.pdf")));
    // The page is set to portrait first, so the landscape check below can only pass if print
    // switches the orientation itself.
    printer.setPageOrientation(QPageLayout::Portrait);
    chart.print(printer);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_GT(QFileInfo(printer.outputFileName()).size(), 0);
}

/// The texts of an SVG picture by their words, each at the start of its baseline on the picture.
std::map<QString, QPointF> PictureTexts(const QByteArray& svg) {
    // Keyed by text, so two equal texts share one entry: emplace keeps the first and drops the
    // rest. Each position is mapped through its text's transform into picture coordinates.
    const reports::SvgPicture picture(svg);
    EXPECT_TRUE(picture.isValid());
    std::map<QString, QPointF> texts;
    for (const reports::SvgPicture::Text& text : picture.texts())
        texts.emplace(text.text, text.transform.map(text.position));
    return texts;
}

/// The chart window's own scene at the picture's size, as an SVG picture.
QByteArray SceneAtPictureSize(SpectrumChart& chart) {
    // The layout is activated and pending events are processed so the plot area is final before
    // rendering. The view box equals the size, so one SVG unit is one pixel, as in the report's
    // picture.
    chart.chart()->resize(reports::ChartPictureSize);
    chart.chart()->layout()->activate();
    QCoreApplication::processEvents();
    QBuffer content;
    content.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&content);
    generator.setSize(reports::ChartPictureSize);
    generator.setViewBox(QRect(QPoint(0, 0), reports::ChartPictureSize));
    QPainter painter(&generator);
    const QRectF whole(QPointF(0, 0), QSizeF(reports::ChartPictureSize));
    chart.scene()->render(&painter, whole, whole);
    painter.end();
    return content.data();
}

// The report's picture of a chart is drawn without the chart's scene; every text of the scene at the
// picture's size is in it, at its place, and no other: the titles, the labels of both axes and the marks of
// the bars below the top of the axis.
TEST(SpectrumChartTest, TheReportsPictureHoldsTheScenesTextsAtTheirPlaces) {
    struct Case {
        bool includeFundamental;
        bool marks;
        /// Of the values: a small one gives the value axis labels with decimals.
        float scale;
    };
    const model::TNumberSeparators separators{u'.', u','};
    const reports::SpectrumChartKind kind{false, false, 2};
    // Four cases: marks without the fundamental, marks with it, no marks, and values scaled by
    // 0.034 so the value-axis labels need decimals.
    for (const Case c :
         {Case{false, true, 1}, Case{true, true, 1}, Case{false, false, 1}, Case{false, true, 0.034f}}) {
        SCOPED_TRACE(c.includeFundamental);
        SCOPED_TRACE(c.marks);
        SCOPED_TRACE(c.scale);
        const float s = c.scale;
        engine::TSpectraSlot slot;
        // Index 2 and the kind's last field both pick PCC2, as the title checked below confirms.
        slot.CurrentPercent[2] =
            spectrum({{1, 100 * s}, {5, 35 * s}, {7, 12.25f * s}, {11, 0.5f * s}, {49, 2 * s}});
        model::TProgramOptions options;
        options.GraphsIncludeFundamental = c.includeFundamental;
        options.Pcc2Resolution = 1;
        const QByteArray svg =
            reports::ChartPictures().svg(reports::SpectrumChartContent(slot, kind, options, separators, c.marks));
        // The chart as the editor's charts show the slot.
        SpectrumChart chart;
        chart.setTitle(reports::SpectrumChartTitle(kind));
        chart.setValueAxisTitle(reports::SpectrumValueAxisTitle(kind, false));
        chart.setPoints(slot.CurrentPercent[2]);
        chart.scaleValueAxis(slot.CurrentPercent[2], c.includeFundamental);
        chart.setValueFormat(reports::MarksFormat(kind, options), separators);
        chart.setMarksVisible(c.marks);

        const std::map<QString, QPointF> picture = PictureTexts(svg);
        const std::map<QString, QPointF> scene = PictureTexts(SceneAtPictureSize(chart));
        const QRectF plot = chart.chart()->plotArea();
        // The backreference makes x2 equal to x1, so this matches only a vertical line that ends
        // at the plot's bottom. Its start must be the plot area's top-left corner.
        const QRegularExpression valueAxisLine(
            QStringLiteral(R"re(<line x1="([\d.]+)" y1="([\d.]+)" x2="\1" y2="%1"/>)re").arg(plot.bottom()));
        const QRegularExpressionMatch axis = valueAxisLine.match(QString::fromUtf8(svg));
        ASSERT_TRUE(axis.hasMatch());
        EXPECT_NEAR(axis.captured(1).toDouble(), plot.left(), 0.01);
        EXPECT_NEAR(axis.captured(2).toDouble(), plot.top(), 0.01);
        EXPECT_TRUE(scene.count(QStringLiteral("Harmonic Current Graph at PCC2 (Irms)")));
        // Pcc2Resolution 1 prints 12.25 as "12.3". At scale 0.034 the value is about 0.42, so no
        // "12.3" appears. "100.0" appears only when the fundamental is included, because otherwise
        // the axis tops out at 35 and the fundamental's mark lies above the axis.
        EXPECT_EQ(scene.count(QStringLiteral("12.3")), c.marks && s == 1 ? 1U : 0U);
        EXPECT_EQ(scene.count(QStringLiteral("100.0")), c.marks && c.includeFundamental ? 1U : 0U);
        // Equal sizes, together with every scene text being found in the picture, means both hold
        // exactly the same set of texts.
        ASSERT_EQ(picture.size(), scene.size());
        for (const auto& [text, place] : scene) {
            ASSERT_TRUE(picture.count(text)) << text.toStdString();
            EXPECT_NEAR(picture.at(text).x(), place.x(), 0.5) << text.toStdString();
            EXPECT_NEAR(picture.at(text).y(), place.y(), 0.5) << text.toStdString();
        }
    }
}

} // namespace
} // namespace drelm::editor
