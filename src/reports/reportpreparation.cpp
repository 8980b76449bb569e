#include "reportpreparation.h"

#include "reportrenderer.h"

#include <algorithm>
#include <cmath>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QTextLayout>

namespace drelm::reports {
namespace {

/// A piece of an evaluated text: literal text, or the page count that is known only at the end.
struct TextPart {
    QString text;
    bool totalPages = false;
};

/// A prepared text object that shows the page count, with the pieces of its text.
struct DeferredText {
    std::size_t page;
    std::size_t object;
    std::vector<TextPart> parts;
};

/// Line breaks of the template and the data (a carriage return, alone or before a line feed) become line
/// feeds, which every target breaks lines at.
QString WithLineFeeds(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QChar(u'\r'), QChar(u'\n'));
    return text;
}

/// A text as its frame shows it and, for a text that grows, the height its lines take.
struct FittedText {
    QString text;
    double heightMm = 0;
};

/// Texts measured at the PDF's resolution, so that they fit where they are printed: the heights of texts
/// that grow, and the lines of fixed frames.
class TextMeasure {
public:
    TextMeasure() : device_(8, 8, QImage::Format_RGB32) {
        const int dotsPerMetre = static_cast<int>(std::lround(1200 / 0.0254));
        device_.setDotsPerMeterX(dotsPerMetre);
        device_.setDotsPerMeterY(dotsPerMetre);
        painter_.begin(&device_);
    }

    /// The object's text as its frame shows it, the same in every target: a word wider than the frame is
    /// broken at the frame's edge and goes on on the next line; a frame that does not grow ends the text with
    /// the last line it holds whole (at least the first), so that a long block is cut between two lines,
    /// never through one.
    const FittedText& fit(const PreparedObject& object, bool grows) {
        // Most texts recur on every page (headers, notes, footers) or in every system's cells.
        const ReportFont& font = object.font;
        const QString key = QStringLiteral("%1\x1f%2\x1f%3\x1f%4\x1f%5\x1f%6")
                                .arg(object.text, font.family)
                                .arg(font.pointSize)
                                .arg(int(font.bold) | int(font.italic) << 1 | int(font.underline) << 2 |
                                     int(object.wordWrap) << 3 | int(grows) << 4)
                                .arg(object.rectMm.width())
                                .arg(object.rectMm.height());
        const auto known = fitted_.constFind(key);
        if (known != fitted_.cend())
            return *known;
        return *fitted_.insert(key, fitted(object, grows));
    }

private:
    static constexpr double PixelsPerMm = 1200 / 25.4;

    FittedText fitted(const PreparedObject& object, bool grows) {
        FittedText result{object.text, 0};
        QRectF needed = neededRect(object, result.text);
        if (object.wordWrap && needed.width() > textWidth(object)) {
            result.text = withLongWordsBroken(object);
            needed = neededRect(object, result.text);
        }
        result.heightMm = heightMmOf(needed);
        if (!grows && result.heightMm > object.rectMm.height() + 1e-6)
            result.text = cutToWholeLines(object, result.text);
        return result;
    }

    /// The text with a line feed where a word wider than the frame reaches its edge. The break goes into the
    /// text rather than being left to each target, so that a word processor, which breaks such a word where
    /// its own measures say, breaks it here too.
    QString withLongWordsBroken(const PreparedObject& object) {
        QStringList paragraphs = object.text.split(u'\n');
        for (QString& paragraph : paragraphs)
            paragraph = withLongWordsBroken(object, paragraph);
        return paragraphs.join(u'\n');
    }
    QString withLongWordsBroken(const PreparedObject& object, const QString& paragraph) {
        QTextLayout layout(paragraph, font(object), &device_);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, paragraph);
        QString broken;
        qsizetype taken = 0;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(textWidth(object));
            // A line that ends where the text offers no break ends inside a word that did not fit.
            const qsizetype end = line.textStart() + line.textLength();
            breaks.setPosition(end);
            if (end < paragraph.size() && !breaks.isAtBoundary()) {
                broken += paragraph.mid(taken, end - taken) + u'\n';
                taken = end;
            }
        }
        layout.endLayout();
        return broken + paragraph.mid(taken);
    }

    QString cutToWholeLines(const PreparedObject& object, const QString& text) {
        const double room = object.rectMm.height() + 1e-6;
        QString kept;
        bool firstLine = true;
        qsizetype paragraphStart = 0;
        for (const QString& paragraph : text.split(u'\n')) {
            QTextLayout layout(paragraph, font(object), &device_);
            QTextOption option;
            option.setWrapMode(object.wordWrap ? QTextOption::WordWrap : QTextOption::ManualWrap);
            layout.setTextOption(option);
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(textWidth(object));
                QString lines = text.left(paragraphStart + line.textStart() + line.textLength());
                while (!lines.isEmpty() && lines.back().isSpace())
                    lines.chop(1);
                if (!firstLine && heightMm(object, lines) > room)
                    return kept;
                kept = lines;
                firstLine = false;
            }
            layout.endLayout();
            paragraphStart += paragraph.size() + 1;
        }
        return kept;
    }

    QFont font(const PreparedObject& object) { return PainterFont(object.font, painter_, PixelsPerMm); }
    /// The report has a handful of fonts, each measured by its own metrics.
    const QFontMetricsF& metricsOf(const PreparedObject& object) {
        const QFont wanted = font(object);
        auto known = metrics_.find(wanted.key());
        if (known == metrics_.end())
            known = metrics_.insert(wanted.key(), QFontMetricsF(wanted, &device_));
        return *known;
    }
    static double textWidth(const PreparedObject& object) {
        return (object.rectMm.width() - 2 * TextInsetXMm) * PixelsPerMm;
    }
    /// The room the text's lines take, in device units: wider than the frame when a word is.
    QRectF neededRect(const PreparedObject& object, const QString& text) {
        return metricsOf(object).boundingRect(QRectF(0, 0, textWidth(object), 1e6),
                                              object.wordWrap ? Qt::TextWordWrap : 0, text);
    }
    static double heightMmOf(const QRectF& needed) {
        return needed.height() / PixelsPerMm + 2 * TextInsetYMm;
    }
    double heightMm(const PreparedObject& object, const QString& text) {
        return heightMmOf(neededRect(object, text));
    }

    QImage device_;
    QPainter painter_;
    QHash<QString, FittedText> fitted_;
    QHash<QString, QFontMetricsF> metrics_;
};

} // namespace

void ReportRun::setPageVisible(const QString& pageName, bool visible) {
    if (TemplatePage* page = template_.findPage(pageName))
        page->visible = visible;
}

bool ReportRun::isPageVisible(const QString& pageName) const {
    const TemplatePage* page = template_.findPage(pageName);
    return page && page->visible;
}

class ReportPreparation {
public:
    ReportPreparation(const ReportTemplate& report, ReportEvents& events, QDate date)
        : working_(report), events_(events), run_(working_),
          date_(QLocale().toString(date, QLocale::ShortFormat)) {}

    PreparedReport prepare() {
        if (working_.dataSet.isEmpty()) {
            runPages();
        } else {
            events_.First();
            while (!events_.CheckEof(run_)) {
                if (!runPages())
                    break;
                ++run_.recNo_;
            }
        }
        fillPageCounts();
        return std::move(prepared_);
    }

private:
    /// Runs every visible page once; false when none was visible.
    bool runPages() {
        bool anyPage = false;
        for (std::size_t p = 0; p < working_.pages.size(); ++p) {
            if (!working_.pages[p].visible)
                continue;
            anyPage = true;
            runPage(working_.pages[p]);
        }
        return anyPage;
    }

    void runPage(TemplatePage& page) {
        run_.page_ = &page;
        PreparedPage& prepared = prepared_.pages.emplace_back();
        prepared.templatePage = page.name;
        prepared.sizeMm = page.sizeMm;
        const QPointF origin(page.marginsMm.left(), page.marginsMm.top());
        for (TemplateObject& object : page.objects) {
            events_.BeforePrint(run_, object);
            if (!object.visible)
                continue;
            prepared.objects.push_back(prepareObject(object, origin));
        }
    }

    PreparedObject prepareObject(const TemplateObject& object, QPointF origin) {
        PreparedObject result;
        result.kind = object.kind;
        result.name = object.name;
        result.rectMm = object.rectMm.translated(origin);
        switch (object.kind) {
        case ObjectKind::Text: {
            result.font = object.font;
            result.horizontalAlign = object.horizontalAlign;
            result.verticalAlign = object.verticalAlign;
            result.wordWrap = object.wordWrap;
            std::vector<TextPart> parts =
                object.literalText ? std::vector<TextPart>{{object.text}} : evaluate(object.text);
            for (TextPart& part : parts)
                part.text = WithLineFeeds(std::move(part.text));
            result.text = joined(parts, QString());
            if (std::any_of(parts.begin(), parts.end(), [](const TextPart& part) { return part.totalPages; }))
                deferred_.push_back({prepared_.pages.size() - 1, prepared_.pages.back().objects.size(),
                                     std::move(parts)});
            const FittedText& fitted = measure_.fit(result, object.growToText);
            result.text = fitted.text;
            if (object.growToText)
                result.rectMm.setHeight(std::max(result.rectMm.height(), fitted.heightMm));
            break;
        }
        case ObjectKind::Picture:
            result.image = object.image;
            result.svg = object.svg;
            result.keepAspect = object.keepAspect;
            break;
        case ObjectKind::Line:
            result.lineWidthMm = object.lineWidthMm;
            result.lineColour = object.lineColour;
            break;
        }
        return result;
    }

    /// The text with every expression in brackets replaced by its value; the page count stays a piece of its
    /// own. An opening bracket without its closing one is printed as it stands.
    std::vector<TextPart> evaluate(const QString& text) {
        std::vector<TextPart> parts(1);
        qsizetype position = 0;
        while (position < text.size()) {
            const qsizetype open = text.indexOf(QChar(u'['), position);
            const qsizetype close = open < 0 ? -1 : text.indexOf(QChar(u']'), open + 1);
            if (close < 0) {
                parts.back().text += text.mid(position);
                break;
            }
            parts.back().text += text.mid(position, open - position);
            const QString expression = text.mid(open + 1, close - open - 1).trimmed();
            if (expression == u"TotalPages#") {
                parts.push_back({QString(), true});
                parts.emplace_back();
            } else {
                parts.back().text += valueOf(expression);
            }
            position = close + 1;
        }
        return parts;
    }

    QString valueOf(const QString& expression) {
        if (expression == u"Date")
            return date_;
        if (expression == u"Page#")
            return QString::number(prepared_.pages.size());
        const QString prefix = working_.dataSet + QStringLiteral(".\"");
        if (!working_.dataSet.isEmpty() && expression.startsWith(prefix, Qt::CaseInsensitive) &&
            expression.endsWith(QChar(u'"')) && expression.size() > prefix.size())
            return events_.GetValue(run_, expression.mid(prefix.size(), expression.size() - prefix.size() - 1));
        return events_.GetValue(run_, expression);
    }

    static QString joined(const std::vector<TextPart>& parts, const QString& totalPages) {
        QString text;
        for (const TextPart& part : parts)
            text += part.totalPages ? totalPages : part.text;
        return text;
    }

    void fillPageCounts() {
        const QString total = QString::number(prepared_.pages.size());
        for (const DeferredText& text : deferred_)
            prepared_.pages[text.page].objects[text.object].text = joined(text.parts, total);
    }

    ReportTemplate working_;
    ReportEvents& events_;
    ReportRun run_;
    const QString date_;
    PreparedReport prepared_;
    std::vector<DeferredText> deferred_;
    TextMeasure measure_;
};

PreparedReport PrepareReport(const ReportTemplate& report, ReportEvents& events, QDate date) {
    return ReportPreparation(report, events, date).prepare();
}

void ReturnFreedMemory() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

} // namespace drelm::reports
