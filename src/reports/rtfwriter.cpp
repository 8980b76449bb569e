#include "rtfwriter.h"

#include "pictureraster.h"

#include <algorithm>
#include <cmath>
#include <QSaveFile>
#include <vector>

namespace drelm::reports {

namespace {

constexpr double TwipsPerMm = 1440.0 / 25.4;
constexpr double EmuPerMm = 36000.0;
// Pictures drawn from SVG are rasterised at this resolution.
constexpr double PictureDotsPerInch = 150.0;

int twips(double mm) { return static_cast<int>(std::lround(mm * TwipsPerMm)); }
int emu(double mm) { return static_cast<int>(std::lround(mm * EmuPerMm)); }

/// RTF sizes a font in half points only, and 13 pixels are 9.75 points. Rounded down, a word processor's text
/// is never wider than the report's: each line the report broke fits its box there too, so the word processor
/// breaks no line of its own, which would push the last line of a full box out of it.
int halfPoints(double points) { return static_cast<int>(std::floor(points * 2 + 1e-6)); }

QByteArray number(int value) { return QByteArray::number(value); }

// Shape colours are 0x00BBGGRR.
int shapeColour(const QColor& colour) { return colour.red() | colour.green() << 8 | colour.blue() << 16; }

QByteArray property(const char* name, const QByteArray& value) {
    return QByteArray("{\\sp{\\sn ") + name + "}{\\sv " + value + "}}";
}

/// Font and colour tables, filled while the pages are written and put in front of them at the end.
class RtfTables {
public:
    int font(const QString& family) { return indexOf(fonts_, family); }
    int colour(const QColor& colour) { return indexOf(colours_, colour.rgb()) + 1; }

    QByteArray header() const {
        QByteArray out("{\\fonttbl");
        for (std::size_t i = 0; i < fonts_.size(); ++i)
            out += "{\\f" + number(static_cast<int>(i)) + "\\fswiss\\fcharset0 " + RtfEscape(fonts_[i]) + ";}";
        out += "}\r\n{\\colortbl;";
        for (const QRgb rgb : colours_)
            out += "\\red" + number(qRed(rgb)) + "\\green" + number(qGreen(rgb)) + "\\blue" + number(qBlue(rgb)) +
                   ";";
        return out + "}\r\n";
    }

private:
    template <typename T> static int indexOf(std::vector<T>& list, const T& value) {
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i] == value)
                return static_cast<int>(i);
        list.push_back(value);
        return static_cast<int>(list.size() - 1);
    }

    std::vector<QString> fonts_{QStringLiteral("Liberation Sans")};
    std::vector<QRgb> colours_;
};

QByteArray alignment(HorizontalAlign align) {
    switch (align) {
    case HorizontalAlign::Center: return "\\qc";
    case HorizontalAlign::Right: return "\\qr";
    case HorizontalAlign::Justify: return "\\qj";
    case HorizontalAlign::Left: break;
    }
    return "\\ql";
}

int textAnchor(VerticalAlign align) {
    switch (align) {
    case VerticalAlign::Center: return 1;
    case VerticalAlign::Bottom: return 2;
    case VerticalAlign::Top: break;
    }
    return 0;
}

/// A shape placed on the page, in front of the text, with no text flowing around it.
class ShapeWriter {
public:
    explicit ShapeWriter(QByteArray& out) : out_(out) {}

    void begin(const QRectF& mm, int shapeType) {
        ++id_;
        out_ += "{\\shp{\\*\\shpinst\\shpleft" + number(twips(mm.left())) + "\\shptop" + number(twips(mm.top())) +
                "\\shpright" + number(twips(mm.right())) + "\\shpbottom" + number(twips(mm.bottom())) +
                "\\shpfhdr0\\shpbxpage\\shpbxignore\\shpbypage\\shpbyignore\\shpwr3\\shpwrk0\\shpfblwtxt0\\shpz" +
                number(id_) + "\\shplid" + number(1024 + id_) + "\r\n";
        out_ += property("shapeType", number(shapeType));
        out_ += property("posrelh", "1") + property("posrelv", "1");
    }
    void end() { out_ += "}}\r\n"; }

private:
    QByteArray& out_;
    int id_ = 0;
};

constexpr int ShapeLine = 20;
constexpr int ShapePicture = 75;
constexpr int ShapeTextBox = 202;

/// Word processors lay text out a little wider than the report does and break a line at its box's edge even
/// when the box should not wrap, cutting its end off; a left-aligned line that must not wrap gets the room up
/// to the page's right edge, which leaves its place unchanged.
QRectF textBoxRect(const PreparedObject& object, const QSizeF& pageMm) {
    QRectF box = object.rectMm;
    if (!object.wordWrap && object.horizontalAlign == HorizontalAlign::Left)
        box.setRight(std::max(box.right(), pageMm.width() - 1.0));
    return box;
}

void writeText(const PreparedObject& object, const QSizeF& pageMm, RtfTables& tables, ShapeWriter& shapes,
               QByteArray& out) {
    shapes.begin(textBoxRect(object, pageMm), ShapeTextBox);
    for (const char* inset : {"dxTextLeft", "dyTextTop", "dxTextRight", "dyTextBottom"})
        out += property(inset, "0");
    out += property("anchorText", number(textAnchor(object.verticalAlign)));
    out += property("WrapText", object.wordWrap ? "0" : "2");
    out += property("fFilled", object.fillColour.isValid() ? "1" : "0");
    if (object.fillColour.isValid())
        out += property("fillColor", number(shapeColour(object.fillColour)));
    out += property("fLine", object.frameWidthMm > 0 ? "1" : "0");
    if (object.frameWidthMm > 0) {
        out += property("lineColor", number(shapeColour(object.frameColour)));
        out += property("lineWidth", number(emu(object.frameWidthMm)));
    }
    const ReportFont& font = object.font;
    out += "{\\shptxt\\pard\\plain" + alignment(object.horizontalAlign) + "\\sb0\\sa0\\f" +
           number(tables.font(font.family)) + "\\fs" + number(halfPoints(font.pointSize)) + "\\cf" +
           number(tables.colour(font.colour));
    if (font.bold)
        out += "\\b";
    if (font.italic)
        out += "\\i";
    if (font.underline)
        out += "\\ul";
    out += " " + RtfEscape(object.text) + "\\par}\r\n";
    shapes.end();
}

void writePicture(const PreparedObject& object, ShapeWriter& shapes, QByteArray& out) {
    const QImage image = PictureRaster(object, PictureDotsPerInch);
    if (image.isNull())
        return;
    const QRectF place = PictureTargetRect(object.rectMm, image.size(), object.keepAspect);
    shapes.begin(place, ShapePicture);
    out += property("fLine", "0");
    out += "{\\sp{\\sn pib}{\\sv {\\pict\\pngblip\\picw" + number(image.width()) + "\\pich" +
           number(image.height()) + "\\picwgoal" + number(twips(place.width())) + "\\pichgoal" +
           number(twips(place.height())) + "\r\n";
    const QByteArray hex = PngBytes(image).toHex();
    for (qsizetype start = 0; start < hex.size(); start += 128)
        out += hex.mid(start, 128) + "\r\n";
    out += "}}}\r\n";
    shapes.end();
}

void writeLine(const PreparedObject& object, ShapeWriter& shapes, QByteArray& out) {
    shapes.begin(object.rectMm, ShapeLine);
    out += property("lineColor", number(shapeColour(object.lineColour)));
    out += property("lineWidth", number(emu(object.lineWidthMm)));
    out += property("fFilled", "0");
    shapes.end();
}

} // namespace

QByteArray RtfEscape(const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == u'\\' || c == u'{' || c == u'}') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            out += "\\line ";
        } else if (c == u'\t') {
            out += "\\tab ";
        } else if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
        } else if (c >= 0x20) {
            // \u takes a signed 16-bit number; characters beyond it arrive as their two UTF-16 halves.
            out += "\\u" + number(static_cast<std::int16_t>(c)) + "?";
        }
    }
    return out;
}

QByteArray RtfDocument(const PreparedReport& report, const PageProgress& progress) {
    RtfTables tables;
    QByteArray body;
    ShapeWriter shapes(body);
    const int pageCount = static_cast<int>(report.pages.size());
    for (int index = 0; index < pageCount; ++index) {
        if (progress && !progress(index, pageCount))
            return {};
        const PreparedPage& page = report.pages[static_cast<std::size_t>(index)];
        // Each page is a section of its own size with one paragraph that holds the page's shapes.
        if (index > 0)
            body += "\\sect";
        body += "\\sectd\\sbkpage\\pgwsxn" + number(twips(page.sizeMm.width())) + "\\pghsxn" +
                number(twips(page.sizeMm.height())) + "\r\n";
        body += "\\pard\\plain\\f0\\fs2\r\n";
        for (const PreparedObject& object : page.objects) {
            switch (object.kind) {
            case ObjectKind::Text: writeText(object, page.sizeMm, tables, shapes, body); break;
            case ObjectKind::Picture: writePicture(object, shapes, body); break;
            case ObjectKind::Line: writeLine(object, shapes, body); break;
            }
        }
        body += "\\par\r\n";
    }
    const QSizeF firstSize = report.pages.empty() ? PreparedPage{}.sizeMm : report.pages.front().sizeMm;
    QByteArray document("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\r\n");
    document += tables.header();
    document += "{\\info{\\title " + RtfEscape(report.title) + "}{\\author  }{\\operator  }}\r\n";
    document += "\\paperw" + number(twips(firstSize.width())) + "\\paperh" + number(twips(firstSize.height())) +
                "\\margl567\\margr567\\margt567\\margb567\\viewkind1\r\n";
    return document + body + "}\r\n";
}

ExportOutcome WriteRtfFile(const PreparedReport& report, const QString& path, const PageProgress& progress) {
    ExportOutcome outcome;
    const QByteArray document = RtfDocument(report, progress);
    if (document.isEmpty()) {
        outcome.cancelled = true;
        return outcome;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(document) != document.size() || !file.commit()) {
        outcome.error = file.errorString();
        return outcome;
    }
    outcome.ok = true;
    outcome.files << path;
    return outcome;
}

} // namespace drelm::reports
