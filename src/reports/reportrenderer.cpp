/*
 * Turns prepared pages, whose places are in millimetres, into QPainter calls at any device scale.
 * RenderPage saves the painter, sets smoothing hints and hands each object to the text, picture or
 * line drawer by its kind, then restores the painter. Every drawer maps its millimetre rectangle
 * to device units through DeviceRect, and PainterFont scales a font so the text keeps its size in
 * millimetres on any device.
 */
#include "reportrenderer.h"

#include "svgpicture.h"

#include <QPaintDevice>
#include <QPainter>

namespace drelm::reports {
namespace {

// Each coordinate is multiplied by the same factor: at 96 dpi pixelsPerMm is about 3.78, so a
// rectangle 10 mm wide becomes about 37.8 device units wide.
QRectF DeviceRect(const QRectF& rectMm, double pixelsPerMm) {
    return {rectMm.x() * pixelsPerMm, rectMm.y() * pixelsPerMm, rectMm.width() * pixelsPerMm,
            rectMm.height() * pixelsPerMm};
}

// One horizontal and one vertical Qt flag are combined; TextWordWrap is added only when the object
// wraps.
int AlignmentFlags(const PreparedObject& object) {
    int flags = 0;
    switch (object.horizontalAlign) {
    case HorizontalAlign::Left: flags |= Qt::AlignLeft; break;
    case HorizontalAlign::Center: flags |= Qt::AlignHCenter; break;
    case HorizontalAlign::Right: flags |= Qt::AlignRight; break;
    case HorizontalAlign::Justify: flags |= Qt::AlignJustify; break;
    }
    switch (object.verticalAlign) {
    case VerticalAlign::Top: flags |= Qt::AlignTop; break;
    case VerticalAlign::Center: flags |= Qt::AlignVCenter; break;
    case VerticalAlign::Bottom: flags |= Qt::AlignBottom; break;
    }
    if (object.wordWrap)
        flags |= Qt::TextWordWrap;
    return flags;
}

// Fill, then frame, then text, so that the text lies over the fill. The fill and frame are drawn
// even when the text is empty.
void DrawText(QPainter& painter, const PreparedObject& object, double pixelsPerMm) {
    const QRectF frame = DeviceRect(object.rectMm, pixelsPerMm);
    if (object.fillColour.isValid())
        painter.fillRect(frame, object.fillColour);
    if (object.frameWidthMm > 0) {
        painter.setPen(QPen(object.frameColour, object.frameWidthMm * pixelsPerMm));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(frame);
    }
    if (object.text.isEmpty())
        return;
    // At 96 dpi (pixelsPerMm = 96 / 25.4) the insets come to exactly 2 device units left and right
    // and 1 unit top and bottom.
    const QRectF textRect = frame.adjusted(TextInsetXMm * pixelsPerMm, TextInsetYMm * pixelsPerMm,
                                           -TextInsetXMm * pixelsPerMm, -TextInsetYMm * pixelsPerMm);
    painter.setFont(PainterFont(object.font, painter, pixelsPerMm));
    painter.setPen(object.font.colour);
    painter.drawText(textRect, AlignmentFlags(object), object.text);
}

/// The largest rectangle of the picture's proportions centred in the frame.
QRectF FittedRect(const QRectF& frame, QSizeF pictureSize) {
    // A picture without a size fills the whole frame.
    if (pictureSize.isEmpty())
        return frame;
    // A 200 by 100 picture in a 50 by 50 frame scales to 50 by 25 and is centred, which leaves
    // 12.5 units above and below it.
    pictureSize.scale(frame.size(), Qt::KeepAspectRatio);
    QRectF fitted(QPointF(), pictureSize);
    fitted.moveCenter(frame.center());
    return fitted;
}

void DrawPicture(QPainter& painter, const PreparedObject& object, double pixelsPerMm) {
    const QRectF frame = DeviceRect(object.rectMm, pixelsPerMm);
    if (!object.svg.isEmpty()) {
        const SvgPicture svg(object.svg);
        if (!svg.isValid())
            return;
        if (!svg.clipped()) {
            svg.render(painter, frame, object.keepAspect);
            return;
        }
        // The picture draws nothing outside its frame. A PDF repeats the clip for every shape drawn in it,
        // which a picture that stays inside its box spares.
        painter.save();
        // IntersectClip keeps any clip the caller already set; the save and restore around it
        // remove only this frame's clip.
        painter.setClipRect(frame, Qt::IntersectClip);
        svg.render(painter, frame, object.keepAspect);
        painter.restore();
    } else if (!object.image.isNull()) {
        // Without keepAspect the raster image is stretched to fill the whole frame.
        const QRectF target = object.keepAspect ? FittedRect(frame, object.image.size()) : frame;
        painter.drawImage(target, object.image);
    }
}

void DrawLine(QPainter& painter, const PreparedObject& object, double pixelsPerMm) {
    QPen pen(object.lineColour, object.lineWidthMm * pixelsPerMm);
    // A flat cap ends the line exactly at the rectangle's corners, instead of half its width
    // beyond them.
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    const QRectF line = DeviceRect(object.rectMm, pixelsPerMm);
    // The line runs from the rectangle's top left to its bottom right, so a rectangle of zero
    // height gives a horizontal line.
    painter.drawLine(line.topLeft(), line.bottomRight());
}

} // namespace

QFont PainterFont(const ReportFont& font, const QPainter& painter, double pixelsPerMm) {
    QFont result(font.family);
    // A point size is taken at the device's resolution; scale it so that the text keeps its size in
    // millimetres whatever the device and zoom.
    const int dpi = painter.device() ? painter.device()->logicalDpiY() : 96;
    // On a 96 dpi screen at zoom 1, 10 pt gives 10 × 3.78 × 25.4 / 96 = 10 pt. At zoom 2 (7.56
    // units per mm) it gives 20 pt. On a 600 dpi printer it gives 10 × 23.62 × 25.4 / 600 = 10 pt
    // again.
    result.setPointSizeF(font.pointSize * pixelsPerMm * 25.4 / dpi);
    result.setBold(font.bold);
    result.setItalic(font.italic);
    result.setUnderline(font.underline);
    result.setHintingPreference(QFont::PreferNoHinting);
    return result;
}

void RenderPage(QPainter& painter, const PreparedPage& page, double pixelsPerMm) {
    // The save and restore keep the render hints, pens, brushes and fonts set here from reaching
    // the caller's painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const PreparedObject& object : page.objects) {
        switch (object.kind) {
        case ObjectKind::Text: DrawText(painter, object, pixelsPerMm); break;
        case ObjectKind::Picture: DrawPicture(painter, object, pixelsPerMm); break;
        case ObjectKind::Line: DrawLine(painter, object, pixelsPerMm); break;
        }
    }
    painter.restore();
}

} // namespace drelm::reports
