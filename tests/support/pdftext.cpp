/*
 * Reads a PDF's text through poppler's command-line tools. It can give words with their boxes in
 * millimetres, the laid-out text of each page, or PNG renderings. PdfWords feeds FindWord and
 * NearestWord, and PdfPageTexts feeds HasRow. Run returns empty output on any failure, so a PDF
 * that cannot be read gives empty results rather than an error.
 */
#include "pdftext.h"

#include <cmath>
#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace drelm::test {
namespace {

// About 0.3528 mm per point, so an A4 width of 595.276 pt becomes 210 mm.
constexpr double MmPerPoint = 25.4 / 72;

QByteArray Run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    // A timeout, crash or non-zero exit gives empty output; PdfWords then returns no words and
    // PdfPageTexts no pages.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return {};
    return process.readAllStandardOutput();
}

} // namespace

std::vector<PdfWord> PdfWords(const QString& pdfFile) {
    std::vector<PdfWord> words;
    QXmlStreamReader xml(Run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdfFile, QStringLiteral("-")}));
    // The counter rises at each page start, so words of the first page get 1; a word before any
    // page element would keep 0.
    int page = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"page") {
            ++page;
        } else if (xml.name() == u"word") {
            const auto attributes = xml.attributes();
            PdfWord word;
            word.page = page;
            word.xMinMm = attributes.value(QStringLiteral("xMin")).toDouble() * MmPerPoint;
            word.yMinMm = attributes.value(QStringLiteral("yMin")).toDouble() * MmPerPoint;
            word.xMaxMm = attributes.value(QStringLiteral("xMax")).toDouble() * MmPerPoint;
            word.yMaxMm = attributes.value(QStringLiteral("yMax")).toDouble() * MmPerPoint;
            // readElementText consumes up to the word's end tag, so the loop continues after it.
            word.text = xml.readElementText();
            words.push_back(word);
        }
    }
    return words;
}

const PdfWord* FindWord(const std::vector<PdfWord>& words, int page, const QString& text) {
    for (const PdfWord& word : words) {
        // Words are in reading order, so this is the first match in the document on that page.
        if (word.page == page && word.text == text)
            return &word;
    }
    return nullptr;
}

const PdfWord* NearestWord(const std::vector<PdfWord>& words, int page, const QString& text, double xMm,
                           double yMm) {
    const PdfWord* nearest = nullptr;
    double best = 0;
    for (const PdfWord& word : words) {
        // Euclidean distance in millimetres from the word's top left corner to the point.
        const double distance = std::hypot(word.xMinMm - xMm, word.yMinMm - yMm);
        // The strict comparison keeps the earlier word when two are equally near.
        if (word.page == page && word.text == text && (!nearest || distance < best)) {
            nearest = &word;
            best = distance;
        }
    }
    return nearest;
}

QStringList PdfPageTexts(const QString& pdfFile) {
    QString text = QString::fromUtf8(
        Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdfFile, QStringLiteral("-")}));
    // Pages are split at form feeds; a blank piece after the last one is dropped, and empty output
    // ("" splits into one empty piece) gives an empty list.
    QStringList pages = text.split(QChar(u'\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

bool HasRow(const QString& page, const QStringList& cells) {
    QStringList quoted;
    for (const QString& cell : cells)
        quoted << QRegularExpression::escape(cell);
    const QRegularExpression row(QStringLiteral("(^|\\s)") + quoted.join(QStringLiteral("\\s+")) +
                                     QStringLiteral("(\\s|$)"),
                                 QRegularExpression::MultilineOption);
    return row.match(page).hasMatch();
}

bool PdfToPng(const QString& pdfFile, const QString& prefix, int pages, int dpi) {
    QProcess process;
    process.start(QStringLiteral("pdftoppm"),
                  {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-l"),
                   QString::number(pages), pdfFile, prefix});
    // -l stops pdftoppm after `pages` pages; the result is true when it finishes within 60 seconds
    // with exit code 0.
    return process.waitForFinished(60000) && process.exitCode() == 0;
}

} // namespace drelm::test
