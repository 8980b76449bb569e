#pragma once

#include "preparedreport.h"

#include <QByteArray>
#include <QImage>
#include <QRectF>

namespace drelm::reports {

/// The rectangle, in the object's own units, that a picture of the given pixel size fills inside `frame`:
/// the whole frame when stretched, the largest centred rectangle of the picture's proportions otherwise.
QRectF PictureTargetRect(const QRectF& frame, const QSize& pictureSize, bool keepAspect);

/// A picture object as a raster image: its image as it is, or its SVG drawn at `dotsPerInch` over the
/// picture's place on the page. A null image when it has neither or the SVG cannot be read.
QImage PictureRaster(const PreparedObject& picture, double dotsPerInch);

/// The image as PNG file content.
QByteArray PngBytes(const QImage& image);

} // namespace drelm::reports
