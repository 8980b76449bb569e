#pragma once

#include <QByteArray>
#include <QColor>
#include <QSize>
#include <QString>
#include <QStringList>
#include <vector>

namespace drelm::editor {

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
};

/// Saved and printed charts have one size, whatever the size of their window: the report's chart pictures
/// then match each other and fill the report's chart frames (191 x 100 mm).
inline constexpr QSize ChartPictureSize(760, 380);

/// The chart as an SVG document, drawn the way the chart window draws it but without laying out or
/// rendering a chart scene: a report draws four of these per system. Texts stay SVG texts.
QByteArray ChartPictureSvg(const ChartPictureContent& content);

} // namespace drelm::editor
