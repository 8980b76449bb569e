#pragma once

#include "corpusfile.h"

#include <QByteArray>
#include <QString>

namespace drelm::corpus {

/// Where the report prints the date, on its first page, as a share of the page's width and height; a picture
/// of the page has this box blanked before it is compared, as the date changes from day to day.
struct PageBox {
    double left;
    double top;
    double right;
    double bottom;
};
extern const PageBox DateOnFirstPage;

/// What a PDF file holds: its page count, its properties but the creation and change stamps, and the text of
/// each page as pdftotext -layout lays it out.
void AddPdf(CorpusFile& file, const QString& pdf);
/// The text of an RTF file, control words as they are; the data of each picture as its size and SHA-256.
void AddRtf(CorpusFile& file, const QString& rtf);
/// The text of an HTML file, and the name and SHA-256 of every file of the folder beside it.
void AddHtml(CorpusFile& file, const QString& html);
/// The pages of a picture export in the folder, in page order: each page's size and the SHA-256 of its pixels
/// as decoded (the first page's date blanked), so that only what the page shows counts.
void AddPagePictures(CorpusFile& file, const QString& folder);
/// The text of a file read as the program reads its own files: UTF-8 after a byte-order mark, else
/// Windows-1252.
QString ProgramFileText(const QByteArray& bytes);

} // namespace drelm::corpus
