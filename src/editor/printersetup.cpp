#include "printersetup.h"

#include <QPrintDialog>
#include <QPrinter>

namespace drelm::editor {

bool QtPrinterSetup::choosePrinter(QPrinter& printer, QWidget* parent) {
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace drelm::editor
