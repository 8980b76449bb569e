#pragma once

#include "preparedreport.h"

#include <QString>

class QPrinter;

namespace drelm::reports {

/// Prints every page of the report on the printer as the user set it up, each page at its own size without
/// margins, in the page range the user chose (pages counted from 1). Returns the failure's text (no printer,
/// the printer refused the job or a page), or an empty text when every page was handed over.
QString PrintPreparedReport(const PreparedReport& report, QPrinter& printer);

} // namespace drelm::reports
