#pragma once

#include <QString>

class QWidget;

namespace drelm::editor {
class PrinterSetup;
}

namespace drelm::app {

/// Asks for a printer and prints the window's picture on it, scaled to the page. The job is named after the
/// window; Print to File proposes `proposedFile` (when empty, whatever the print dialog proposes itself).
void PrintWindowImage(QWidget& window, editor::PrinterSetup& printerSetup, const QString& proposedFile = {});

} // namespace drelm::app
