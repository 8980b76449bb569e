#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace drelm::test {

/// A word of a PDF page as poppler's pdftotext reads it, its box in millimetres from the page's top left.
struct PdfWord {
    int page = 0;
    QString text;
    double xMinMm = 0;
    double yMinMm = 0;
    double xMaxMm = 0;
    double yMaxMm = 0;
};

/// Every word of every page (pages counted from 1), read with pdftotext -bbox.
std::vector<PdfWord> PdfWords(const QString& pdfFile);
/// The first word with that text on the page, or nullptr.
const PdfWord* FindWord(const std::vector<PdfWord>& words, int page, const QString& text);
/// Of the words with that text on the page, the one whose top left corner is nearest to the point; nullptr
/// when the page has no such word.
const PdfWord* NearestWord(const std::vector<PdfWord>& words, int page, const QString& text, double xMm,
                           double yMm);
/// The text of each page laid out as printed (pdftotext -layout), one entry per page.
QStringList PdfPageTexts(const QString& pdfFile);
/// A line of a page's text (PdfPageTexts) that holds the cells in order, one or more blanks apart.
bool HasRow(const QString& page, const QStringList& cells);
/// Renders the first `pages` pages to PNG files "<prefix>-<n>.png" (pdftoppm); true when it ran.
bool PdfToPng(const QString& pdfFile, const QString& prefix, int pages, int dpi = 100);

} // namespace drelm::test
