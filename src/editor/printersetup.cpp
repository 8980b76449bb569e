/*
 * Runs the platform's print dialog on the given printer, over the given parent, and returns true
 * only when the user accepts it.
 */
#include "printersetup.h"

#include <QPrintDialog>
#include <QPrinter>

namespace drelm::editor {

bool QtPrinterSetup::choosePrinter(QPrinter& printer, QWidget* parent) {
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace drelm::editor
