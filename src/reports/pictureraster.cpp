#include "pictureraster.h"

#include <QBuffer>
#include <QPainter>
#include <QSvgRenderer>
#include <cmath>

namespace drelm::reports {

namespace {
constexpr double MmPerInch = 25.4;
}

QRectF PictureTargetRect(const QRectF& frame, const QSize& pictureSize, bool keepAspect) {
    if (!keepAspect || pictureSize.isEmpty() || frame.isEmpty())
        return frame;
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
    const QSizeF frame = picture.rectMm.size() * (dotsPerInch / MmPerInch);
    QSizeF size = frame;
    if (picture.keepAspect && !renderer.defaultSize().isEmpty())
        size = QSizeF(renderer.defaultSize()).scaled(frame, Qt::KeepAspectRatio);
    const QSize pixels(std::max(1, static_cast<int>(std::lround(size.width()))),
                       std::max(1, static_cast<int>(std::lround(size.height()))));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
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
