#pragma once

#include "reports/preparedreport.h"

#include <QString>

namespace drelm::test {

/// Names that an export must carry through as typed: markup, RTF control characters and non-ASCII letters.
inline const QString AwkwardProjectName = QStringLiteral("<script> & {\\rtf Ölmühle} Łódź");
inline const QString AwkwardSystemName = QStringLiteral("Pump <1> & {fan} \\ Größe");

/// A report as a three-system project prepares it: a summary page with texts, lines, a raster logo and two
/// tables, then per system a data page and a chart page with an SVG chart.
reports::PreparedReport SampleReport();

} // namespace drelm::test
