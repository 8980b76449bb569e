/*
 * Turns picture objects into raster pixels sized for where they print. Millimetre frames become
 * pixel sizes at a given resolution, and SVG documents are drawn at that size over a transparent
 * background. Large files are decoded only as large as needed, pictures that keep their aspect are
 * centred in their frames, and results can be encoded as PNG bytes.
 */
#include "pictureraster.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>
#include <cmath>

namespace drelm::reports {

namespace {
constexpr double MmPerInch = 25.4;
}

QImage ReadScaledPicture(QImageReader& reader, const QSize& needed) {
    const QSize size = reader.size();
    // For example, a 12000×9000 picture for a 600×300 place needs 600×450 to cover both ways.
    // Since 600 < 12000, it is read at 600×450.
    const QSize covering = size.scaled(needed, Qt::KeepAspectRatioByExpanding);
    // Never larger: a picture smaller than needed is read as it is.
    if (size.isValid() && !needed.isEmpty() && covering.width() < size.width())
        reader.setScaledSize(covering);
    return reader.read();
}

QSize PixelsOf(const QSizeF& sizeMm, double dotsPerInch) {
    const QSizeF pixels = sizeMm * (dotsPerInch / MmPerInch);
    // Each side is at least 1 pixel, so a frame with zero height or width still yields a drawable
    // image.
    return {std::max(1, static_cast<int>(std::lround(pixels.width()))),
            std::max(1, static_cast<int>(std::lround(pixels.height())))};
}

QRectF PictureTargetRect(const QRectF& frame, const QSize& pictureSize, bool keepAspect) {
    if (!keepAspect || pictureSize.isEmpty() || frame.isEmpty())
        return frame;
    // For example, a 400×200 picture in a 100×100 frame fits as 100×50 and is placed 25 units
    // below the frame's top.
    const QSizeF fitted = QSizeF(pictureSize).scaled(frame.size(), Qt::KeepAspectRatio);
    return QRectF(frame.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
}

QImage PictureRaster(const PreparedObject& picture, double dotsPerInch) {
    if (!picture.image.isNull())
        return picture.image;
    if (picture.svg.isEmpty())
        return {};
    QSvgRenderer renderer(picture.svg);
    if (!renderer.isValid())
        return {};
    QSizeF sizeMm = picture.rectMm.size();
    // With aspect kept, the raster takes the SVG's own proportions within the frame, so its pixels
    // are not spent on a distorted drawing.
    if (picture.keepAspect && !renderer.defaultSize().isEmpty())
        sizeMm = QSizeF(renderer.defaultSize()).scaled(sizeMm, Qt::KeepAspectRatio);
    const QSize pixels = PixelsOf(sizeMm, dotsPerInch);
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    // The background is transparent so that areas the SVG leaves empty do not cover what lies
    // under the picture.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
    painter.end();
    return image;
}

QByteArray PngBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace drelm::reports
