#pragma once

class QPrinter;
class QWidget;

namespace drelm::editor {

/// The print dialog before a chart or the report is printed; tests answer it without a dialog.
class PrinterSetup {
public:
    virtual ~PrinterSetup() = default;
    /// Lets the user choose and set up the printer; false when the user cancelled.
    virtual bool choosePrinter(QPrinter& printer, QWidget* parent) = 0;
};

/// The platform's print dialog.
class QtPrinterSetup final : public PrinterSetup {
public:
    bool choosePrinter(QPrinter& printer, QWidget* parent) override;
};

} // namespace drelm::editor
