#pragma once

// Header only: it needs the editor library, which only the window tests link.

#include "editor/printersetup.h"
#include "editor/reportpage.h"
#include "reports/reportexport.h"
#include "support/scripteddesktop.h"
#include "support/scriptedfiledialogs.h"

#include <optional>
#include <QPrinter>
#include <QStringList>
#include <utility>

namespace drelm::test {

/// Prints into a PDF file instead of asking, or cancels; notes the job's name and the file proposed for Print
/// to File, and leaves the page in the orientation the user chose.
class PdfPrinterSetup final : public editor::PrinterSetup {
public:
    explicit PdfPrinterSetup(QString file) : file_(std::move(file)) {}
    bool choosePrinter(QPrinter& printer, QWidget*) override {
        ++asked;
        jobName = printer.docName();
        proposedFile = printer.outputFileName();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file_);
        printer.setPageOrientation(orientation);
        return confirm;
    }
    int asked = 0;
    bool confirm = true;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QString jobName;
    QString proposedFile;

private:
    QString file_;
};

/// Answers the report commands' dialogs: files from a script, the proposed picture resolution, printing into
/// a PDF file, and a scripted desktop that notes the files it was asked to open.
class ScriptedReportDesktop final : public editor::ReportDesktop {
public:
    ScriptedReportDesktop(ScriptedFileDialogs& fileDialogs, QString printFile)
        : dialogs(fileDialogs), printer(std::move(printFile)) {}
    shell::FileDialogService& files() override { return dialogs; }
    reports::ExportOptionPrompts& exportOptions() override { return options; }
    editor::PrinterSetup& printerSetup() override { return printer; }
    shell::DesktopService& opener() override { return launcher; }

    class ProposedResolution final : public reports::ExportOptionPrompts {
    public:
        std::optional<int> imageResolution(int proposed) override { return proposed; }
    };

    ScriptedFileDialogs& dialogs;
    ProposedResolution options;
    PdfPrinterSetup printer;
    ScriptedDesktop launcher;
    /// The files the desktop was asked to open.
    QStringList& opened = launcher.opened;
};

} // namespace drelm::test
