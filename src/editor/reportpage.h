#pragma once

#include "reports/emailreport.h"
#include "reports/energyreport.h"
#include "reports/reportpreparation.h"
#include "reports/reportpreview.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <QString>

class QAbstractButton;
class QWidget;

namespace Ui {
class Step6;
}

namespace drelm::shell {
class DesktopService;
class FileDialogService;
}
namespace drelm::reports {
class ExportOptionPrompts;
}

namespace drelm::editor {

class PrinterSetup;
class TFANFORM;

/// The desktop's dialogs behind the report commands: the export's file dialog and options, the print dialog,
/// and the desktop that opens a written file. The platform's unless tests replace them.
class ReportDesktop {
public:
    virtual ~ReportDesktop() = default;
    virtual shell::FileDialogService& files() = 0;
    virtual reports::ExportOptionPrompts& exportOptions() = 0;
    virtual PrinterSetup& printerSetup() = 0;
    virtual shell::DesktopService& opener() = 0;
};

/// Step 6 of the editor: the report options with their rules, and the report commands preview, print,
/// export and e-mail, with "Print Project" of step 3. It places its form into the window when it is built.
class ReportPageController final : public reports::ReportPreviewCommands, public reports::ReportAttachmentWriter {
public:
    explicit ReportPageController(TFANFORM& form);
    ~ReportPageController() override;
    ReportPageController(const ReportPageController&) = delete;
    ReportPageController& operator=(const ReportPageController&) = delete;

    /// Replaces the platform's dialogs (tests answer them); the desktop must outlive the window.
    void setDesktop(ReportDesktop& desktop) noexcept { desktop_ = &desktop; }
    /// The e-mail window, made once and kept with its texts.
    reports::TEMAILREPORT& EMAILREPORT();

    /// The report choices from the settings into their check boxes, each showing the page's reaction.
    void LoadReportOptions();
    /// The report choices into the settings.
    void SaveReportOptions();

    // The option rules; a state set in code runs them as a click does.
    void PAGE_R1Click();
    void PAGE_R2Click();
    void PAGE_R2BClick();
    void PAGE_R2CClick();
    void G3Click();
    /// Greys the PCC1 graph choices while PCC1 is off.
    void ShowPcc1Choices();

    // The commands.
    void PreviewReport();
    void PrintReport();
    void ExportButtonClick();
    void EmailbuttonClick();
    void PrintButtonClick();
    void EditReportButtonClick();
    /// Step 6's Save and Save As buttons.
    QAbstractButton* saveButton() const;
    QAbstractButton* saveAsButton() const;

    /// The report with the options as they stand, while the wait label (when named) and the progress are
    /// shown; nothing when the user stopped it.
    std::optional<reports::PreparedReport> prepare(QWidget* waitLabel = nullptr);

    // The preview window's buttons and the e-mail window's attachment.
    void printReport(const reports::PreparedReport& report) override;
    /// Exports in the format chosen on the step; a failure is reported in a message box.
    void exportReport(const reports::PreparedReport& report) override;
    QString CreateReportAttachment() override;

private:
    enum class Command { Preview, Print, Export, Email };

    void connectControls();
    bool Guards(Command command);
    reports::ReportChoices reportChoices() const;
    /// Whether each chart picture shows the values of its bars: as the chart it is drawn from shows them.
    std::array<bool, reports::ChartPictureCount> chartMarks() const;
    void showExportFailure(const QString& reason);
    /// Opens a written file; when the desktop cannot, says that the file was written and why it is not shown.
    void openWrittenFile(const QString& path);
    /// The window the print and export dialogs open over.
    QWidget* dialogParent() const;
    /// A report choice of the page (`PAGE_R1`, `G3` ...).
    /// The system pages' graph choices, the PCC1 graphs first.
    std::array<QAbstractButton*, 4> systemGraphs() const;
    void checkEverySystemGraph();
    /// Any per-system graph the report would show is ticked.
    bool anySystemGraph() const;
    bool pcc1Shown() const;
    void runKeepingTitle(const std::function<void()>& command);

    TFANFORM& form_;
    std::unique_ptr<Ui::Step6> ui_;
    std::unique_ptr<ReportDesktop> platformDesktop_;
    ReportDesktop* desktop_;
    std::unique_ptr<reports::TEMAILREPORT> EMAILREPORT_;
};

} // namespace drelm::editor
