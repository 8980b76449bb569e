#pragma once

#include <functional>
#include <QString>
#include <QStringList>

namespace drelm::reports {

/// The export formats, numbered as the step's format list offers them.
enum class ExportFormat { Pdf = 0, Rtf = 1, Html = 2, Gif = 3, Bmp = 4, Jpeg = 5, Tiff = 6 };
inline constexpr int ExportFormatCount = 7;

/// File name extension with its dot (".pdf", ".rtf", ...).
QString ExportExtension(ExportFormat format);
/// The file dialog's filter for the format ("PDF File (*.pdf)").
QString ExportFileFilter(ExportFormat format);
/// Whether the format writes each page as a picture of its own.
bool IsImageFormat(ExportFormat format);

/// Called before each page is written with the page's index and the page count; returns false to stop.
using PageProgress = std::function<bool(int pageIndex, int pageCount)>;

/// What an export wrote: every file (the main file first) or the error that stopped it. A stopped export
/// leaves no file behind.
struct ExportOutcome {
    bool ok = false;
    bool cancelled = false;
    QString error;
    QStringList files;
};

} // namespace drelm::reports
