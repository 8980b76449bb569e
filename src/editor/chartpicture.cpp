/*
 * Builds an SVG picture of a harmonic bar chart: one bar per harmonic order, a value axis with
 * grid lines and the caller's tick labels, the titles, and optional marks written upwards above
 * the bars. The plot's right and bottom edges are fixed. Room for marks moves the title and the
 * plot's top down, and the longest value label moves the plot's left edge right. orderX and valueY
 * map orders and values to picture units. SvgWriter appends every element to a single string,
 * which is returned as UTF-8.
 */
#include "chartpicture.h"

#include "model/records.h"

#include <algorithm>
#include <cmath>
#include <QFont>
#include <QFontMetricsF>

namespace drelm::editor {

namespace {

// The chart's layout, in picture units: the places the chart window's own layout gives its parts at the
// picture size, for its fixed fonts.
constexpr double ChartMargin = 4;
// Only the plot's top and left edges depend on the content; these two edges stay put.
constexpr double PlotRight = 750;
constexpr double PlotBottom = 339;
/// From the chart's top margin (the marks' room below it) to the top of the plot: the title and its gap.
constexpr double TitleRoom = 18.5;
/// From the left of the picture to the value labels' right edge, less the longest label.
constexpr double ValueTitleRoom = 26;
constexpr double ValueTitleLeft = 6;
// Top of the box of the order axis title, below the order labels.
constexpr double OrderTitleTop = 359;
// Ticks at multiples of OrderStep are major; all others are minor.
constexpr double MajorTick = 4;
constexpr double MinorTick = 2;
/// Every text sits in a box one unit wider than the text on each side.
constexpr double TextPadding = 1;
// The space between a bar's top and its mark. It is also added to the room kept for marks.
constexpr double MarkGap = 3;
// The fraction of one order's width that a bar takes.
constexpr double BarWidth = 0.6;
/// The order axis runs from -1 to 51, so that order 1's and order 50's bars stand clear of its ends.
constexpr int FirstOrderTick = -1;
// The axis spans 52 order widths from FirstOrderTick to LastOrderTick.
constexpr int LastOrderTick = model::HarmonicCount + 1;
constexpr int OrderStep = 5;

const char* const TextColour = "#404044";
const char* const GridColour = "#e2e2e2";
const char* const AxisColour = "#d6d6d6";

// The SVG writes the point size as font-size in picture units, so the sizes match the metrics used
// for layout.
QFont ChartFont(int points, bool bold = false) {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}

// Six significant digits keep coordinates short: 123.456789 becomes "123.457" and 0.5 stays "0.5".
QString Number(double value) {
    return QString::number(value, 'g', 6);
}

/// Writes the SVG elements of the picture.
class SvgWriter {
public:
    // Keeps a reference to the caller's string, which must outlive the writer.
    explicit SvgWriter(QString& out) : out_(out) {}

    void line(double x1, double y1, double x2, double y2) {
        out_ += QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\"/>\n")
                    .arg(Number(x1), Number(y1), Number(x2), Number(y2));
    }
    // Every line up to the matching end() takes this group's stroke.
    void beginLines(const char* colour) {
        out_ +=
            QStringLiteral("<g fill=\"none\" stroke=\"%1\" stroke-width=\"1\" stroke-linecap=\"square\">\n")
                .arg(QLatin1String(colour));
    }
    void end() { out_ += QStringLiteral("</g>\n"); }
    /// A text from its baseline, turned upwards when `upwards`.
    void text(const QString& text, double x, double y, const QFont& font, const char* colour,
              bool upwards = false) {
        // The matrix maps (px, py) to (x + py, y - px), so the text starts at (x, y) and reads
        // upwards. The x and y attributes stay zero because the translation places it.
        const QString place = upwards ? QStringLiteral("transform=\"matrix(0,-1,1,0,%1,%2)\" x=\"0\" y=\"0\"")
                                            .arg(Number(x), Number(y))
                                      : QStringLiteral("x=\"%1\" y=\"%2\"").arg(Number(x), Number(y));
        // Escaping keeps characters such as & and < from breaking the XML.
        out_ += QStringLiteral("<text %1 fill=\"%2\" stroke=\"none\" font-family=\"%3\" font-size=\"%4\" "
                               "font-weight=\"%5\">%6</text>\n")
                    .arg(place, QLatin1String(colour), font.family(), QString::number(font.pointSize()),
                         QLatin1String(font.bold() ? "700" : "400"), text.toHtmlEscaped());
    }

private:
    QString& out_;
};

/// The value axis's ticks: multiples of the interval from 0 up to the maximum.
std::vector<double> ValueTicks(double maximum, double interval) {
    std::vector<double> ticks;
    // A zero, negative or NaN interval or maximum gives no ticks; writing the test as !(x > 0)
    // also catches NaN.
    if (!(interval > 0) || !(maximum > 0))
        return ticks;
    // The slack keeps a top tick that rounding pushes just past the maximum: with a maximum of 0.3
    // and an interval of 0.1, 3 * 0.1 is 0.30000000000000004, which is still taken.
    const double last = maximum + interval * 1e-9;
    for (int k = 0; k * interval <= last; ++k)
        ticks.push_back(k * interval);
    return ticks;
}

} // namespace

QByteArray ChartPictureSvg(const ChartPictureContent& content) {
    const QFont titleFont = ChartFont(10, true);
    const QFont axisTitleFont = ChartFont(8);
    const QFont labelFont = ChartFont(7);
    const QFontMetricsF titleMetrics(titleFont);
    const QFontMetricsF axisTitleMetrics(axisTitleFont);
    const QFontMetricsF labelMetrics(labelFont);
    const double width = ChartPictureSize.width();

    // Only marks of non-zero bars count. values[0] is skipped, and marks[h - 1] belongs to order
    // h. A longest mark of 17.3 gives ceil 18 plus the gap of 3, so the title and plot move 21
    // units down.
    const bool marksShown = !content.marks.isEmpty();
    double longestMark = 0;
    for (int h = 1; marksShown && h < static_cast<int>(content.values.size()); ++h)
        if (content.values[static_cast<std::size_t>(h)] != 0 && h - 1 < content.marks.size())
            longestMark = std::max(longestMark, labelMetrics.horizontalAdvance(content.marks[h - 1]));
    const double markRoom = longestMark > 0 ? std::ceil(longestMark) + MarkGap : 0;

    const std::vector<double> ticks = ValueTicks(content.axisMaximum, content.tickInterval);
    // The chart's own labels, one for each tick, in the program's number format.
    const auto valueLabel = [&](std::size_t k) {
        // Ticks beyond the supplied labels get empty labels.
        return k < static_cast<std::size_t>(content.valueLabels.size()) ? content.valueLabels[static_cast<qsizetype>(k)]
                                                                       : QString();
    };
    double longestLabel = 0;
    for (std::size_t k = 0; k < ticks.size(); ++k)
        longestLabel = std::max(longestLabel, labelMetrics.horizontalAdvance(valueLabel(k)));

    // Without marks, the title box starts at 4 and the plot's top at 22.5.
    const double titleTop = ChartMargin + markRoom;
    const double top = titleTop + TitleRoom;
    // A longest label of 20 puts the plot's left edge at 26 + 20 + 4 = 50.
    const double left = ValueTitleRoom + longestLabel + MajorTick;
    // Continuing that example, unit = (750 - 50) / 52, about 13.46, so orderX(-1) is 50 and
    // orderX(51) is 750.
    const double unit = (PlotRight - left) / (LastOrderTick - FirstOrderTick);
    const auto orderX = [&](int h) { return left + (h - FirstOrderTick) * unit; };
    // A missing maximum falls back to 1 to avoid a division by zero. valueY(maximum) is top and
    // valueY(0) is PlotBottom.
    const double maximum = content.axisMaximum > 0 ? content.axisMaximum : 1;
    const auto valueY = [&](double value) { return PlotBottom - value / maximum * (PlotBottom - top); };
    // The box height that value labels are centred on their ticks with.
    const double labelHeight = std::ceil(labelMetrics.height()) + 2 * TextPadding;

    QString svg;
    svg.reserve(16000);
    svg += QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
                          "<svg width=\"268.111mm\" height=\"134.056mm\" viewBox=\"0 0 %1 %2\" "
                          "xmlns=\"http://www.w3.org/2000/svg\" version=\"1.2\" baseProfile=\"tiny\">\n"
                          "<title>%3</title>\n")
               .arg(ChartPictureSize.width())
               .arg(ChartPictureSize.height())
               .arg(content.title.toHtmlEscaped());
    // Each bar's gradient runs from 160% lighter at its top to 120% darker at its bottom, and the
    // outline is 140% darker.
    const QColor bar = content.barColor;
    svg +=
        QStringLiteral("<defs><linearGradient id=\"gradient1\" gradientUnits=\"objectBoundingBox\" x1=\"0\" "
                       "y1=\"0\" x2=\"0\" y2=\"1\"><stop offset=\"0\" stop-color=\"%1\"/><stop offset=\"1\" "
                       "stop-color=\"%2\"/></linearGradient></defs>\n")
            .arg(bar.lighter(160).name(), bar.darker(120).name());
    svg += QStringLiteral(
               "<rect x=\"0\" y=\"0\" width=\"%1\" height=\"%2\" fill=\"#ffffff\" stroke=\"none\"/>\n")
               .arg(ChartPictureSize.width())
               .arg(ChartPictureSize.height());
    SvgWriter out(svg);

    // Titles.
    const double titleWidth = titleMetrics.horizontalAdvance(content.title) + 2 * TextPadding;
    // The box's left edge is rounded to a whole unit, and the text sits one padding inside it. The
    // baseline is the box top plus the padding plus the ascent.
    out.text(content.title, std::round(width / 2 - titleWidth / 2) + TextPadding,
             titleTop + TextPadding + titleMetrics.ascent(), titleFont, TextColour);
    const QString orderTitle = QStringLiteral("Harmonic Number");
    const double orderTitleWidth = axisTitleMetrics.horizontalAdvance(orderTitle) + 2 * TextPadding;
    // Centred under the plot's span, not under the picture.
    out.text(orderTitle, (left + PlotRight) / 2 - orderTitleWidth / 2 + TextPadding,
             OrderTitleTop + TextPadding + axisTitleMetrics.ascent(), axisTitleFont, TextColour);
    const double valueTitleWidth =
        axisTitleMetrics.horizontalAdvance(content.valueAxisTitle) + 2 * TextPadding;
    // The text reads upwards, so y is its lower end: half the title's box width below the middle
    // of the plot's height.
    out.text(content.valueAxisTitle, ValueTitleLeft + TextPadding + axisTitleMetrics.ascent(),
             (top + PlotBottom) / 2 + valueTitleWidth / 2 - TextPadding, axisTitleFont, TextColour, true);

    // Grid and axes.
    out.beginLines(GridColour);
    for (const double tick : ticks)
        out.line(left, valueY(tick), PlotRight, valueY(tick));
    out.end();
    out.beginLines(AxisColour);
    // Ticks from -1 to 51. Because -1 % 5 is -1, that tick is minor; 0, 5, and so on up to 50 are
    // major.
    for (int h = FirstOrderTick; h <= LastOrderTick; ++h)
        out.line(orderX(h), PlotBottom, orderX(h), PlotBottom + (h % OrderStep == 0 ? MajorTick : MinorTick));
    out.line(left, PlotBottom, PlotRight, PlotBottom);
    out.line(left, top, left, PlotBottom);
    for (const double tick : ticks)
        out.line(left - MajorTick, valueY(tick), left, valueY(tick));
    out.end();
    // Order labels are centred under the major ticks at 0, 5, and so on up to HarmonicCount.
    for (int h = 0; h <= model::HarmonicCount; h += OrderStep) {
        const QString label = QString::number(h);
        const double boxWidth = labelMetrics.horizontalAdvance(label) + 2 * TextPadding;
        out.text(label, std::round(orderX(h) - boxWidth / 2) + TextPadding,
                 PlotBottom + MajorTick + TextPadding + labelMetrics.ascent(), labelFont, TextColour);
    }
    // Value labels are matched to ticks by index, and each is centred vertically on its tick.
    for (std::size_t k = 0; k < ticks.size(); ++k) {
        const double tick = ticks[k];
        const QString label = valueLabel(k);
        const double boxWidth = labelMetrics.horizontalAdvance(label) + 2 * TextPadding;
        // Right-aligned on whole units, the way the chart window places them.
        out.text(label, std::floor(left - MajorTick - boxWidth) + TextPadding,
                 std::round(valueY(tick) - labelHeight / 2) + TextPadding + labelMetrics.ascent(), labelFont,
                 TextColour);
    }

    // Bars, each cut at the top of the value axis: a picture keeps no clipping.
    svg += QStringLiteral(
               "<g fill=\"url(#gradient1)\" stroke=\"%1\" stroke-width=\"1\" stroke-linejoin=\"bevel\">\n")
               .arg(bar.darker(140).name());
    // About 8.08 units when unit is 13.46.
    const double barWidth = BarWidth * unit;
    for (int h = 1; h < static_cast<int>(content.values.size()); ++h) {
        // Negative values become 0 and their bars are skipped. A value above the maximum is drawn
        // up to the axis's top: 12 with a maximum of 10 reaches top.
        const double value = std::clamp(content.values[static_cast<std::size_t>(h)], 0.0, maximum);
        if (value == 0)
            continue;
        const double barTop = valueY(value);
        svg +=
            QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"url(#gradient1)\"/>\n")
                .arg(Number(orderX(h) - barWidth / 2), Number(barTop), Number(barWidth),
                     Number(PlotBottom - barTop));
    }
    // Closes the bars' group.
    out.end();

    // Marks above the bars; a bar cut off at the top of the axis shows none.
    const double markHeight = std::ceil(labelMetrics.height());
    // The loop stops at whichever is shorter, the values or the marks.
    for (int h = 1; marksShown && h < static_cast<int>(content.values.size()) && h - 1 < content.marks.size();
         ++h) {
        const double value = content.values[static_cast<std::size_t>(h)];
        const double markBottom = valueY(value);
        // The unclamped value is used here, so 12 against a maximum of 10 puts markBottom above
        // top and shows no mark. The half-unit slack lets a bar that ends exactly at the top keep
        // its mark.
        if (value == 0 || markBottom < top - 0.5)
            continue;
        // Shifting by half the text height, plus the ascent, centres the upward text on the bar.
        // It starts MarkGap above the bar's top.
        out.text(content.marks[h - 1], orderX(h) - markHeight / 2 + labelMetrics.ascent(),
                 markBottom - MarkGap, labelFont, "#000000", true);
    }
    svg += QStringLiteral("</svg>\n");
    return svg.toUtf8();
}

} // namespace drelm::editor
