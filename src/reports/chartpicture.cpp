#include "chartpicture.h"

#include "model/records.h"
#include "model/units.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <QFont>
#include <QFontMetricsF>

namespace drelm::reports {

namespace {

// The chart's layout, in picture units: the places the chart window's own layout gives its parts at the
// picture size, for its fixed fonts.
constexpr double ChartMargin = 4;
constexpr double PlotRight = 750;
constexpr double PlotBottom = 339;
/// From the chart's top margin (the marks' room below it) to the top of the plot: the title and its gap.
constexpr double TitleRoom = 18.5;
/// From the left of the picture to the value labels' right edge, less the longest label.
constexpr double ValueTitleRoom = 26;
constexpr double ValueTitleLeft = 6;
constexpr double OrderTitleTop = 359;
constexpr double MajorTick = 4;
constexpr double MinorTick = 2;
/// Every text sits in a box one unit wider than the text on each side.
constexpr double TextPadding = 1;
constexpr double MarkGap = 3;
constexpr double BarWidth = 0.6;
/// The order axis runs from -1 to 51, so that order 1's and order 50's bars stand clear of its ends.
constexpr int FirstOrderTick = -1;
constexpr int LastOrderTick = model::HarmonicCount + 1;
constexpr int OrderStep = 5;

const char* const TextColour = "#404044";
const char* const GridColour = "#e2e2e2";
const char* const AxisColour = "#d6d6d6";

QFont ChartFont(int points, bool bold = false) {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}

/// Writes the SVG document, as UTF-8 straight into its bytes: a report writes four pictures of some 16 KB for
/// each of up to 250 systems.
class SvgWriter {
public:
    explicit SvgWriter(QByteArray& out) : out_(out) {}

    /// Appends the parts in order: texts as they are, numbers with up to six significant digits.
    template <typename... Parts>
    void write(const Parts&... parts) {
        (append(parts), ...);
    }
    void line(double x1, double y1, double x2, double y2) {
        write("<line x1=\"", x1, "\" y1=\"", y1, "\" x2=\"", x2, "\" y2=\"", y2, "\"/>\n");
    }
    void beginLines(const char* colour) {
        write("<g fill=\"none\" stroke=\"", colour, "\" stroke-width=\"1\" stroke-linecap=\"square\">\n");
    }
    void end() { write("</g>\n"); }
    /// A text from its baseline, turned upwards when `upwards`.
    void text(const QString& text, double x, double y, const QFont& font, const char* colour,
              bool upwards = false) {
        if (upwards)
            write("<text transform=\"matrix(0,-1,1,0,", x, ',', y, ")\" x=\"0\" y=\"0\"");
        else
            write("<text x=\"", x, "\" y=\"", y, '"');
        write(" fill=\"", colour, "\" stroke=\"none\" font-family=\"", font.family().toUtf8(),
              "\" font-size=\"", font.pointSize(), "\" font-weight=\"", font.bold() ? "700" : "400", "\">",
              text.toHtmlEscaped().toUtf8(), "</text>\n");
    }

private:
    void append(const char* text) { out_.append(text); }
    void append(char character) { out_.append(character); }
    void append(const QByteArray& text) { out_.append(text); }
    void append(int value) { out_.append(QByteArray::number(value)); }
    void append(double value) {
        char digits[32];
        const char* end =
            std::to_chars(std::begin(digits), std::end(digits), value, std::chars_format::general, 6).ptr;
        out_.append(digits, end - digits);
    }

    QByteArray& out_;
};

/// The mask of the value axis's labels for a step of 1, 2 or 5 times a power of ten: thousands separators and
/// the decimals of that power.
QString ValueAxisLabelMask(double step) {
    // A chart of values that are not finite has a step that is not either; its axis has no labels to format.
    const double power = std::floor(std::log10(step) + 1e-9);
    const int decimals = std::isfinite(power) ? static_cast<int>(std::clamp(-power, 0.0, 60.0)) : 0;
    return decimals == 0 ? QStringLiteral("#,##0") : QStringLiteral("#,##0.") + QString(decimals, u'#');
}

/// The largest value from order `first` on; 0 when none is above 0.
double LargestValue(const model::THarmonicSpectrum& values, int first) {
    double largest = 0;
    for (int h = first; h <= model::HarmonicCount; ++h)
        largest = std::max<double>(largest, values[h]);
    return largest;
}

/// The value axis's ticks: multiples of the interval from 0 up to the maximum.
std::vector<double> ValueTicks(double maximum, double interval) {
    std::vector<double> ticks;
    if (!(interval > 0) || !(maximum > 0))
        return ticks;
    const double last = maximum + interval * 1e-9;
    for (int k = 0; k * interval <= last; ++k)
        ticks.push_back(k * interval);
    return ticks;
}

} // namespace

ChartPictures::MeasuredFont::MeasuredFont(const QFont& shown) : font(shown), metrics(shown) {}

double ChartPictures::MeasuredFont::width(const QString& text) {
    const auto known = widths.constFind(text);
    return known != widths.cend() ? *known : *widths.insert(text, metrics.horizontalAdvance(text));
}

ChartPictures::ChartPictures()
    : title_(ChartFont(10, true)), axisTitle_(ChartFont(8)), label_(ChartFont(7)) {}

QByteArray ChartPictures::svg(const ChartPictureContent& content) {
    const QFontMetricsF& titleMetrics = title_.metrics;
    const QFontMetricsF& axisTitleMetrics = axisTitle_.metrics;
    const QFontMetricsF& labelMetrics = label_.metrics;

    const bool marksShown = !content.marks.isEmpty();
    double longestMark = 0;
    for (int h = 1; marksShown && h < static_cast<int>(content.values.size()); ++h)
        if (content.values[static_cast<std::size_t>(h)] != 0 && h - 1 < content.marks.size())
            longestMark = std::max(longestMark, label_.width(content.marks[h - 1]));
    const double markRoom = longestMark > 0 ? std::ceil(longestMark) + MarkGap : 0;

    const std::vector<double> ticks = ValueTicks(content.axisMaximum, content.tickInterval);
    // The chart's own labels, one for each tick, in the program's number format.
    const auto valueLabel = [&](std::size_t k) {
        return k < static_cast<std::size_t>(content.valueLabels.size())
                   ? content.valueLabels[static_cast<qsizetype>(k)]
                   : QString();
    };
    double longestLabel = 0;
    for (std::size_t k = 0; k < ticks.size(); ++k)
        longestLabel = std::max(longestLabel, label_.width(valueLabel(k)));

    const double titleTop = ChartMargin + markRoom;
    const double top = titleTop + TitleRoom;
    const double left = ValueTitleRoom + longestLabel + MajorTick;
    const double unit = (PlotRight - left) / (LastOrderTick - FirstOrderTick);
    const auto orderX = [&](int h) { return left + (h - FirstOrderTick) * unit; };
    const double maximum = content.axisMaximum > 0 ? content.axisMaximum : 1;
    const auto valueY = [&](double value) { return PlotBottom - value / maximum * (PlotBottom - top); };
    const double labelHeight = std::ceil(labelMetrics.height()) + 2 * TextPadding;

    const int width = ChartPictureSize.width();
    const int height = ChartPictureSize.height();
    const QColor bar = content.barColor;
    QByteArray svg;
    svg.reserve(16000);
    SvgWriter out(svg);
    // Everything lies inside the picture (the bars cut at the top of the axis, the marks given room above
    // it), so that it asks for no clip: a PDF repeats a clip for every shape drawn inside it.
    out.write("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n",
              "<svg width=\"268.111mm\" height=\"134.056mm\" viewBox=\"0 0 ", width, ' ', height,
              "\" overflow=\"visible\" xmlns=\"http://www.w3.org/2000/svg\" version=\"1.2\" "
              "baseProfile=\"tiny\">\n",
              "<title>", content.title.toHtmlEscaped().toUtf8(), "</title>\n");
    out.write("<defs><linearGradient id=\"gradient1\" gradientUnits=\"objectBoundingBox\" ",
              "x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">", "<stop offset=\"0\" stop-color=\"",
              bar.lighter(160).name().toLatin1(), "\"/><stop offset=\"1\" stop-color=\"",
              bar.darker(120).name().toLatin1(), "\"/></linearGradient></defs>\n");
    out.write("<rect x=\"0\" y=\"0\" width=\"", width, "\" height=\"", height,
              "\" fill=\"#ffffff\" stroke=\"none\"/>\n");

    // Titles.
    const double titleWidth = title_.width(content.title) + 2 * TextPadding;
    out.text(content.title, std::round(width / 2.0 - titleWidth / 2) + TextPadding,
             titleTop + TextPadding + titleMetrics.ascent(), title_.font, TextColour);
    const QString orderTitle = QStringLiteral("Harmonic Number");
    const double orderTitleWidth = axisTitle_.width(orderTitle) + 2 * TextPadding;
    out.text(orderTitle, (left + PlotRight) / 2 - orderTitleWidth / 2 + TextPadding,
             OrderTitleTop + TextPadding + axisTitleMetrics.ascent(), axisTitle_.font, TextColour);
    const double valueTitleWidth = axisTitle_.width(content.valueAxisTitle) + 2 * TextPadding;
    out.text(content.valueAxisTitle, ValueTitleLeft + TextPadding + axisTitleMetrics.ascent(),
             (top + PlotBottom) / 2 + valueTitleWidth / 2 - TextPadding, axisTitle_.font, TextColour, true);

    // Grid and axes.
    out.beginLines(GridColour);
    for (const double tick : ticks)
        out.line(left, valueY(tick), PlotRight, valueY(tick));
    out.end();
    out.beginLines(AxisColour);
    for (int h = FirstOrderTick; h <= LastOrderTick; ++h)
        out.line(orderX(h), PlotBottom, orderX(h), PlotBottom + (h % OrderStep == 0 ? MajorTick : MinorTick));
    out.line(left, PlotBottom, PlotRight, PlotBottom);
    out.line(left, top, left, PlotBottom);
    for (const double tick : ticks)
        out.line(left - MajorTick, valueY(tick), left, valueY(tick));
    out.end();
    for (int h = 0; h <= model::HarmonicCount; h += OrderStep) {
        const QString label = QString::number(h);
        const double boxWidth = label_.width(label) + 2 * TextPadding;
        out.text(label, std::round(orderX(h) - boxWidth / 2) + TextPadding,
                 PlotBottom + MajorTick + TextPadding + labelMetrics.ascent(), label_.font, TextColour);
    }
    for (std::size_t k = 0; k < ticks.size(); ++k) {
        const double tick = ticks[k];
        const QString label = valueLabel(k);
        const double boxWidth = label_.width(label) + 2 * TextPadding;
        // Right-aligned on whole units, the way the chart window places them.
        out.text(label, std::floor(left - MajorTick - boxWidth) + TextPadding,
                 std::round(valueY(tick) - labelHeight / 2) + TextPadding + labelMetrics.ascent(),
                 label_.font, TextColour);
    }

    // Bars, each cut at the top of the value axis: a picture keeps no clipping.
    out.write("<g fill=\"url(#gradient1)\" stroke=\"", bar.darker(140).name().toLatin1(),
              "\" stroke-width=\"1\" stroke-linejoin=\"bevel\">\n");
    const double barWidth = BarWidth * unit;
    for (int h = 1; h < static_cast<int>(content.values.size()); ++h) {
        const double value = std::clamp(content.values[static_cast<std::size_t>(h)], 0.0, maximum);
        if (value == 0)
            continue;
        const double barTop = valueY(value);
        out.write("<rect x=\"", orderX(h) - barWidth / 2, "\" y=\"", barTop, "\" width=\"", barWidth,
                  "\" height=\"", PlotBottom - barTop, "\" fill=\"url(#gradient1)\"/>\n");
    }
    out.end();

    // Marks above the bars; a bar cut off at the top of the axis shows none.
    const double markHeight = std::ceil(labelMetrics.height());
    for (int h = 1; marksShown && h < static_cast<int>(content.values.size()) && h - 1 < content.marks.size();
         ++h) {
        const double value = content.values[static_cast<std::size_t>(h)];
        const double markBottom = valueY(value);
        if (value == 0 || markBottom < top - 0.5)
            continue;
        out.text(content.marks[h - 1], orderX(h) - markHeight / 2 + labelMetrics.ascent(),
                 markBottom - MarkGap, label_.font, "#000000", true);
    }
    out.write("</svg>\n");
    return svg;
}

QString SpectrumChartTitle(SpectrumChartKind kind) {
    const QString quantity = kind.voltage ? QStringLiteral("Voltage") : QStringLiteral("Current");
    const QString shown = kind.project   ? QStringLiteral("Total System")
                          : kind.voltage ? QStringLiteral("Vrms")
                                         : QStringLiteral("Irms");
    return QStringLiteral("Harmonic %1 Graph at PCC%2 (%3)").arg(quantity).arg(kind.pcc).arg(shown);
}

QString SpectrumValueAxisTitle(SpectrumChartKind kind, bool inAmpsVolts) {
    if (!inAmpsVolts)
        return QStringLiteral("%");
    return kind.voltage ? QStringLiteral("Volt") : QStringLiteral("Amps.");
}

QColor SpectrumBarColour(SpectrumChartKind kind) {
    return kind.voltage ? QColor(0xc0, 0x40, 0x20) : QColor(0x1f, 0x5f, 0xbf);
}

const model::THarmonicSpectrum& SpectrumValues(const engine::TSpectraSlot& slot, SpectrumChartKind kind,
                                               bool inAmpsVolts) {
    if (inAmpsVolts)
        return kind.voltage ? slot.VoltageVolts[kind.pcc] : slot.CurrentAmps[kind.pcc];
    return kind.voltage ? slot.VoltagePercent[kind.pcc] : slot.CurrentPercent[kind.pcc];
}

double LargestScaledValue(const model::THarmonicSpectrum& values, bool includeFundamental) {
    return LargestValue(values, includeFundamental ? 1 : 2);
}

double ValueAxisMaximum(const model::THarmonicSpectrum& values, bool includeFundamental) {
    const double scaled = LargestScaledValue(values, includeFundamental);
    if (scaled > 0)
        return scaled;
    const double largest = LargestValue(values, 1);
    return largest > 0 ? largest : 1.0;
}

double ValueAxisStep(double maximum) {
    const double rough = maximum / 5;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    const double ratio = rough / power;
    return ratio < 1.5 ? power : ratio < 3.5 ? 2 * power : ratio < 7.5 ? 5 * power : 10 * power;
}

QStringList ValueAxisLabels(double maximum, double step, const model::TNumberSeparators& separators) {
    const QString mask = ValueAxisLabelMask(step);
    QStringList labels;
    for (int k = 0; k * step <= maximum * (1 + 1e-9); ++k)
        labels << FormatWithMask(mask, k * step, separators);
    return labels;
}

QString ValueFormatForResolution(int resolution) {
    switch (resolution) {
    case 1:
        return QStringLiteral("#,##0.0");
    case 2:
        return QStringLiteral("#,##0.00");
    case 3:
        return QStringLiteral("#,##0.000");
    default:
        return QStringLiteral("#,##0");
    }
}

QString FormatWithMask(const QString& mask, double value, const model::TNumberSeparators& separators) {
    const qsizetype point = mask.indexOf(u'.');
    const QStringView places = point < 0 ? QStringView() : QStringView(mask).mid(point + 1);
    const int decimals = static_cast<int>(places.size());
    const int fixedDecimals = static_cast<int>(places.count(u'0'));
    QString text = model::DoubleToLocalThousands(separators, decimals, value);
    for (int optional = decimals - fixedDecimals; optional > 0 && text.endsWith(u'0'); --optional)
        text.chop(1);
    if (text.endsWith(separators.DecimalSep))
        text.chop(1);
    return text;
}

QString MarksFormat(SpectrumChartKind kind, const model::TProgramOptions& options) {
    return ValueFormatForResolution(kind.pcc == 1 ? options.Pcc1Resolution : options.Pcc2Resolution);
}

ChartPictureContent SpectrumChartContent(const engine::TSpectraSlot& slot, SpectrumChartKind kind,
                                         const model::TProgramOptions& options,
                                         const model::TNumberSeparators& separators, bool marks) {
    const model::THarmonicSpectrum& values = SpectrumValues(slot, kind, options.GraphsInAmpsVolts);
    ChartPictureContent content;
    content.title = SpectrumChartTitle(kind);
    content.valueAxisTitle = SpectrumValueAxisTitle(kind, options.GraphsInAmpsVolts);
    content.barColor = SpectrumBarColour(kind);
    content.values.reserve(model::HarmonicCount + 1);
    content.values.push_back(0);
    for (int h = 1; h <= model::HarmonicCount; ++h)
        content.values.push_back(values[h]);
    content.axisMaximum = ValueAxisMaximum(values, options.GraphsIncludeFundamental);
    content.tickInterval = ValueAxisStep(content.axisMaximum);
    content.valueLabels = ValueAxisLabels(content.axisMaximum, content.tickInterval, separators);
    if (marks) {
        const QString mask = MarksFormat(kind, options);
        for (int h = 1; h <= model::HarmonicCount; ++h)
            content.marks << FormatWithMask(mask, values[h], separators);
    }
    return content;
}

} // namespace drelm::reports
