/*
 * Reads a report template from JSON into ReportTemplate, its pages and its objects.
 * ParseReportTemplate checks the JSON, then reads the report settings, then the styles, then each
 * page with its objects; styles must come first, because every text object takes its font from a
 * style. Every helper reports a fault through Fail, whose ParseError is caught only in
 * ParseReportTemplate and returned as the error text. Pictures are loaded through a loader the
 * caller supplies. EnergyReportTemplate parses the template stored in the program's resources once
 * and stops the program if that fails.
 */
#include "reporttemplate.h"

#include "pictureraster.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QXmlStreamReader>

namespace drelm::reports {
namespace {

/// Font heights are given in pixels at 96 dpi.
constexpr double PointsPerPixel = 72.0 / 96.0;

// Carries the message out of any depth of helpers to the catch in ParseReportTemplate.
struct ParseError {
    QString text;
};

[[noreturn]] void Fail(const QString& text) { throw ParseError{text}; }

// A value that is not an array gives an empty array and fails the count. For example, [10, 20, 50,
// 8] is left 10, top 20, width 50 and height 8, in millimetres.
QRectF RectOf(const QJsonValue& value, const QString& where) {
    const QJsonArray numbers = value.toArray();
    if (numbers.size() != 4)
        Fail(QStringLiteral("%1: \"rect\" needs left, top, width and height.").arg(where));
    for (const QJsonValue& number : numbers) {
        if (!number.isDouble() || number.toDouble() < -1000 || number.toDouble() > 1000)
            Fail(QStringLiteral("%1: \"rect\" holds a value that is no length in millimetres.").arg(where));
    }
    return {numbers[0].toDouble(), numbers[1].toDouble(), numbers[2].toDouble(), numbers[3].toDouble()};
}

// The colour text is taken as QColor reads it; a name QColor does not accept fails, and the
// message quotes it.
QColor ColourOf(const QJsonValue& value, const QString& where) {
    const QColor colour(value.toString());
    if (!colour.isValid())
        Fail(QStringLiteral("%1: \"%2\" is no colour.").arg(where, value.toString()));
    return colour;
}

/// A style's or an object's font settings over the font given.
void ApplyFont(const QJsonObject& json, ReportFont& font, const QString& where) {
    // Only the keys present change the font, so an object overrides just what it names. For
    // example, 13 px becomes 9.75 pt; sizes outside 1 to 200 fail.
    if (json.contains(u"sizePx")) {
        const double pixels = json[u"sizePx"].toDouble();
        if (pixels < 1 || pixels > 200)
            Fail(QStringLiteral("%1: \"sizePx\" must lie between 1 and 200.").arg(where));
        font.pointSize = pixels * PointsPerPixel;
    }
    if (json.contains(u"font"))
        font.family = json[u"font"].toString();
    if (json.contains(u"bold"))
        font.bold = json[u"bold"].toBool();
    if (json.contains(u"italic"))
        font.italic = json[u"italic"].toBool();
    if (json.contains(u"underline"))
        font.underline = json[u"underline"].toBool();
    if (json.contains(u"colour"))
        font.colour = ColourOf(json[u"colour"], where);
}

// The names are compared exactly, case included. Fail never returns, so no value follows it.
HorizontalAlign HorizontalOf(const QString& text, const QString& where) {
    if (text == u"left")
        return HorizontalAlign::Left;
    if (text == u"center")
        return HorizontalAlign::Center;
    if (text == u"right")
        return HorizontalAlign::Right;
    if (text == u"justify")
        return HorizontalAlign::Justify;
    Fail(QStringLiteral("%1: unknown alignment \"%2\".").arg(where, text));
}

VerticalAlign VerticalOf(const QString& text, const QString& where) {
    if (text == u"top")
        return VerticalAlign::Top;
    if (text == u"center")
        return VerticalAlign::Center;
    if (text == u"bottom")
        return VerticalAlign::Bottom;
    Fail(QStringLiteral("%1: unknown vertical alignment \"%2\".").arg(where, text));
}

struct Styles {
    std::map<QString, ReportFont> fonts;

    // A missing "style" means "text". The object's own font keys are applied to a copy, so the
    // stored style stays unchanged.
    ReportFont fontOf(const QJsonObject& json, const QString& where) const {
        const QString style = json[u"style"].toString(QStringLiteral("text"));
        const auto found = fonts.find(style);
        if (found == fonts.end())
            Fail(QStringLiteral("%1: unknown style \"%2\".").arg(where, style));
        ReportFont font = found->second;
        ApplyFont(json, font, where);
        return font;
    }
};

Styles StylesOf(const QJsonObject& json) {
    Styles styles;
    // Seeded first, so that an object without a style always finds one. A JSON style named "text"
    // replaces it. Each style starts from the default ReportFont, never from another style.
    styles.fonts[QStringLiteral("text")] = ReportFont{};
    for (auto it = json.begin(); it != json.end(); ++it) {
        ReportFont font;
        ApplyFont(it.value().toObject(), font, QStringLiteral("style \"%1\"").arg(it.key()));
        styles.fonts[it.key()] = font;
    }
    return styles;
}

// Messages name the page and, when it has one, the object. The kind defaults to text and visible
// defaults to true.
TemplateObject ObjectOf(const QJsonObject& json, const Styles& styles, const TemplatePictureLoader& loadPicture,
                        const QString& where) {
    TemplateObject object;
    object.name = json[u"name"].toString();
    const QString place = object.name.isEmpty() ? where : QStringLiteral("%1 \"%2\"").arg(where, object.name);
    // The rectangle is read before the kind's fields, because loadPicture sizes a raster picture
    // from rectMm.
    object.rectMm = RectOf(json[u"rect"], place);
    object.visible = json[u"visible"].toBool(true);
    const QString kind = json[u"kind"].toString(QStringLiteral("text"));
    if (kind == u"text") {
        object.kind = ObjectKind::Text;
        object.text = json[u"text"].toString();
        object.font = styles.fontOf(json, place);
        object.horizontalAlign = HorizontalOf(json[u"align"].toString(QStringLiteral("left")), place);
        object.verticalAlign = VerticalOf(json[u"valign"].toString(QStringLiteral("top")), place);
        object.wordWrap = json[u"wrap"].toBool(true);
        object.growToText = json[u"grow"].toBool(false);
    } else if (kind == u"picture") {
        object.kind = ObjectKind::Picture;
        object.keepAspect = json[u"keepAspect"].toBool(false);
        const QString file = json[u"file"].toString();
        // An empty file name leaves the object without a picture; a picture the loader cannot read
        // fails the whole template.
        if (!file.isEmpty() && !loadPicture(file, object))
            Fail(QStringLiteral("%1: the picture \"%2\" cannot be read.").arg(place, file));
    } else if (kind == u"line") {
        object.kind = ObjectKind::Line;
        if (json.contains(u"colour"))
            object.lineColour = ColourOf(json[u"colour"], place);
        // A missing widthMm keeps the default width of 0.26 mm.
        object.lineWidthMm = json[u"widthMm"].toDouble(object.lineWidthMm);
    } else {
        Fail(QStringLiteral("%1: unknown kind \"%2\".").arg(place, kind));
    }
    return object;
}

// A page name is required, and it labels every message about the page's objects.
TemplatePage PageOf(const QJsonObject& json, const Styles& styles, const TemplatePictureLoader& loadPicture) {
    TemplatePage page;
    page.name = json[u"name"].toString();
    if (page.name.isEmpty())
        Fail(QStringLiteral("A page has no name."));
    const QString where = QStringLiteral("page \"%1\"").arg(page.name);
    const QJsonArray size = json[u"size"].toArray();
    // A missing or empty "size" keeps the default page of 215.9 by 279.4 mm, and missing "margins"
    // keep 10 mm on each side.
    if (!size.isEmpty()) {
        if (size.size() != 2 || size[0].toDouble() <= 0 || size[1].toDouble() <= 0)
            Fail(QStringLiteral("%1: \"size\" needs a width and a height.").arg(where));
        page.sizeMm = {size[0].toDouble(), size[1].toDouble()};
    }
    const QJsonArray margins = json[u"margins"].toArray();
    if (!margins.isEmpty()) {
        if (margins.size() != 4)
            Fail(QStringLiteral("%1: \"margins\" needs left, top, right and bottom.").arg(where));
        page.marginsMm = {margins[0].toDouble(), margins[1].toDouble(), margins[2].toDouble(),
                          margins[3].toDouble()};
    }
    page.band = json[u"band"].toString();
    page.visible = json[u"visible"].toBool(true);
    for (const QJsonValue& object : json[u"objects"].toArray())
        page.objects.push_back(ObjectOf(object.toObject(), styles, loadPicture, where));
    return page;
}

/// A well-formed XML document whose root is an SVG element. Reading it is a fraction of building the SVG
/// renderer's drawing, which a report of many charts would otherwise do twice for every chart; a drawing the
/// renderer then refuses draws nothing.
bool IsSvgDocument(const QByteArray& content) {
    // The first start element must be svg. The reader then goes on to the end, so a fault anywhere
    // later in the document sets hasError.
    QXmlStreamReader reader(content);
    if (!reader.readNextStartElement() || reader.name() != u"svg")
        return false;
    while (!reader.atEnd())
        reader.readNext();
    return !reader.hasError();
}

// Picture names are looked up in the same resource folder as the template. qFatal ends the program
// when the template is missing or cannot be parsed.
ReportTemplate EnergyReportFromResources() {
    QFile file(QStringLiteral(":/drelm/report/energyreport.json"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("The report template is missing from the program.");
    const auto loadPicture = [](const QString& fileName, TemplateObject& object) {
        return object.loadPicture(QStringLiteral(":/drelm/report/") + fileName);
    };
    TemplateLoadResult loaded = ParseReportTemplate(file.readAll(), loadPicture);
    if (!loaded.report)
        qFatal("The report template is damaged: %s", qPrintable(loaded.error));
    return std::move(*loaded.report);
}

} // namespace

bool TemplateObject::loadPicture(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray content = file.readAll();
    // On success exactly one of svg or image is filled and the other is cleared; on any failure
    // both stay as they were.
    if (IsSvgDocument(content)) {
        svg = content;
        image = {};
        return true;
    }
    QBuffer buffer;
    buffer.setData(content);
    QImageReader reader(&buffer);
    // The raster is read at no more pixels than the frame's millimetres give at
    // PictureReadDotsPerInch.
    QImage raster = ReadScaledPicture(reader, PixelsOf(rectMm.size(), PictureReadDotsPerInch));
    if (raster.isNull())
        return false;
    image = std::move(raster);
    svg = {};
    return true;
}

// The first page whose name matches, ignoring case, is returned, so a later page of the same name
// is never found. The pointer lasts only while pages is not resized.
TemplatePage* ReportTemplate::findPage(const QString& pageName) {
    for (TemplatePage& page : pages) {
        if (page.name.compare(pageName, Qt::CaseInsensitive) == 0)
            return &page;
    }
    return nullptr;
}

TemplateObject* ReportTemplate::findObject(const QString& objectName) {
    for (TemplatePage& page : pages) {
        for (TemplateObject& object : page.objects) {
            if (object.name.compare(objectName, Qt::CaseInsensitive) == 0)
                return &object;
        }
    }
    return nullptr;
}

TemplateLoadResult ParseReportTemplate(const QByteArray& json, const TemplatePictureLoader& loadPicture) {
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    // The message gives Qt's description and the byte offset where parsing stopped.
    if (document.isNull())
        return {{}, QStringLiteral("The template is no JSON document: %1 at offset %2.")
                        .arg(parseError.errorString())
                        .arg(parseError.offset)};
    try {
        // A root that is not an object reads as empty, so it has no pages and fails below.
        const QJsonObject root = document.object();
        const QJsonObject settings = root[u"report"].toObject();
        ReportTemplate report;
        report.name = settings[u"name"].toString();
        report.description = settings[u"description"].toString();
        report.dataSet = settings[u"dataSet"].toString();
        const Styles styles = StylesOf(root[u"styles"].toObject());
        for (const QJsonValue& page : root[u"pages"].toArray())
            report.pages.push_back(PageOf(page.toObject(), styles, loadPicture));
        // Pages keep the order they have in the JSON, and a template with no pages is refused.
        if (report.pages.empty())
            Fail(QStringLiteral("The template has no pages."));
        return {std::move(report), {}};
    } catch (const ParseError& error) {
        return {{}, error.text};
    }
}

const ReportTemplate& EnergyReportTemplate() {
    // Parsed on the first call only; C++ makes this initialisation thread-safe, and the reference
    // stays valid until the program ends.
    static const ReportTemplate stored = EnergyReportFromResources();
    return stored;
}

} // namespace drelm::reports
