#pragma once

#include <memory>
#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPen>
#include <QRectF>
#include <QString>
#include <QTransform>
#include <vector>

class QPainter;
class QSvgRenderer;

namespace drelm::reports {

/// An SVG picture drawn with its texts as painter text. Qt's SVG renderer draws every text as glyph outlines,
/// which a PDF then holds as thousands of curves per chart, unsearchable; here the SVG renderer draws the
/// picture without its texts and the painter draws the texts themselves, so that a PDF keeps them as text
/// in a shared, subset font.
///
/// Rectangles shaded by a linear gradient along one of their sides, drawn after everything else but texts
/// (a chart's bars), are drawn as one shared shading image each: a PDF stores an image once and refers to it
/// from every shape, where it writes a gradient fill anew for every shape.
class SvgPicture {
public:
    explicit SvgPicture(const QByteArray& svg);
    ~SvgPicture();
    SvgPicture(const SvgPicture&) = delete;
    SvgPicture& operator=(const SvgPicture&) = delete;

    /// False when the document is no SVG the renderer can draw.
    bool isValid() const noexcept { return valid_; }
    /// Nothing of the picture shows outside its view box, as SVG has it; false when its root lets its drawing
    /// show there (overflow "visible"), so that a picture known to stay inside needs no clip.
    bool clipped() const noexcept { return clipped_; }
    /// Draws the picture into the frame, scaled to fill it or, with `keepAspect`, to fit it centred.
    void render(QPainter& painter, const QRectF& frame, bool keepAspect) const;

    /// A text of the picture: its place in the picture's user units, drawn from its baseline.
    struct Text {
        QString text;
        QPointF position;
        QTransform transform;
        QString family;
        double sizeUnits = 16;
        int weight = 400;
        bool italic = false;
        QColor colour = Qt::black;
        /// "start", "middle" or "end".
        QString anchor;
    };
    const std::vector<Text>& texts() const noexcept { return texts_; }

    /// A rectangle filled with a shading image stretched over it, then outlined.
    struct ShadedRect {
        QRectF rect;
        QTransform transform;
        QImage shading;
        QPen outline;
    };

private:
    void drawShadedRects(QPainter& painter) const;
    void drawTexts(QPainter& painter) const;

    /// The picture without its texts and shaded rectangles.
    std::unique_ptr<QSvgRenderer> renderer_;
    std::vector<ShadedRect> shadedRects_;
    std::vector<Text> texts_;
    QRectF viewBox_;
    bool valid_ = false;
    bool clipped_ = true;
};

} // namespace drelm::reports
