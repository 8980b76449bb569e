/*
 * Maps each export format to its file extension, file-dialog filter and whether it writes pages as
 * pictures. All three functions read one table indexed by the enum's value, so its rows must stay
 * in the enum's order.
 */
#include "exportformats.h"

#include <array>

namespace drelm::reports {

namespace {

// One row of the table; `info` uses `std::array::at`, which throws `std::out_of_range` for a value
// outside 0 to 6 instead of reading past the table.
struct FormatInfo {
    const char* extension;
    const char* filter;
    bool image;
};

// clang-format off
constexpr std::array<FormatInfo, ExportFormatCount> Formats{{
    {".pdf",  "PDF File (*.pdf)",               false},
    {".rtf",  "Rich Text File (*.rtf)",         false},
    {".html", "HTML File (*.html *.htm)",       false},
    {".gif",  "GIF Picture (*.gif)",            true},
    {".bmp",  "Bitmap Picture (*.bmp)",         true},
    {".jpg",  "JPEG Picture (*.jpg *.jpeg)",    true},
    {".tif",  "TIFF Picture (*.tif *.tiff)",    true},
}};
// clang-format on

const FormatInfo& info(ExportFormat format) { return Formats.at(static_cast<std::size_t>(format)); }

} // namespace

QString ExportExtension(ExportFormat format) { return QString::fromLatin1(info(format).extension); }

QString ExportFileFilter(ExportFormat format) { return QString::fromLatin1(info(format).filter); }

bool IsImageFormat(ExportFormat format) { return info(format).image; }

} // namespace drelm::reports
