#include "editorfixture.h"
#include "editor/chartpicture.h"
#include "editor/spectrumchart.h"
#include "reports/svgpicture.h"

#include <gtest/gtest.h>
#include <QCategoryAxis>
#include <map>
#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QGraphicsLayout>
#include <QPainter>
#include <QPicture>
#include <QPrinter>
#include <QRegularExpression>
#include <QSvgGenerator>
#include <QSvgRenderer>
#include <QTemporaryDir>

namespace drelm::editor {
namespace {

using namespace Qt::Literals::StringLiterals;

model::THarmonicSpectrum spectrum(std::initializer_list<std::pair<int, float>> orders) {
    model::THarmonicSpectrum values{};
    for (const auto& [h, value] : orders)
        values[h] = value;
    return values;
}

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
    chart.clearPoints();
    EXPECT_EQ(chart.pointCount(), 0);
    EXPECT_GT(chart.valueAxisMaximum(), 0.0);
}

// Each value label names its grid line's value, with the thousands separator and as many decimals as the
// step needs, however small the step: a PCC1 voltage chart can be a few hundred-thousandths of a percent
// high. The saved picture shows the same labels.
TEST(SpectrumChartTest, ValueLabelsNameTheirGridLinesWithTheDecimalsOfTheStep) {
    struct Case {
        float largest;
        QStringList labels;
    };
    // clang-format off
    const Case cases[] = {
        {15000,     {u"0"_s, u"2,000"_s, u"4,000"_s, u"6,000"_s, u"8,000"_s, u"10,000"_s, u"12,000"_s, u"14,000"_s}},
        {0.75f,     {u"0"_s, u"0.1"_s, u"0.2"_s, u"0.3"_s, u"0.4"_s, u"0.5"_s, u"0.6"_s, u"0.7"_s}},
        {0.05f,     {u"0"_s, u"0.01"_s, u"0.02"_s, u"0.03"_s, u"0.04"_s, u"0.05"_s}},
        {0.032f,    {u"0"_s, u"0.005"_s, u"0.01"_s, u"0.015"_s, u"0.02"_s, u"0.025"_s, u"0.03"_s}},
        {6.5e-5f,   {u"0"_s, u"0.00001"_s, u"0.00002"_s, u"0.00003"_s, u"0.00004"_s, u"0.00005"_s, u"0.00006"_s}},
        {2.2e-7f,   {u"0"_s, u"0.00000005"_s, u"0.0000001"_s, u"0.00000015"_s, u"0.0000002"_s}},
    };
    // clang-format on
    QTemporaryDir folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.largest);
        SpectrumChart chart;
        const auto values = spectrum({{1, 100}, {5, c.largest}, {7, c.largest / 3}});
        chart.setPoints(values);
        chart.scaleValueAxis(values, false);
        EXPECT_EQ(qobject_cast<QCategoryAxis*>(chart.chart()->axes(Qt::Vertical).first())
                      ->categoriesLabels()
                      .join(u" "_s)
                      .toStdString(),
                  c.labels.join(u" "_s).toStdString());
        const QString file = folder.filePath(QStringLiteral("004QV.svg"));
        ASSERT_TRUE(chart.saveSvg(file));
        QFile saved(file);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        const QByteArray svg = saved.readAll();
        for (const QString& label : c.labels)
            EXPECT_TRUE(svg.contains(u">%1</text>"_s.arg(label).toUtf8())) << label.toStdString();
    }
}

TEST(SpectrumChartTest, ABarCutOffAtTheAxisTopStaysInsideTheSavedPicture) {
    SpectrumChart chart;
    const auto drive = spectrum({{1, 100}, {5, 35}, {7, 12}});
    chart.setPoints(drive);
    chart.scaleValueAxis(drive, false);
    const test::SavedPictureBounds picture = test::SaveAndMeasurePicture(chart);
    EXPECT_TRUE(picture.viewBox.adjusted(-1, -1, 1, 1).contains(picture.drawn))
        << picture.drawn.top() << " " << picture.drawn.bottom();
    EXPECT_DOUBLE_EQ(chart.pointValue(1), 100.0);
}

TEST(SpectrumChartTest, MarksFollowTheResolutionsMaskWithTheLocaleSeparators) {
    const model::TNumberSeparators english{u'.', u','};
    const model::TNumberSeparators german{u',', u'.'};
    struct Case {
        QString mask;
        double value;
        model::TNumberSeparators separators;
        QString text;
    };
    const Case cases[] = {
        {ValueFormatForResolution(2), 1234.5, english, QStringLiteral("1,234.50")},
        {ValueFormatForResolution(2), 1234.5, german, QStringLiteral("1.234,50")},
        {ValueFormatForResolution(0), 1234.5, english, QStringLiteral("1,235")},
        {ValueFormatForResolution(1), 0.25, english, QStringLiteral("0.3")},
        {ValueFormatForResolution(3), 7, english, QStringLiteral("7.000")},
        {ValueFormatForResolution(4), 12.7, english, QStringLiteral("13")},
        {ValueFormatForResolution(-1), 12.2, english, QStringLiteral("12")},
        {QStringLiteral("#,##0.#"), 12.04, english, QStringLiteral("12")},
        {QStringLiteral("#,##0.#"), 1212.36, english, QStringLiteral("1,212.4")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatWithMask(c.mask, c.value, c.separators), c.text)
            << c.mask.toStdString() << " " << c.value;

    SpectrumChart chart;
    chart.setPoints(spectrum({{1, 100}, {5, 1234.5f}}));
    chart.setValueFormat(ValueFormatForResolution(2), english);
    EXPECT_EQ(chart.valueFormat(), QStringLiteral("#,##0.00"));
    EXPECT_EQ(chart.markText(5), QStringLiteral("1,234.50"));
    chart.setMarksVisible(true);
    EXPECT_TRUE(chart.marksVisible());
}

TEST(SpectrumChartTest, ASavedSvgOpensAndHoldsTheBars) {
    QTemporaryDir folder;
    SpectrumChart chart;
    chart.setTitle(QStringLiteral("Harmonic Current Graph at PCC2 (Irms)"));
    chart.setValueAxisTitle(QStringLiteral("%"));
    const auto values = spectrum({{1, 100}, {5, 35}, {7, 12}, {11, 7}, {13, 5}});
    chart.setPoints(values);
    chart.scaleValueAxis(values, false);
    const QString file = folder.filePath(QStringLiteral("005QV.svg"));
    ASSERT_TRUE(chart.saveSvg(file));

    QSvgRenderer renderer(file);
    ASSERT_TRUE(renderer.isValid());
    EXPECT_GE(renderer.defaultSize().width(), 400);
    QFile svg(file);
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    const QByteArray content = svg.readAll();
    EXPECT_TRUE(content.contains("Harmonic Current Graph at PCC2 (Irms)"));
    EXPECT_TRUE(content.contains("linearGradient")) << "the bars keep their gradient fill";
    // Each of the five bars is one gradient-filled shape.
    EXPECT_GE(content.count("fill=\"url(#gradient"), 5);

    EXPECT_FALSE(chart.saveSvg(folder.filePath(QStringLiteral("missing/folder/x.svg"))));
}

TEST(SpectrumChartTest, PrintsOnALandscapePage) {
    QTemporaryDir folder;
    SpectrumChart chart;
    chart.setPoints(spectrum({{1, 100}, {5, 30}}));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(folder.filePath(QStringLiteral("chart.pdf")));
    printer.setPageOrientation(QPageLayout::Portrait);
    chart.print(printer);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_GT(QFileInfo(printer.outputFileName()).size(), 0);
}

/// The texts of an SVG picture by their words, each at the start of its baseline on the picture.
std::map<QString, QPointF> PictureTexts(const QByteArray& svg) {
    const reports::SvgPicture picture(svg);
    EXPECT_TRUE(picture.isValid());
    std::map<QString, QPointF> texts;
    for (const reports::SvgPicture::Text& text : picture.texts())
        texts.emplace(text.text, text.transform.map(text.position));
    return texts;
}

/// The chart window's own scene at the picture's size, as an SVG picture.
QByteArray SceneAtPictureSize(SpectrumChart& chart) {
    chart.chart()->resize(ChartPictureSize);
    chart.chart()->layout()->activate();
    QCoreApplication::processEvents();
    QBuffer content;
    content.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&content);
    generator.setSize(ChartPictureSize);
    generator.setViewBox(QRect(QPoint(0, 0), ChartPictureSize));
    QPainter painter(&generator);
    const QRectF whole(QPointF(0, 0), QSizeF(ChartPictureSize));
    chart.scene()->render(&painter, whole, whole);
    painter.end();
    return content.data();
}

// The saved picture is drawn without the chart's scene; every text of the scene at the picture's size is in
// it, at its place, and no other: the titles (one with a character that SVG escapes), the labels of both axes
// and the marks of the bars below the top of the axis.
TEST(SpectrumChartTest, TheSavedPictureHoldsTheScenesTextsAtTheirPlaces) {
    struct Case {
        bool includeFundamental;
        bool marks;
        /// Of the values: a small one gives the value axis labels with decimals.
        float scale;
    };
    for (const Case c :
         {Case{false, true, 1}, Case{true, true, 1}, Case{false, false, 1}, Case{false, true, 0.034f}}) {
        SCOPED_TRACE(c.includeFundamental);
        SCOPED_TRACE(c.marks);
        SCOPED_TRACE(c.scale);
        SpectrumChart chart;
        chart.setTitle(QStringLiteral("Current & Voltage at PCC2"));
        chart.setValueAxisTitle(QStringLiteral("%"));
        const float s = c.scale;
        const auto values =
            spectrum({{1, 100 * s}, {5, 35 * s}, {7, 12.25f * s}, {11, 0.5f * s}, {49, 2 * s}});
        chart.setPoints(values);
        chart.scaleValueAxis(values, c.includeFundamental);
        chart.setValueFormat(ValueFormatForResolution(1), model::TNumberSeparators{u'.', u','});
        chart.setMarksVisible(c.marks);
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("003QV.svg"));
        ASSERT_TRUE(chart.saveSvg(file));
        QFile saved(file);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));

        const QByteArray svg = saved.readAll();
        const std::map<QString, QPointF> picture = PictureTexts(svg);
        const std::map<QString, QPointF> scene = PictureTexts(SceneAtPictureSize(chart));
        const QRectF plot = chart.chart()->plotArea();
        const QRegularExpression valueAxisLine(
            QStringLiteral(R"re(<line x1="([\d.]+)" y1="([\d.]+)" x2="\1" y2="%1"/>)re").arg(plot.bottom()));
        const QRegularExpressionMatch axis = valueAxisLine.match(QString::fromUtf8(svg));
        ASSERT_TRUE(axis.hasMatch());
        EXPECT_NEAR(axis.captured(1).toDouble(), plot.left(), 0.01);
        EXPECT_NEAR(axis.captured(2).toDouble(), plot.top(), 0.01);
        EXPECT_TRUE(scene.count(QStringLiteral("Current & Voltage at PCC2")));
        EXPECT_EQ(scene.count(QStringLiteral("12.3")), c.marks && s == 1 ? 1U : 0U);
        EXPECT_EQ(scene.count(QStringLiteral("100.0")), c.marks && c.includeFundamental ? 1U : 0U);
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
