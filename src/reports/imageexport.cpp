/*
 * Renders prepared report pages to raster images and writes them as GIF, BMP, JPEG or TIFF files,
 * one file per page. WriteImageFiles takes the file names from ImageExportFiles and draws each
 * page with RenderPageImage through the shared RenderPage. It then hands the image to writePage,
 * which sends GIF through giflib into a memory buffer and the other formats through QImageWriter.
 * Every file goes through QSaveFile, so a page's file appears only once it is fully written. The
 * progress callback is asked before each page, and a stop or a failure deletes the files already
 * committed.
 */
#include "imageexport.h"

#include "reportrenderer.h"

#include <gif_lib.h>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>
#include <cmath>
#include <memory>
#include <vector>

namespace drelm::reports {

namespace {

// Millimetres per inch, used to turn the dots-per-inch setting into pixels per millimetre and into
// dots per metre.
constexpr double MmPerInch = 25.4;

// Maps a format to the name QImageWriter knows. GIF, like any unlisted format, gets null, which is
// why writePage sends GIF to giflib before this is consulted.
const char* qtFormatName(ExportFormat format) {
    switch (format) {
    case ExportFormat::Bmp: return "bmp";
    case ExportFormat::Jpeg: return "jpeg";
    case ExportFormat::Tiff: return "tiff";
    default: return nullptr;
    }
}

// giflib's output callback: EGifOpen stores the QByteArray pointer in UserData, so each chunk
// giflib emits is appended there. Returning the full length tells giflib the write succeeded.
int appendToBuffer(GifFileType* gif, const GifByteType* data, int length) {
    static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(data), length);
    return length;
}

/// The GIF file's bytes, or an empty array when giflib refuses the image.
QByteArray gifBytes(const QImage& image) {
    // Reduces the image to at most 256 palette colours with threshold dithering, so each scanline
    // holds one byte per pixel, the layout EGifPutLine takes.
    const QImage indexed = image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    const QList<QRgb> table = indexed.colorTable();
    // giflib wants a power of two colours.
    int mapSize = 2;
    // Rounds the palette size up to a power of two of at least 2: a 200-colour table gives 256 and
    // a 3-colour one gives 4. The unused entries stay black.
    while (mapSize < table.size())
        mapSize *= 2;
    std::vector<GifColorType> colours(static_cast<std::size_t>(mapSize), GifColorType{0, 0, 0});
    for (qsizetype i = 0; i < table.size(); ++i)
        colours[static_cast<std::size_t>(i)] = GifColorType{static_cast<GifByteType>(qRed(table[i])),
                                                            static_cast<GifByteType>(qGreen(table[i])),
                                                            static_cast<GifByteType>(qBlue(table[i]))};
    QByteArray bytes;
    int error = 0;
    // Output goes into `bytes` via appendToBuffer, so no file is touched until the whole GIF has
    // been produced.
    GifFileType* gif = EGifOpen(&bytes, appendToBuffer, &error);
    if (gif == nullptr)
        return {};
    // The map is owned here and freed by GifFreeMapObject on every return after the open
    // succeeded.
    const std::unique_ptr<ColorMapObject, void (*)(ColorMapObject*)> map(
        GifMakeMapObject(mapSize, colours.data()), GifFreeMapObject);
    // The screen and image descriptors use the indexed image's size, colour resolution 8,
    // background index 0, no interlace and no local map. A null map or a refused descriptor leaves
    // ok false, so no line is written.
    bool ok = map != nullptr &&
              EGifPutScreenDesc(gif, indexed.width(), indexed.height(), 8, 0, map.get()) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, indexed.width(), indexed.height(), false, nullptr) == GIF_OK;
    // Writes row by row and stops at the first refused line. The const_cast is there because
    // EGifPutLine takes a non-const pointer.
    for (int y = 0; ok && y < indexed.height(); ++y)
        ok = EGifPutLine(gif, const_cast<GifByteType*>(indexed.constScanLine(y)), indexed.width()) == GIF_OK;
    // The file is closed even after a failure so that giflib's handle is released. Closing also
    // flushes the remaining data, so a failed close fails the whole image.
    if (EGifCloseFile(gif, &error) != GIF_OK)
        ok = false;
    return ok ? bytes : QByteArray();
}

QString writePage(const QImage& image, ExportFormat format, const QString& path) {
    if (format == ExportFormat::Gif)
        return WriteGifFile(image, path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    QImageWriter writer(&file, qtFormatName(format));
    if (format == ExportFormat::Jpeg)
        writer.setQuality(90);
    // Lossless LZW, which every TIFF reader knows: a page of mostly white is a fraction of its raw size.
    if (format == ExportFormat::Tiff)
        writer.setCompression(1);
    // JPEG gets the image converted to RGB32 before writing, while the other formats take it as
    // given.
    if (!writer.write(format == ExportFormat::Jpeg ? image.convertToFormat(QImage::Format_RGB32) : image))
        return writer.errorString();
    // Only commit replaces the target. On any earlier return, the QSaveFile is destroyed
    // uncommitted and the target stays as it was.
    return file.commit() ? QString() : file.errorString();
}

} // namespace

// The pixel size is the page's millimetres times dpi/25.4, rounded. For example, a US Letter page
// (215.9 × 279.4 mm) at 96 dpi gives 816 × 1056 pixels.
QImage RenderPageImage(const PreparedPage& page, int dotsPerInch) {
    const double pixelsPerMm = dotsPerInch / MmPerInch;
    const QSize size(static_cast<int>(std::lround(page.sizeMm.width() * pixelsPerMm)),
                     static_cast<int>(std::lround(page.sizeMm.height() * pixelsPerMm)));
    QImage image(size, QImage::Format_RGB32);
    // The same resolution is stored in the image as dots per metre (96 dpi gives 3780), so the
    // written file carries the page's physical size.
    const int dotsPerMetre = static_cast<int>(std::lround(dotsPerInch / MmPerInch * 1000));
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    // The image is filled white first, because a new RGB32 image holds undefined pixels and
    // RenderPage draws only the objects.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    RenderPage(painter, page, pixelsPerMm);
    return image;
}

// A pageCount of 0 gives an empty list. completeBaseName keeps inner dots, so "Plant.A.tif"
// becomes "Plant.A_1.tif", and a name without a suffix gets none.
QStringList ImageExportFiles(const QString& path, int pageCount) {
    if (pageCount == 1)
        return {path};
    const QFileInfo info(path);
    const QString suffix = info.suffix().isEmpty() ? QString() : QStringLiteral(".") + info.suffix();
    QStringList files;
    for (int page = 1; page <= pageCount; ++page)
        files << QDir(info.path()).filePath(info.completeBaseName() + QStringLiteral("_%1").arg(page) + suffix);
    return files;
}

// An empty array from gifBytes is the only failure sign on the GIF path, hence the fixed message.
// The bytes then go to disk in a single QSaveFile commit.
QString WriteGifFile(const QImage& image, const QString& path) {
    const QByteArray bytes = gifBytes(image);
    if (bytes.isEmpty())
        return QStringLiteral("The picture could not be converted to GIF.");
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return file.errorString();
    return {};
}

// outcome.files lists only files this run has committed, so removeWritten deletes exactly those. A
// page whose write failed left its own target unchanged through QSaveFile.
ExportOutcome WriteImageFiles(const PreparedReport& report, ExportFormat format, const QString& path,
                              int dotsPerInch, const PageProgress& progress) {
    ExportOutcome outcome;
    const int pageCount = static_cast<int>(report.pages.size());
    const QStringList files = ImageExportFiles(path, pageCount);
    const auto removeWritten = [&outcome] {
        for (const QString& file : outcome.files)
            QFile::remove(file);
        outcome.files.clear();
    };
    for (int index = 0; index < pageCount; ++index) {
        // Progress is asked before each page with the zero-based index. For example, a stop at
        // index 2 deletes the two files already written.
        if (progress && !progress(index, pageCount)) {
            removeWritten();
            outcome.cancelled = true;
            return outcome;
        }
        const QImage image = RenderPageImage(report.pages[static_cast<std::size_t>(index)], dotsPerInch);
        // Each page is rendered and written before the next one is drawn, so only one page image
        // is held at a time.
        outcome.error = writePage(image, format, files[index]);
        if (!outcome.error.isEmpty()) {
            removeWritten();
            return outcome;
        }
        outcome.files << files[index];
    }
    // ok is set only after every page was written. A report with no pages gives ok with no files.
    outcome.ok = true;
    return outcome;
}

} // namespace drelm::reports
