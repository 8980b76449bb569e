#pragma once

class QWidget;

namespace drelm::app {

/// Asks for a printer and prints the window's picture on it, scaled to the page.
void PrintWindowImage(QWidget& window);

} // namespace drelm::app
