#pragma once

#include "preparedreport.h"

#include <QString>

class QPrinter;

namespace drelm::reports {

/// Names the print job and makes `proposedFile` the file that the print dialog's Print to File proposes,
/// while the desktop's default printer stays the one chosen (only without any printer does the file come
/// first).
void ProposePrintFile(QPrinter& printer, const QString& jobName, const QString& proposedFile);

/// Sets the printer up for the report before the print dialog: US Letter portrait, the print job named by the
/// report's title, and `proposedFile` proposed for Print to File.
void SetUpReportPrinter(QPrinter& printer, const PreparedReport& report, const QString& proposedFile);

/// Prints every page of the report on the printer as the user set it up, each page portrait at its own size
/// without margins, whatever orientation the print dialog was left in, in the page range the user chose
/// (pages counted from 1). Returns the failure's text (no printer, the printer refused the job or a page),
/// or an empty text when every page was handed over.
QString PrintPreparedReport(const PreparedReport& report, QPrinter& printer);

} // namespace drelm::reports
