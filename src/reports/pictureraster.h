#pragma once

#include "preparedreport.h"

#include <QByteArray>
#include <QImage>
#include <QRectF>

class QImageReader;

namespace drelm::reports {

/// Pictures are read for print at this resolution: a company logo photographed at 12000 x 9000 pixels is
/// read at the size its frame prints at, not at its own.
inline constexpr double PictureReadDotsPerInch = 300.0;

/// Reads a picture for a place of `needed` pixels, on screen or on paper: a larger picture is read scaled down
/// to just cover it with its proportions kept, so that a photograph or a drawing beyond Qt's image allocation
/// limit still loads, in no more memory than it needs; a smaller one is read as it is. Null when the reader
/// finds no picture.
QImage ReadScaledPicture(QImageReader& reader, const QSize& needed);

/// The pixels a frame of `sizeMm` takes at `dotsPerInch`, at least one each way.
QSize PixelsOf(const QSizeF& sizeMm, double dotsPerInch);

/// The rectangle, in the object's own units, that a picture of the given pixel size fills inside `frame`:
/// the whole frame when stretched, the largest centred rectangle of the picture's proportions otherwise.
QRectF PictureTargetRect(const QRectF& frame, const QSize& pictureSize, bool keepAspect);

/// A picture object as a raster image: its image as it is, or its SVG drawn at `dotsPerInch` over the
/// picture's place on the page. A null image when it has neither or the SVG cannot be read.
QImage PictureRaster(const PreparedObject& picture, double dotsPerInch);

/// The image as PNG file content.
QByteArray PngBytes(const QImage& image);

} // namespace drelm::reports
