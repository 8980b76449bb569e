#pragma once

#include "preparedreport.h"

#include <QFont>

class QPainter;

namespace drelm::reports {

/// Room left between a text object's frame and its text: 2 by 1 pixels at 96 dpi, in millimetres.
inline constexpr double TextInsetXMm = 2 * 25.4 / 96;
inline constexpr double TextInsetYMm = 1 * 25.4 / 96;

/// The Qt font of a report font for a painter that draws `pixelsPerMm` device units per millimetre. Hinting
/// is off, so that a text breaks into the same lines on the screen, in the PDF and in the measurements of
/// the preparation.
QFont PainterFont(const ReportFont& font, const QPainter& painter, double pixelsPerMm);

/// Draws one prepared page, its top left corner at the painter's origin, with `pixelsPerMm` device units per
/// millimetre: texts as text (so that a PDF keeps them searchable), pictures as raster images or SVG, lines.
/// The page background is left to the caller.
void RenderPage(QPainter& painter, const PreparedPage& page, double pixelsPerMm);

} // namespace drelm::reports
