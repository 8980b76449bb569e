#include "editor/spectrumchart.h"

#include <gtest/gtest.h>
#include <QCategoryAxis>
#include <QFile>
#include <QPainter>
#include <QPicture>
#include <QPrinter>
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

TEST(SpectrumChartTest, ValueLabelsUseThousandsSeparatorsAndAtMostTwoDecimals) {
    SpectrumChart chart;
    const auto axisLabels = [&chart] {
        return qobject_cast<QCategoryAxis*>(chart.chart()->axes(Qt::Vertical).first())->categoriesLabels();
    };
    chart.setPoints(spectrum({{1, 100}, {5, 15000}}));
    chart.scaleValueAxis(spectrum({{1, 100}, {5, 15000}}), false);
    EXPECT_EQ(axisLabels().mid(0, 3), (QStringList{u"0"_s, u"2,000"_s, u"4,000"_s}));
    EXPECT_EQ(axisLabels().last(), u"14,000"_s);
    chart.scaleValueAxis(spectrum({{1, 100}, {5, 0.75}}), false);
    EXPECT_EQ(axisLabels().mid(0, 3), (QStringList{u"0"_s, u"0.1"_s, u"0.2"_s}));
    chart.scaleValueAxis(spectrum({{1, 100}, {5, 0.05}}), false);
    EXPECT_EQ(axisLabels().mid(0, 2), (QStringList{u"0"_s, u"0.01"_s}));
}

TEST(SpectrumChartTest, ABarCutOffAtTheAxisTopStaysInsideTheSavedPicture) {
    SpectrumChart chart;
    const auto drive = spectrum({{1, 100}, {5, 35}, {7, 12}});
    chart.setPoints(drive);
    chart.scaleValueAxis(drive, false);
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("chart.svg"));
    ASSERT_TRUE(chart.saveSvg(file));
    QSvgRenderer svg(file);
    QPicture drawn;
    QPainter painter(&drawn);
    svg.render(&painter, svg.viewBoxF());
    painter.end();
    EXPECT_TRUE(svg.viewBoxF().adjusted(-1, -1, 1, 1).contains(drawn.boundingRect()))
        << drawn.boundingRect().top() << " " << drawn.boundingRect().bottom();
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
        EXPECT_EQ(FormatWithMask(c.mask, c.value, c.separators), c.text) << c.mask.toStdString() << " " << c.value;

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

} // namespace
} // namespace drelm::editor
