#pragma once

#include "engine/projectresults.h"
#include "model/programoptions.h"
#include "model/programstate.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QSize>
#include <QString>
#include <QStringList>
#include <vector>

namespace drelm::reports {

/// What a spectrum chart's saved picture shows.
struct ChartPictureContent {
    QString title;
    QString valueAxisTitle;
    QColor barColor;
    /// The orders' values, index 0 the empty bar before order 1.
    std::vector<double> values;
    double axisMaximum = 1;
    double tickInterval = 0.2;
    /// The value axis's labels, one for each tick from 0 upwards.
    QStringList valueLabels;
    /// The value marks by order (index 0 order 1); empty when the chart shows none.
    QStringList marks;

    friend bool operator==(const ChartPictureContent&, const ChartPictureContent&) = default;
};

/// Saved and printed charts have one size, whatever the size of their window: the report's chart pictures
/// then match each other and fill the report's chart frames (191 x 100 mm).
inline constexpr QSize ChartPictureSize(760, 380);

/// Draws charts as SVG documents, the way the chart window draws them but without laying out or rendering a
/// chart scene: a report draws four of these per system. Texts stay SVG texts. It keeps the widths of the
/// texts it measured, which recur in every chart of a report.
class ChartPictures final {
public:
    ChartPictures();

    QByteArray svg(const ChartPictureContent& content);

private:
    /// A font of the charts with the widths of the texts measured in it.
    struct MeasuredFont {
        explicit MeasuredFont(const QFont& font);
        double width(const QString& text);

        QFont font;
        QFontMetricsF metrics;
        QHash<QString, double> widths;
    };

    MeasuredFont title_;
    MeasuredFont axisTitle_;
    MeasuredFont label_;
};

/// Which spectrum a chart shows: one system's or the project's total, its current or its voltage, at PCC1 or
/// PCC2.
struct SpectrumChartKind {
    bool project = false;
    bool voltage = false;
    int pcc = 2;
};

/// "Harmonic Current Graph at PCC1 (Irms)" for a system, "... (Total System)" for the project.
QString SpectrumChartTitle(SpectrumChartKind kind);
/// "%" in percent of the fundamental; "Amps." or "Volt" in amperes and volts.
QString SpectrumValueAxisTitle(SpectrumChartKind kind, bool inAmpsVolts);
QColor SpectrumBarColour(SpectrumChartKind kind);
/// The values the chart shows: the slot's amperes or volts, or its percents of the fundamental.
const model::THarmonicSpectrum& SpectrumValues(const engine::TSpectraSlot& slot, SpectrumChartKind kind,
                                               bool inAmpsVolts);

/// The largest value from order 1 (with the fundamental) or 2 on, which the value axis reaches; 0 when none
/// is above 0. Without the fundamental, order 1's bar (100 in percent) runs past the top of the axis, so that
/// the harmonics fill the chart.
double LargestScaledValue(const model::THarmonicSpectrum& values, bool includeFundamental);
/// The top of the value axis: the largest scaled value; when that is 0, the largest of all values, and 1 when
/// none is above 0 either, so that every chart has an axis to draw.
double ValueAxisMaximum(const model::THarmonicSpectrum& values, bool includeFundamental);
/// The step of the value axis's grid lines: 1, 2 or 5 times a power of ten, about a fifth of the axis.
double ValueAxisStep(double maximum);
/// One label for each multiple of the step from 0 up to the maximum, with thousands separators and the
/// decimals of the step, so that each names its grid line's value however small the step.
QStringList ValueAxisLabels(double maximum, double step, const model::TNumberSeparators& separators);

/// The mask of the value marks for a resolution of 0 to 3 decimals; any other resolution gives whole numbers.
QString ValueFormatForResolution(int resolution);
/// A value written with a mask such as "#,##0.0#": thousands separators, as many decimals as the mask has
/// places after its point, of which those marked '#' are left out when they are trailing zeros.
QString FormatWithMask(const QString& mask, double value, const model::TNumberSeparators& separators);
/// The mask of a chart's value marks: the resolution of its PCC.
QString MarksFormat(SpectrumChartKind kind, const model::TProgramOptions& options);

/// A spectrum chart of the slot as the editor shows it and the report prints it: titles, colour, values, the
/// value axis scaled and labelled by the options, and the value marks when `marks`.
ChartPictureContent SpectrumChartContent(const engine::TSpectraSlot& slot, SpectrumChartKind kind,
                                         const model::TProgramOptions& options,
                                         const model::TNumberSeparators& separators, bool marks);

} // namespace drelm::reports
