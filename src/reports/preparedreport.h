#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <vector>

namespace drelm::reports {

/// A report after preparation: every page with its objects at their final places and texts, ready for any
/// paged target (PDF, preview, printer, images) and for the document exports (RTF, HTML). Positions and sizes
/// are millimetres from the page's top left corner.

enum class ObjectKind { Text, Picture, Line };
enum class HorizontalAlign { Left, Center, Right, Justify };
enum class VerticalAlign { Top, Center, Bottom };

struct ReportFont {
    QString family = QStringLiteral("Liberation Sans");
    double pointSize = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor colour = Qt::black;
};

struct PreparedObject {
    ObjectKind kind = ObjectKind::Text;
    QString name;
    QRectF rectMm;

    // Text objects.
    QString text;
    ReportFont font;
    HorizontalAlign horizontalAlign = HorizontalAlign::Left;
    VerticalAlign verticalAlign = VerticalAlign::Top;
    bool wordWrap = true;
    /// Invalid: no fill.
    QColor fillColour;
    /// Width 0: no frame.
    double frameWidthMm = 0;
    QColor frameColour = Qt::black;

    // Picture objects: a raster image or an SVG document.
    QImage image;
    QByteArray svg;
    /// True: scaled to fit the rectangle with its aspect kept and centred; false: stretched to fill it.
    bool keepAspect = false;

    // Line objects: from the rectangle's top left to its bottom right corner (a width or height of 0 gives a
    // horizontal or vertical line).
    double lineWidthMm = 0.26;
    QColor lineColour = Qt::black;
};

struct PreparedPage {
    /// The template page it was made from (several prepared pages may come from one).
    QString templatePage;
    /// US Letter by default.
    QSizeF sizeMm{215.9, 279.4};
    std::vector<PreparedObject> objects;
};

struct PreparedReport {
    std::vector<PreparedPage> pages;
    /// The document's title in the properties of the files written from it.
    QString title;
};

} // namespace drelm::reports
