#pragma once

class QWidget;

namespace drelm::editor {
class PrinterSetup;
}

namespace drelm::app {

/// Asks for a printer and prints the window's picture on it, scaled to the page.
void PrintWindowImage(QWidget& window, editor::PrinterSetup& printerSetup);

} // namespace drelm::app
