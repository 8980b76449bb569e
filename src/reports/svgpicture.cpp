#include "svgpicture.h"

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <optional>
#include <QDataStream>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QMutex>
#include <QPaintDevice>
#include <QPainter>
#include <QPointF>
#include <QRegularExpression>
#include <QSet>
#include <QSvgRenderer>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace drelm::reports {
namespace {

/// The font size the texts are laid out at; the painter scales them to their size, so that small texts keep
/// the glyph positions of large ones.
constexpr double LayoutPixels = 100;

/// What an element passes on to its children.
struct Inherited {
    QTransform transform;
    QString fill = QStringLiteral("black");
    double fillOpacity = 1;
    QString stroke = QStringLiteral("none");
    double strokeWidth = 1;
    QString strokeJoin = QStringLiteral("miter");
    /// False once the element or one around it asks for more than a fill, an outline and a transform.
    bool plain = true;
    /// As `plain`, for a text drawn without an outline: what asks more of outlines alone does not count.
    bool plainText = true;
    /// The element or one around it is drawn again where a <use> refers to it by its name.
    bool referenced = false;
    QString family;
    double size = 16;
    /// False for a font size in a unit other than user units ("12pt", "2em").
    bool sizeInUserUnits = true;
    int weight = 400;
    bool italic = false;
    QString anchor = QStringLiteral("start");
    bool preserveSpace = false;
};

std::vector<double> Numbers(const QString& text) {
    static const QRegularExpression number(QStringLiteral(R"([-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?)"));
    std::vector<double> values;
    for (auto match = number.globalMatch(text); match.hasNext();)
        values.push_back(match.next().captured().toDouble());
    return values;
}

double FirstNumber(const QString& text, double fallback) {
    const std::vector<double> values = Numbers(text);
    return values.empty() ? fallback : values.front();
}

/// A number that may be given as a percentage, as a fraction.
double Fraction(const QString& text, double fallback) {
    const double value = FirstNumber(text, fallback);
    return text.trimmed().endsWith(u'%') ? value / 100 : value;
}

/// An SVG transform list ("matrix(...) translate(...) scale(...) rotate(...)"); the rightmost applies first.
QTransform TransformOf(const QString& list) {
    static const QRegularExpression function(
        QStringLiteral(R"((matrix|translate|scale|rotate)\s*\(([^)]*)\))"));
    QTransform result;
    for (auto match = function.globalMatch(list); match.hasNext();) {
        const QRegularExpressionMatch step = match.next();
        const std::vector<double> v = Numbers(step.captured(2));
        const QStringView name = step.capturedView(1);
        QTransform own;
        if (name == u"matrix" && v.size() == 6)
            own = QTransform(v[0], v[1], v[2], v[3], v[4], v[5]);
        else if (name == u"translate" && !v.empty())
            own.translate(v[0], v.size() > 1 ? v[1] : 0);
        else if (name == u"scale" && !v.empty())
            own.scale(v[0], v.size() > 1 ? v[1] : v[0]);
        else if (name == u"rotate" && !v.empty())
            own.rotate(v[0]);
        result = own * result;
    }
    return result;
}

int WeightOf(const QString& weight, int inherited) {
    if (weight == u"bold")
        return 700;
    if (weight == u"normal")
        return 400;
    const double value = FirstNumber(weight, inherited);
    return value >= 1 && value <= 1000 ? static_cast<int>(value) : inherited;
}

/// The element's presentation attributes, those of its style attribute among them.
QHash<QString, QString> AttributesOf(const QXmlStreamAttributes& attributes) {
    QHash<QString, QString> result;
    for (const QXmlStreamAttribute& attribute : attributes)
        result.insert(attribute.qualifiedName().toString(), attribute.value().toString());
    for (const QString& declaration : result.value(QStringLiteral("style")).split(u';', Qt::SkipEmptyParts)) {
        const qsizetype colon = declaration.indexOf(u':');
        if (colon > 0)
            result.insert(declaration.left(colon).trimmed(), declaration.mid(colon + 1).trimmed());
    }
    return result;
}

bool HasAny(const QHash<QString, QString>& attributes, std::initializer_list<const char*> names) {
    return std::any_of(names.begin(), names.end(),
                       [&attributes](const char* name) { return attributes.contains(QLatin1String(name)); });
}

/// Whether the attributes ask for something beyond a fill and a transform.
bool AsksMoreOfAFill(const QHash<QString, QString>& attributes) {
    return HasAny(attributes, {"opacity", "clip-path", "mask", "filter", "display", "visibility"});
}

/// Whether the attributes ask for something beyond a fill, an outline and a transform.
bool AsksForMore(const QHash<QString, QString>& attributes) {
    return AsksMoreOfAFill(attributes) ||
           HasAny(attributes, {"stroke-opacity", "stroke-dasharray", "vector-effect", "stroke-miterlimit"});
}

/// The names that <use> elements refer to.
QSet<QString> ReferencedNames(const QByteArray& svg) {
    static const QRegularExpression reference(QStringLiteral(R"(href\s*=\s*["']\s*#([^"'\s]+))"));
    QSet<QString> names;
    for (auto match = reference.globalMatch(QString::fromUtf8(svg)); match.hasNext();)
        names.insert(match.next().captured(1));
    return names;
}

/// The texts, numbered in document order from 0, that hold elements of their own (<tspan>, <a>).
QSet<int> TextsWithParts(const QByteArray& svg) {
    QSet<int> numbers;
    QXmlStreamReader reader(svg);
    int texts = 0;
    int depthInText = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (depthInText > 0)
                numbers.insert(texts - 1);
            if (depthInText > 0 || reader.name() == u"text") {
                texts += depthInText == 0 ? 1 : 0;
                ++depthInText;
            }
        } else if (token == QXmlStreamReader::EndElement && depthInText > 0) {
            --depthInText;
        }
    }
    return numbers;
}

bool InUserUnits(const QString& length) {
    static const QRegularExpression unit(QStringLiteral(R"([a-z%]+\s*$)"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = unit.match(length);
    return !match.hasMatch() || match.captured().trimmed() == u"px";
}

Inherited Apply(const Inherited& parent, const QHash<QString, QString>& attributes) {
    Inherited state = parent;
    const auto has = [&attributes](const char* name) { return attributes.contains(QLatin1String(name)); };
    const auto value = [&attributes](const char* name) { return attributes.value(QLatin1String(name)); };
    if (has("transform"))
        state.transform = TransformOf(value("transform")) * parent.transform;
    if (has("fill"))
        state.fill = value("fill").trimmed();
    if (has("fill-opacity"))
        state.fillOpacity = FirstNumber(value("fill-opacity"), 1);
    if (has("stroke"))
        state.stroke = value("stroke").trimmed();
    if (has("stroke-width"))
        state.strokeWidth = FirstNumber(value("stroke-width"), parent.strokeWidth);
    if (has("stroke-linejoin"))
        state.strokeJoin = value("stroke-linejoin").trimmed();
    state.plain = parent.plain && !AsksForMore(attributes);
    state.plainText = parent.plainText && !AsksMoreOfAFill(attributes);
    if (has("font-family"))
        state.family = value("font-family").remove(u'\'').remove(u'"');
    if (has("font-size")) {
        state.size = FirstNumber(value("font-size"), parent.size);
        state.sizeInUserUnits = InUserUnits(value("font-size"));
    }
    if (has("font-weight"))
        state.weight = WeightOf(value("font-weight"), parent.weight);
    if (has("font-style"))
        state.italic = value("font-style") == u"italic" || value("font-style") == u"oblique";
    if (has("text-anchor"))
        state.anchor = value("text-anchor");
    if (has("xml:space"))
        state.preserveSpace = value("xml:space") == u"preserve";
    return state;
}

/// A linear gradient in the shape's own box, running along one of its sides.
struct Gradient {
    QPointF start{0, 0};
    QPointF end{1, 0};
    QGradientStops stops;
    /// False for what a shading image cannot show: user-space units, a transform, a reference to another
    /// gradient, repetition, a slanting direction, a colour it cannot read.
    bool usable = true;
};

Gradient GradientOf(const QHash<QString, QString>& attributes) {
    Gradient gradient;
    const auto value = [&attributes](const char* name, double fallback) {
        return Fraction(attributes.value(QLatin1String(name)), fallback);
    };
    gradient.start = QPointF(value("x1", 0), value("y1", 0));
    gradient.end = QPointF(value("x2", 1), value("y2", 0));
    const bool alongSide = gradient.start != gradient.end &&
                           (gradient.start.x() == gradient.end.x() || gradient.start.y() == gradient.end.y());
    gradient.usable = alongSide &&
                      attributes.value(QStringLiteral("gradientUnits"),
                                       QStringLiteral("objectBoundingBox")) == u"objectBoundingBox" &&
                      !attributes.contains(QStringLiteral("gradientTransform")) &&
                      !attributes.contains(QStringLiteral("href")) &&
                      !attributes.contains(QStringLiteral("xlink:href")) &&
                      attributes.value(QStringLiteral("spreadMethod"), QStringLiteral("pad")) == u"pad";
    return gradient;
}

void AddStop(Gradient& gradient, const QHash<QString, QString>& attributes) {
    QColor colour =
        QColor::fromString(attributes.value(QStringLiteral("stop-color"), QStringLiteral("black")).trimmed());
    if (!colour.isValid()) {
        gradient.usable = false;
        return;
    }
    colour.setAlphaF(static_cast<float>(
        std::clamp(FirstNumber(attributes.value(QStringLiteral("stop-opacity")), 1), 0.0, 1.0)));
    // An offset below an earlier one moves up to it.
    double offset = std::clamp(Fraction(attributes.value(QStringLiteral("offset")), 0), 0.0, 1.0);
    if (!gradient.stops.isEmpty())
        offset = std::max(offset, gradient.stops.back().first);
    gradient.stops.append({offset, colour});
}

/// The gradient drawn across an image one pixel wide (or high) and `Steps` long, to be stretched over a
/// shape.
QImage ShadingImage(const Gradient& gradient) {
    constexpr int Steps = 256;
    const bool vertical = gradient.start.x() == gradient.end.x();
    QImage image(vertical ? QSize(1, Steps) : QSize(Steps, 1), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QLinearGradient fill(gradient.start * Steps, gradient.end * Steps);
    fill.setStops(gradient.stops);
    QPainter painter(&image);
    painter.fillRect(image.rect(), fill);
    painter.end();
    const bool opaque = std::all_of(gradient.stops.begin(), gradient.stops.end(),
                                    [](const QGradientStop& stop) { return stop.second.alpha() == 255; });
    return opaque ? image.convertToFormat(QImage::Format_RGB32) : image;
}

/// One image for each shading in the whole program, so that every picture of a report draws the same one:
/// a PDF recognises an image it holds already by its cache key.
QImage CachedShadingImage(const Gradient& gradient) {
    constexpr int MostKept = 64;
    static QMutex guard;
    static QHash<QByteArray, QImage> images;
    QByteArray key;
    QDataStream stream(&key, QIODevice::WriteOnly);
    stream << gradient.start << gradient.end << gradient.stops;
    const QMutexLocker lock(&guard);
    if (const auto found = images.constFind(key); found != images.constEnd())
        return *found;
    if (images.size() >= MostKept)
        images.clear();
    return *images.insert(key, ShadingImage(gradient));
}

/// The rectangle's outline; nothing when its colour is one the painter cannot read.
std::optional<QPen> OutlineOf(const Inherited& state) {
    if (state.stroke == u"none" || !(state.strokeWidth > 0))
        return QPen(Qt::NoPen);
    const QColor colour = QColor::fromString(state.stroke);
    if (!colour.isValid())
        return std::nullopt;
    QPen pen(colour, state.strokeWidth);
    pen.setJoinStyle(state.strokeJoin == u"bevel"   ? Qt::BevelJoin
                     : state.strokeJoin == u"round" ? Qt::RoundJoin
                                                    : Qt::MiterJoin);
    pen.setMiterLimit(4);
    return pen;
}

/// Reads an SVG document into its texts, its shaded rectangles and the rest, which the SVG renderer draws.
class SvgReading {
public:
    /// With `takeShadedRects` false the rest keeps the shaded rectangles, with `takeTexts` false the texts.
    SvgReading(const QByteArray& svg, bool takeShadedRects, bool takeTexts)
        : reader_(svg), writer_(&rest), takeShadedRects_(takeShadedRects), takeTexts_(takeTexts),
          referencedNames_(ReferencedNames(svg)), textsWithParts_(TextsWithParts(svg)) {}

    /// False when the document is no well-formed XML.
    bool read();
    /// Drawing the shaded rectangles apart would change the picture: something other than a text follows
    /// one, changing what covers what, or a style sheet may restyle them.
    bool shadedRectsMustStay() const noexcept { return shadedRectsMustStay_; }
    /// A style sheet may give any element a look its attributes do not tell.
    bool hasStyleSheet() const noexcept { return hasStyleSheet_; }

    /// The document without the elements the painter draws itself.
    QByteArray rest;
    std::vector<SvgPicture::Text> texts;
    std::vector<SvgPicture::ShadedRect> shadedRects;
    QRectF viewBox;
    /// The document's root lets its drawing show outside its view box.
    bool overflowVisible = false;

private:
    void startElement();
    /// Whether the painter draws the text as the SVG renderer would; otherwise the renderer draws it.
    bool textCanBeTaken(const QHash<QString, QString>& attributes);
    void readText(const QHash<QString, QString>& attributes);
    /// Takes the rectangle into `shadedRects` if a shading image can draw it; false otherwise.
    bool readShadedRect(const QHash<QString, QString>& attributes);

    QXmlStreamReader reader_;
    QXmlStreamWriter writer_;
    const bool takeShadedRects_;
    const bool takeTexts_;
    const QSet<QString> referencedNames_;
    const QSet<int> textsWithParts_;
    int textsSeen_ = 0;
    std::vector<Inherited> states_{Inherited()};
    QHash<QString, Gradient> gradients_;
    Gradient* openGradient_ = nullptr;
    bool shadedRectsMustStay_ = false;
    bool hasStyleSheet_ = false;
};

bool SvgReading::read() {
    while (!reader_.atEnd()) {
        const QXmlStreamReader::TokenType token = reader_.readNext();
        if (token == QXmlStreamReader::StartElement) {
            startElement();
            continue;
        }
        if (token == QXmlStreamReader::EndElement) {
            if (reader_.name() == u"linearGradient")
                openGradient_ = nullptr;
            states_.pop_back();
        }
        if (token != QXmlStreamReader::Invalid)
            writer_.writeCurrentToken(reader_);
    }
    return !reader_.hasError();
}

void SvgReading::startElement() {
    const QHash<QString, QString> attributes = AttributesOf(reader_.attributes());
    states_.push_back(Apply(states_.back(), attributes));
    if (referencedNames_.contains(attributes.value(QStringLiteral("id"))))
        states_.back().referenced = true;
    const QStringView name = reader_.name();
    // What these hold is drawn elsewhere, if at all; a picture within the picture has user units of its own.
    static const char* const notDrawnHere[] = {"defs",    "symbol", "clipPath", "mask",
                                               "pattern", "marker", "switch"};
    if (std::any_of(std::begin(notDrawnHere), std::end(notDrawnHere),
                    [&name](const char* container) { return name == QLatin1String(container); }) ||
        (name == u"svg" && states_.size() > 2)) {
        states_.back().plain = false;
        states_.back().plainText = false;
    }
    if (name == u"svg" && states_.size() == 2) {
        const std::vector<double> box = Numbers(attributes.value(QStringLiteral("viewBox")));
        if (box.size() == 4)
            viewBox = QRectF(box[0], box[1], box[2], box[3]);
        const QString overflow = attributes.value(QStringLiteral("overflow"));
        overflowVisible = overflow == u"visible" || overflow == u"auto";
    }
    if (name == u"text" && textCanBeTaken(attributes)) {
        readText(attributes);
        return;
    }
    if (name == u"rect" && readShadedRect(attributes))
        return;
    writer_.writeCurrentToken(reader_);
    hasStyleSheet_ = hasStyleSheet_ || name == u"style";
    shadedRectsMustStay_ = shadedRectsMustStay_ || !shadedRects.empty() || hasStyleSheet_;
    if (name == u"linearGradient" && attributes.contains(QStringLiteral("id")))
        openGradient_ = &*gradients_.insert(attributes.value(QStringLiteral("id")), GradientOf(attributes));
    else if (name == u"stop" && openGradient_ != nullptr)
        AddStop(*openGradient_, attributes);
}

bool SvgReading::textCanBeTaken(const QHash<QString, QString>& attributes) {
    const Inherited& state = states_.back();
    const bool hasParts = textsWithParts_.contains(textsSeen_++);
    // A text in a definition is drawn only where it is used, a hidden or faded one differently; an
    // outlined one, one shaded, placed or sized in a unit the painter does not share, or one whose parts
    // have places or looks of their own, the painter cannot draw alike.
    const auto inUserUnits = [&attributes](const char* name) {
        return InUserUnits(attributes.value(QLatin1String(name)));
    };
    return takeTexts_ && state.plainText && !state.referenced && state.sizeInUserUnits && state.stroke == u"none" &&
           (state.fill == u"none" || QColor::fromString(state.fill).isValid()) && inUserUnits("x") &&
           inUserUnits("y") && !attributes.contains(QStringLiteral("dx")) &&
           !attributes.contains(QStringLiteral("dy")) && !hasParts;
}

void SvgReading::readText(const QHash<QString, QString>& attributes) {
    const Inherited& state = states_.back();
    QString text = reader_.readElementText(QXmlStreamReader::IncludeChildElements);
    if (!state.preserveSpace)
        text = text.simplified();
    QColor colour = QColor::fromString(state.fill);
    if (!text.isEmpty() && state.fill != u"none") {
        colour.setAlphaF(static_cast<float>(colour.alphaF() * state.fillOpacity));
        texts.push_back({text,
                         QPointF(FirstNumber(attributes.value(QStringLiteral("x")), 0),
                                 FirstNumber(attributes.value(QStringLiteral("y")), 0)),
                         state.transform, state.family, state.size, state.weight, state.italic, colour,
                         state.anchor});
    }
    states_.pop_back();
}

bool SvgReading::readShadedRect(const QHash<QString, QString>& attributes) {
    static const QRegularExpression reference(QStringLiteral(R"(^url\(\s*#([^)\s]+)\s*\)$)"));
    const Inherited& state = states_.back();
    const QRegularExpressionMatch fill = reference.match(state.fill);
    const auto gradient = fill.hasMatch() ? gradients_.constFind(fill.captured(1)) : gradients_.constEnd();
    // A rectangle another element may use by its name stays where that element finds it.
    if (!takeShadedRects_ || !state.plain || state.referenced || state.fillOpacity != 1 ||
        attributes.contains(QStringLiteral("id")) || gradient == gradients_.constEnd() || !gradient->usable ||
        gradient->stops.isEmpty())
        return false;
    const auto length = [&attributes](const char* name) {
        const QString value = attributes.value(QLatin1String(name));
        return value.contains(u'%') ? qQNaN() : FirstNumber(value, 0);
    };
    const QRectF rect(length("x"), length("y"), length("width"), length("height"));
    const std::optional<QPen> outline = OutlineOf(state);
    if (!(rect.width() > 0 && rect.height() > 0) || length("rx") != 0 || length("ry") != 0 || !outline)
        return false;
    shadedRects.push_back({rect, state.transform, CachedShadingImage(*gradient), *outline});
    reader_.skipCurrentElement();
    states_.pop_back();
    return true;
}

} // namespace

SvgPicture::SvgPicture(const QByteArray& svg) {
    auto reading = std::make_unique<SvgReading>(svg, true, true);
    if (!reading->read())
        return;
    if (reading->shadedRectsMustStay()) {
        reading = std::make_unique<SvgReading>(svg, false, !reading->hasStyleSheet());
        reading->read();
    }
    renderer_ = std::make_unique<QSvgRenderer>(reading->rest);
    valid_ = renderer_->isValid();
    texts_ = std::move(reading->texts);
    shadedRects_ = std::move(reading->shadedRects);
    viewBox_ = reading->viewBox.isEmpty() ? renderer_->viewBoxF() : reading->viewBox;
    clipped_ = !reading->overflowVisible;
}

SvgPicture::~SvgPicture() = default;

void SvgPicture::render(QPainter& painter, const QRectF& frame, bool keepAspect) const {
    if (!valid_)
        return;
    QRectF target = frame;
    if (keepAspect && !viewBox_.isEmpty()) {
        target.setSize(viewBox_.size().scaled(frame.size(), Qt::KeepAspectRatio));
        target.moveCenter(frame.center());
    }
    renderer_->setAspectRatioMode(Qt::IgnoreAspectRatio);
    renderer_->render(&painter, target);
    if ((texts_.empty() && shadedRects_.empty()) || viewBox_.isEmpty())
        return;
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(target.width() / viewBox_.width(), target.height() / viewBox_.height());
    painter.translate(-viewBox_.topLeft());
    drawShadedRects(painter);
    drawTexts(painter);
    painter.restore();
}

void SvgPicture::drawShadedRects(QPainter& painter) const {
    const QTransform picture = painter.worldTransform();
    // A shading image is stored as it is: a lossy one would show its blocks.
    painter.setRenderHint(QPainter::LosslessImageRendering);
    for (const ShadedRect& shaded : shadedRects_) {
        painter.setWorldTransform(shaded.transform * picture);
        painter.drawImage(shaded.rect, shaded.shading);
        painter.setPen(shaded.outline);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(shaded.rect);
    }
    painter.setWorldTransform(picture);
}

void SvgPicture::drawTexts(QPainter& painter) const {
    const QTransform picture = painter.worldTransform();
    const int dpi = painter.device() != nullptr ? painter.device()->logicalDpiY() : 96;
    for (const Text& text : texts_) {
        QFont font(text.family);
        font.setPointSizeF(LayoutPixels * 72 / dpi);
        font.setWeight(static_cast<QFont::Weight>(text.weight));
        font.setItalic(text.italic);
        font.setHintingPreference(QFont::PreferNoHinting);
        painter.setFont(font);
        painter.setPen(text.colour);
        const double scale = text.sizeUnits / LayoutPixels;
        painter.setWorldTransform(QTransform::fromScale(scale, scale) * text.transform * picture);
        QPointF origin = text.position / scale;
        if (text.anchor == u"middle" || text.anchor == u"end") {
            const double advance = QFontMetricsF(font, painter.device()).horizontalAdvance(text.text);
            origin.rx() -= text.anchor == u"middle" ? advance / 2 : advance;
        }
        painter.drawText(origin, text.text);
    }
    painter.setWorldTransform(picture);
}

} // namespace drelm::reports
