/*
 * Prints a picture of a window. A high-resolution printer is prepared and the user picks it
 * through the printer setup; the window's grab is then drawn at the page's top left, scaled to fit
 * with its proportions kept.
 */
#include "printwindow.h"

#include "editor/printersetup.h"
#include "reports/reportprinter.h"

#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QWidget>

namespace drelm::app {

void PrintWindowImage(QWidget& window, editor::PrinterSetup& printerSetup, const QString& proposedFile) {
    QPrinter printer(QPrinter::HighResolution);
    reports::ProposePrintFile(printer, window.windowTitle(), proposedFile);
    if (!printerSetup.choosePrinter(printer, &window))
        return;
    const QPixmap picture = window.grab();
    QPainter painter(&printer);
    const QRect page = painter.viewport();
    const QSize size = picture.size().scaled(page.size(), Qt::KeepAspectRatio);
    painter.drawPixmap(QRect(page.topLeft(), size), picture);
}

} // namespace drelm::app
