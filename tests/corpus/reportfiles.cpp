/*
 * Turns a report's exports into named lines of a CorpusFile so that two recordings compare line by
 * line. A PDF gives pdfinfo's properties and each page's text. An RTF gives its lines, with each
 * picture's hexadecimal data folded into a size and hash. An HTML file gives its lines and a hash
 * of every other file in its folder, and a picture export gives each page's size and pixel hash.
 * What changes between runs is dropped or blanked first: the PDF's date and size stamps and the
 * first page's printed date.
 */
#include "reportfiles.h"

#include "model/textfile.h"
#include "support/externaltool.h"
#include "support/pdftext.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>

namespace drelm::corpus {

namespace {

using namespace Qt::Literals::StringLiterals;

QByteArray fileBytes(const QString& fileName) {
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString sha256(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Converting to ARGB32 first makes every row exactly width × 4 bytes, whatever format the file
// decoded to, so equal pixels hash equally. On the first page the date box is painted white before
// hashing. For a page 850 px wide the box starts at 112 / 215.9 × 850 ≈ 441 px across.
QString pixelHash(QImage image, bool firstPage) {
    image = image.convertToFormat(QImage::Format_ARGB32);
    if (firstPage) {
        const double w = image.width();
        const double h = image.height();
        QPainter painter(&image);
        painter.fillRect(QRectF(QPointF(DateOnFirstPage.left * w, DateOnFirstPage.top * h),
                                QPointF(DateOnFirstPage.right * w, DateOnFirstPage.bottom * h)),
                         Qt::white);
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (int y = 0; y < image.height(); ++y)
        hash.addData(
            QByteArrayView(reinterpret_cast<const char*>(image.constScanLine(y)), image.width() * 4));
    return QString::fromLatin1(hash.result().toHex());
}

} // namespace

// The date's frame of the report template, 104 to 144 mm across and 32 to 37 mm down inside the 10 mm margins
// of a US Letter page, widened by a few millimetres for the text's overhang.
const PageBox DateOnFirstPage{112.0 / 215.9, 40.0 / 279.4, 156.0 / 215.9, 49.0 / 279.4};

void AddPdf(CorpusFile& file, const QString& pdf) {
    // A missing export still leaves one line, "file (none)", so its absence shows as a difference
    // rather than as nothing.
    if (!QFileInfo::exists(pdf)) {
        file.add(u"file"_s, u"(none)"_s);
        return;
    }
    // pdfinfo prints "Key: value" lines; the key is the text before the first colon and the value
    // all after it, so values that hold colons stay whole.
    const test::ToolRun info = test::RunTool(u"pdfinfo"_s, {pdf});
    static const QRegularExpression stamps(u"^(CreationDate|ModDate|File size):"_s);
    for (const QString& line : QString::fromUtf8(info.out).split(u'\n', Qt::SkipEmptyParts)) {
        if (stamps.match(line).hasMatch())
            continue;
        file.add(u"info "_s + line.section(u':', 0, 0), line.section(u':', 1).trimmed());
    }
    const QStringList pages = test::PdfPageTexts(pdf);
    // Page numbers are padded to three digits, "page 002 line", so the names sort in page order.
    for (qsizetype page = 0; page < pages.size(); ++page)
        file.addLines(u"page %1 line"_s.arg(page + 1, 3, 10, QChar(u'0')), pages[page]);
}

void AddRtf(CorpusFile& file, const QString& rtf) {
    if (!QFileInfo::exists(rtf)) {
        file.add(u"file"_s, u"(none)"_s);
        return;
    }
    // A picture's data, lines of hexadecimal digits, counts by its hash: the same pictures are in the HTML.
    static const QRegularExpression pictureData(u"^[0-9a-f]+$"_s);
    // Latin-1 maps each byte to one character, so every RTF byte is read without loss; CRLF
    // becomes LF before splitting.
    const QStringList lines = QString::fromLatin1(fileBytes(rtf)).replace(u"\r\n"_s, u"\n"_s).split(u'\n');
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QString name = u"line %1"_s.arg(n + 1, 4, 10, QChar(u'0'));
        // Blank lines are skipped but keep their number, so a later line's name does not change
        // when a blank line appears above it.
        if (!pictureData.match(lines[n]).hasMatch()) {
            if (!lines[n].trimmed().isEmpty())
                file.add(name, lines[n]);
            continue;
        }
        QByteArray data;
        // A run of consecutive hex lines is one picture. The inner loop stops on the first other
        // line, and --n steps back so the outer ++n visits it. Three lines of 64 digits give 192
        // digits, reported as 96 bytes.
        for (; n < lines.size() && pictureData.match(lines[n]).hasMatch(); ++n)
            data += lines[n].toLatin1();
        --n;
        file.add(name, u"(picture data: %1 bytes, SHA-256 %2)"_s.arg(data.size() / 2)
                           .arg(sha256(QByteArray::fromHex(data))));
    }
}

void AddHtml(CorpusFile& file, const QString& html) {
    if (!QFileInfo::exists(html)) {
        file.add(u"file"_s, u"(none)"_s);
        return;
    }
    file.addLines(u"line"_s, QString::fromUtf8(fileBytes(html)));
    // Every file in the HTML's folder but the HTML itself is hashed by its bytes.
    const QString folder = QFileInfo(html).absolutePath();
    for (const QString& name : FilesIn(folder))
        if (QDir(folder).filePath(name) != QFileInfo(html).absoluteFilePath())
            file.add(u"picture "_s + name, sha256(fileBytes(QDir(folder).filePath(name))));
}

void AddPagePictures(CorpusFile& file, const QString& folder) {
    const QStringList pages = FilesIn(folder);
    // An empty or missing folder gives the single "(none)" line and no pages.
    if (pages.isEmpty())
        file.add(u"file"_s, u"(none)"_s);
    for (qsizetype page = 0; page < pages.size(); ++page) {
        const QImage image(QDir(folder).filePath(pages[page]));
        file.add(u"page %1"_s.arg(page + 1, 3, 10, QChar(u'0')), u"%1 %2x%3 %4"_s.arg(pages[page])
                                                                     .arg(image.width())
                                                                     .arg(image.height())
                                                                     .arg(pixelHash(image, page == 0)));
    }
}

QString ProgramFileText(const QByteArray& bytes) {
    // The three-byte UTF-8 byte-order mark is dropped before decoding.
    static const QByteArray byteOrderMark("\xEF\xBB\xBF");
    return bytes.startsWith(byteOrderMark) ? QString::fromUtf8(bytes.mid(3)) : model::FromWindows1252(bytes);
}

} // namespace drelm::corpus
