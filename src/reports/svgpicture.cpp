#include "svgpicture.h"

#include <memory>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QXmlStreamReader>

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
    QString family;
    double size = 16;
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

/// An SVG transform list ("matrix(...) translate(...) scale(...) rotate(...)"); the rightmost applies first.
QTransform TransformOf(const QString& list) {
    static const QRegularExpression function(QStringLiteral(R"((matrix|translate|scale|rotate)\s*\(([^)]*)\))"));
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

Inherited Apply(const Inherited& parent, const QHash<QString, QString>& attributes) {
    Inherited state = parent;
    const auto has = [&attributes](const char* name) { return attributes.contains(QLatin1String(name)); };
    const auto value = [&attributes](const char* name) { return attributes.value(QLatin1String(name)); };
    if (has("transform"))
        state.transform = TransformOf(value("transform")) * parent.transform;
    if (has("fill"))
        state.fill = value("fill");
    if (has("fill-opacity"))
        state.fillOpacity = FirstNumber(value("fill-opacity"), 1);
    if (has("font-family"))
        state.family = value("font-family").remove(u'\'').remove(u'"');
    if (has("font-size"))
        state.size = FirstNumber(value("font-size"), parent.size);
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

} // namespace

SvgPicture::SvgPicture(const QByteArray& svg) {
    // Offsets count the characters of the decoded document, so the document is read as text.
    const QString document = QString::fromUtf8(svg);
    QXmlStreamReader reader(document);
    std::vector<Inherited> states{Inherited()};
    QString withoutTexts;
    withoutTexts.reserve(document.size());
    qsizetype copiedTo = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QHash<QString, QString> attributes = AttributesOf(reader.attributes());
            states.push_back(Apply(states.back(), attributes));
            if (reader.name() == u"svg" && states.size() == 2 && attributes.contains(QStringLiteral("viewBox"))) {
                const std::vector<double> box = Numbers(attributes.value(QStringLiteral("viewBox")));
                if (box.size() == 4)
                    viewBox_ = QRectF(box[0], box[1], box[2], box[3]);
            }
            if (reader.name() == u"text") {
                // The reader's offsets may run a character ahead; the tags themselves mark the element.
                const qsizetype start = document.lastIndexOf(u"<text", reader.characterOffset());
                const Inherited& state = states.back();
                QString text = reader.readElementText(QXmlStreamReader::IncludeChildElements);
                if (!state.preserveSpace)
                    text = text.simplified();
                QColor colour = QColor::fromString(state.fill);
                if (!text.isEmpty() && colour.isValid() && state.fill != u"none") {
                    colour.setAlphaF(static_cast<float>(colour.alphaF() * state.fillOpacity));
                    texts_.push_back({text,
                                      QPointF(FirstNumber(attributes.value(QStringLiteral("x")), 0),
                                              FirstNumber(attributes.value(QStringLiteral("y")), 0)),
                                      state.transform, state.family, state.size, state.weight, state.italic,
                                      colour, state.anchor});
                }
                const qsizetype end = document.lastIndexOf(u"</text>", reader.characterOffset());
                if (start >= copiedTo && end > start) {
                    withoutTexts += QStringView(document).mid(copiedTo, start - copiedTo);
                    copiedTo = end + 7;
                }
                states.pop_back();
            }
        } else if (token == QXmlStreamReader::EndElement) {
            states.pop_back();
        }
    }
    if (reader.hasError())
        return;
    withoutTexts += QStringView(document).mid(copiedTo);
    renderer_ = std::make_unique<QSvgRenderer>(withoutTexts.toUtf8());
    valid_ = renderer_->isValid();
    if (viewBox_.isEmpty())
        viewBox_ = renderer_->viewBoxF();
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
    if (texts_.empty() || viewBox_.isEmpty())
        return;
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(target.width() / viewBox_.width(), target.height() / viewBox_.height());
    painter.translate(-viewBox_.topLeft());
    drawTexts(painter);
    painter.restore();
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
