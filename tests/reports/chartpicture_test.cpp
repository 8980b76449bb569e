// The spectrum charts of the report: scaled, labelled and drawn from the results as the editor's charts show
// them.

#include "reports/chartpicture.h"

#include <gtest/gtest.h>
#include <QPainter>
#include <QPicture>
#include <QSvgRenderer>

using namespace Qt::Literals::StringLiterals;

namespace drelm::reports {
namespace {

const model::TNumberSeparators English{u'.', u','};
const model::TNumberSeparators German{u',', u'.'};

model::THarmonicSpectrum spectrum(std::initializer_list<std::pair<int, float>> orders) {
    model::THarmonicSpectrum values{};
    for (const auto& [h, value] : orders)
        values[h] = value;
    return values;
}

/// A slot whose system current at PCC2 is `percent`, in amperes ten times that.
engine::TSpectraSlot slotOf(const model::THarmonicSpectrum& percent) {
    engine::TSpectraSlot slot;
    slot.CurrentPercent[2] = percent;
    for (int h = 1; h <= model::HarmonicCount; ++h)
        slot.CurrentAmps[2][h] = 10 * percent[h];
    return slot;
}

constexpr SpectrumChartKind SystemCurrentPcc2{false, false, 2};

/// What the picture draws: its view box, and the bounds of everything drawn in it.
struct DrawnBounds {
    QRectF viewBox;
    QRectF drawn;
};

DrawnBounds Measure(const QByteArray& svg) {
    QSvgRenderer renderer(svg);
    QPicture drawn;
    QPainter painter(&drawn);
    renderer.render(&painter, renderer.viewBoxF());
    painter.end();
    return {renderer.viewBoxF(), drawn.boundingRect()};
}

// The value axis reaches the largest harmonic; with the fundamental in the scaling the fundamental. A load
// without harmonics scales to all its values, and a chart of nothing still has an axis.
TEST(SpectrumChartContentTest, TheValueAxisReachesTheLargestValueItIsScaledBy) {
    struct Case {
        const char* name;
        model::THarmonicSpectrum values;
        bool includeFundamental;
        double maximum;
        double step;
    };
    // clang-format off
    const Case cases[] = {
        {"drive",                      spectrum({{1, 100}, {5, 35}, {7, 12}}), false, 35,  5},
        {"drive with the fundamental", spectrum({{1, 100}, {5, 35}, {7, 12}}), true,  100, 20},
        {"linear load",                spectrum({{1, 100}}),                   false, 100, 20},
        {"nothing",                    spectrum({}),                           false, 1,   0.2},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model::TProgramOptions options;
        options.GraphsIncludeFundamental = c.includeFundamental;
        const ChartPictureContent content =
            SpectrumChartContent(slotOf(c.values), SystemCurrentPcc2, options, English, false);
        EXPECT_DOUBLE_EQ(content.axisMaximum, c.maximum);
        EXPECT_DOUBLE_EQ(content.tickInterval, c.step);
        ASSERT_EQ(content.values.size(), 51u);
        EXPECT_EQ(content.values[0], 0.0) << "the empty bar before order 1";
        EXPECT_DOUBLE_EQ(content.values[1], c.values[1]) << "the fundamental's bar is drawn anyway";
        EXPECT_TRUE(content.marks.isEmpty());
    }
}

// Each value label names its grid line's value, with the thousands separator and as many decimals as the
// step needs, however small the step: a PCC1 voltage chart can be a few hundred-thousandths of a percent
// high.
TEST(SpectrumChartContentTest, ValueLabelsNameTheirGridLinesWithTheDecimalsOfTheStep) {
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.largest);
        const ChartPictureContent content =
            SpectrumChartContent(slotOf(spectrum({{1, 100}, {5, c.largest}, {7, c.largest / 3}})),
                                 SystemCurrentPcc2, {}, English, false);
        EXPECT_EQ(content.valueLabels.join(u" "_s).toStdString(), c.labels.join(u" "_s).toStdString());
        const QByteArray svg = ChartPictures().svg(content);
        for (const QString& label : c.labels)
            EXPECT_TRUE(svg.contains(u">%1</text>"_s.arg(label).toUtf8())) << label.toStdString();
    }
    const ChartPictureContent german =
        SpectrumChartContent(slotOf(spectrum({{5, 15000}})), SystemCurrentPcc2, {}, German, false);
    EXPECT_EQ(german.valueLabels.value(5), u"10.000"_s);
}

TEST(SpectrumChartContentTest, TitlesAndValuesFollowTheChartAndTheDisplayMode) {
    engine::TSpectraSlot slot;
    slot.CurrentPercent[1][5] = 35;
    slot.CurrentAmps[1][5] = 350;
    slot.VoltagePercent[2][5] = 2.5f;
    slot.VoltageVolts[2][5] = 6.9f;
    model::TProgramOptions percent;
    model::TProgramOptions ampsVolts;
    ampsVolts.GraphsInAmpsVolts = true;
    struct Case {
        SpectrumChartKind kind;
        const model::TProgramOptions& options;
        const char* title;
        const char* axisTitle;
        double value;
    };
    // clang-format off
    const Case cases[] = {
        {{false, false, 1}, percent,   "Harmonic Current Graph at PCC1 (Irms)",         "%",     35},
        {{false, false, 1}, ampsVolts, "Harmonic Current Graph at PCC1 (Irms)",         "Amps.", 350},
        {{true,  true,  2}, percent,   "Harmonic Voltage Graph at PCC2 (Total System)", "%",     2.5},
        {{true,  true,  2}, ampsVolts, "Harmonic Voltage Graph at PCC2 (Total System)", "Volt",  6.9},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const ChartPictureContent content = SpectrumChartContent(slot, c.kind, c.options, English, false);
        EXPECT_EQ(content.title, QLatin1String(c.title));
        EXPECT_EQ(content.valueAxisTitle, QLatin1String(c.axisTitle));
        EXPECT_FLOAT_EQ(static_cast<float>(content.values[5]), static_cast<float>(c.value));
        EXPECT_EQ(content.barColor, SpectrumBarColour(c.kind));
    }
    EXPECT_NE(SpectrumBarColour({false, true, 1}), SpectrumBarColour({false, false, 1}));
}

// The marks show every order's value in the resolution of the chart's point of coupling.
TEST(SpectrumChartContentTest, MarksFollowTheResolutionOfTheirPointOfCoupling) {
    struct Case {
        QString mask;
        double value;
        model::TNumberSeparators separators;
        QString text;
    };
    const Case cases[] = {
        {ValueFormatForResolution(2), 1234.5, English, u"1,234.50"_s},
        {ValueFormatForResolution(2), 1234.5, German, u"1.234,50"_s},
        {ValueFormatForResolution(0), 1234.5, English, u"1,235"_s},
        {ValueFormatForResolution(1), 0.25, English, u"0.3"_s},
        {ValueFormatForResolution(3), 7, English, u"7.000"_s},
        {ValueFormatForResolution(4), 12.7, English, u"13"_s},
        {ValueFormatForResolution(-1), 12.2, English, u"12"_s},
        {u"#,##0.#"_s, 12.04, English, u"12"_s},
        {u"#,##0.#"_s, 1212.36, English, u"1,212.4"_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatWithMask(c.mask, c.value, c.separators), c.text)
            << c.mask.toStdString() << " " << c.value;

    model::TProgramOptions options;
    options.Pcc1Resolution = 3;
    options.Pcc2Resolution = 2;
    const ChartPictureContent content = SpectrumChartContent(slotOf(spectrum({{1, 100}, {5, 1234.5f}})),
                                                             SystemCurrentPcc2, options, English, true);
    ASSERT_EQ(content.marks.size(), model::HarmonicCount);
    EXPECT_EQ(content.marks[4], u"1,234.50"_s);
    EXPECT_EQ(content.marks[6], u"0.00"_s);
    EXPECT_EQ(MarksFormat({true, false, 1}, options), u"#,##0.000"_s);
}

TEST(ChartPicturesTest, OpensAndHoldsTheBarsAndTheTitles) {
    const ChartPictureContent content =
        SpectrumChartContent(slotOf(spectrum({{1, 100}, {5, 35}, {7, 12}, {11, 7}, {13, 5}})),
                             SystemCurrentPcc2, {}, English, false);
    const QByteArray svg = ChartPictures().svg(content);
    QSvgRenderer renderer(svg);
    ASSERT_TRUE(renderer.isValid());
    EXPECT_GE(renderer.defaultSize().width(), 400);
    EXPECT_TRUE(svg.contains("Harmonic Current Graph at PCC2 (Irms)"));
    EXPECT_TRUE(svg.contains("linearGradient")) << "the bars keep their gradient fill";
    // Each of the five bars is one gradient-filled shape.
    EXPECT_GE(svg.count("fill=\"url(#gradient"), 5);
}

// A bar taller than the axis is cut at its top, and the marks of the tallest bars have room above the
// plot: a picture keeps no clipping, so nothing may reach outside it.
TEST(ChartPicturesTest, NothingReachesOutsideThePicture) {
    model::TProgramOptions cutOff;
    model::TProgramOptions fundamentalMarked;
    fundamentalMarked.GraphsIncludeFundamental = true;
    fundamentalMarked.Pcc2Resolution = 2;
    // The fundamental's mark is the longest text of the chart.
    const model::THarmonicSpectrum values = spectrum({{1, 123.45f}, {5, 42.025f}, {7, 18.05f}, {11, 6.275f}});
    for (const auto& [options, marks] : {std::pair{cutOff, false}, std::pair{fundamentalMarked, true}}) {
        const DrawnBounds picture = Measure(ChartPictures().svg(
            SpectrumChartContent(slotOf(values), SystemCurrentPcc2, options, English, marks)));
        EXPECT_TRUE(picture.viewBox.adjusted(-1, -1, 1, 1).contains(picture.drawn))
            << picture.drawn.top() << " " << picture.drawn.bottom();
    }
}

} // namespace
} // namespace drelm::reports
