#pragma once

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>
#include <QTransform>
#include <memory>
#include <vector>

class QPainter;
class QSvgRenderer;

namespace drelm::reports {

/// An SVG picture drawn with its texts as painter text. Qt's SVG renderer draws every text as glyph outlines,
/// which a PDF then holds as thousands of curves per chart, unsearchable; here the SVG renderer draws the
/// picture without its texts and the painter draws the texts themselves, so that a PDF keeps them as text
/// in a shared, subset font.
class SvgPicture {
public:
    explicit SvgPicture(const QByteArray& svg);
    ~SvgPicture();
    SvgPicture(const SvgPicture&) = delete;
    SvgPicture& operator=(const SvgPicture&) = delete;

    /// False when the document is no SVG the renderer can draw.
    bool isValid() const noexcept { return valid_; }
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

private:
    void drawTexts(QPainter& painter) const;

    /// The picture without its texts.
    std::unique_ptr<QSvgRenderer> renderer_;
    std::vector<Text> texts_;
    QRectF viewBox_;
    bool valid_ = false;
};

} // namespace drelm::reports
