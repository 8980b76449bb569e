#pragma once

#include "exportformats.h"
#include "preparedreport.h"

#include <QImage>
#include <QString>
#include <QStringList>

namespace drelm::reports {

inline constexpr int DefaultImageDotsPerInch = 96;
inline constexpr int MinimumImageDotsPerInch = 36;
inline constexpr int MaximumImageDotsPerInch = 600;

/// A page drawn by the report's renderer on white at the given resolution.
QImage RenderPageImage(const PreparedPage& page, int dotsPerInch);

/// The files a picture export writes: the chosen file for a one-page report, otherwise one file per page
/// numbered from 1 before the extension ("Plant A_1.tif", "Plant A_2.tif", ...).
QStringList ImageExportFiles(const QString& path, int pageCount);

/// Writes the image as a GIF (256 colours) into `path` in one piece; returns the failure's text or an empty
/// text.
QString WriteGifFile(const QImage& image, const QString& path);

/// Writes every page as a picture in one of the picture formats (GIF, BMP, JPEG, TIFF) at the given
/// resolution, one file per page as ImageExportFiles names them. A failed or stopped export removes the files
/// it wrote.
ExportOutcome WriteImageFiles(const PreparedReport& report, ExportFormat format, const QString& path,
                              int dotsPerInch, const PageProgress& progress = {});

} // namespace drelm::reports
