/*
 * Runs step 6 of the editor: loads and saves the report choices through the form's registry, keeps
 * the rules between them (summary or full report, at least one section, graph ticks against chart
 * pages, PCC1 graphs only with PCC1), and carries out preview, print, export and e-mail. Each
 * command first passes Guards, then prepare builds a PreparedReport from the project, results,
 * options and choices under a progress dialog the user may stop, and the report goes to the
 * preview window, the printer, the exporter or a PDF attachment. The dialogs come from a
 * ReportDesktop, the platform's unless setDesktop names another. Every command that prepares a
 * report holds a FreedMemoryReturned, so ReturnFreedMemory runs on each way out.
 */
#include "reportpage.h"

#include "controlhelpers.h"
#include "editorhost.h"
#include "printersetup.h"
#include "reports/exportformats.h"
#include "reports/pdfwriter.h"
#include "reports/reportexport.h"
#include "reports/reportnames.h"
#include "reports/reportpreparation.h"
#include "reports/reportprinter.h"
#include "reports/tempfolder.h"
#include "shell/desktopservice.h"
#include "shell/filedialogservice.h"
#include "shell/optionkeys.h"
#include "spectrumchart.h"
#include "spectrumcharts.h"
#include "systemsoverview.h"
#include "tfanform.h"
#include "toolkitevents.h"
#include "ui_fanform.h"
#include "ui_step3.h"
#include "ui_step6.h"

#include <algorithm>
#include <array>
#include <exception>
#include <optional>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QPrinter>
#include <QProgressDialog>
#include <QStyle>
#include <QUrl>
#include <utility>

namespace drelm::editor {
namespace {

using namespace Qt::Literals::StringLiterals;

using shell::TOptionKey;

/// The step's choices with the options they are kept in.
std::array<std::pair<QAbstractButton*, const TOptionKey*>, 10> StoredChoices(const Ui::Step6& ui) {
    // Load and Save walk this same array, so a choice added here is both read from and written to
    // the settings.
    return {{{ui.G1, &shell::options::ReportChart1},
             {ui.G2, &shell::options::ReportChart2},
             {ui.G3, &shell::options::ReportChart3},
             {ui.G4, &shell::options::ReportChart4},
             {ui.G5, &shell::options::ReportChart5},
             {ui.G6, &shell::options::ReportChart6},
             {ui.PAGE_R1, &shell::options::ReportSummaryOnly},
             {ui.PAGE_R2, &shell::options::ReportFull},
             {ui.PAGE_R2B, &shell::options::ReportSystemData},
             {ui.PAGE_R2C, &shell::options::ReportChartPages}}};
}

/// The choices that only a full report has.
std::array<QAbstractButton*, 8> FullReportChoices(const Ui::Step6& ui) {
    // These are enabled only while the full report is chosen; ShowPcc1Choices may grey G3 and G4
    // further.
    return {ui.PAGE_R2B, ui.PAGE_R2C, ui.G1, ui.G2, ui.G3, ui.G4, ui.G5, ui.G6};
}

template <typename Choices>
void SetEnabled(const Choices& choices, bool enabled) {
    for (QAbstractButton* choice : choices)
        choice->setEnabled(enabled);
}

/// The pictures beside the preview and print links answer a click as the links do.
class PictureClick final : public QObject {
public:
    PictureClick(QLabel* picture, std::function<void()> handler)
        : QObject(picture), handler_(std::move(handler)) {
        picture->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The handler runs on release, not on press, and the release is consumed so that the label
        // does not handle it too; any other event goes through unchanged.
        if (event->type() == QEvent::MouseButtonRelease) {
            handler_();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> handler_;
};

/// The platform's file dialogs, picture resolution question, print dialog and desktop opener.
class PlatformReportDesktop final : public ReportDesktop {
public:
    // Only the export prompts need a parent; the other three services are built without arguments.
    explicit PlatformReportDesktop(QWidget* parent) : exportOptions_(parent) {}
    shell::FileDialogService& files() override { return files_; }
    reports::ExportOptionPrompts& exportOptions() override { return exportOptions_; }
    PrinterSetup& printerSetup() override { return printerSetup_; }
    shell::DesktopService& opener() override { return opener_; }

private:
    shell::XdgDesktopService opener_;
    shell::QtFileDialogService files_;
    reports::QtExportOptionPrompts exportOptions_;
    QtPrinterSetup printerSetup_;
};

/// Shows a wait label while it lives; hidden again however the preparation ends.
class WaitLabelShown final {
public:
    explicit WaitLabelShown(QWidget* label) : label_(label) {
        // Export passes no label, so a null label is allowed and shows nothing.
        if (label_ == nullptr)
            return;
        label_->show();
        // repaint paints at once, since the preparation that follows keeps the event loop busy.
        label_->repaint();
    }
    ~WaitLabelShown() {
        if (label_ != nullptr)
            label_->hide();
    }
    WaitLabelShown(const WaitLabelShown&) = delete;
    WaitLabelShown& operator=(const WaitLabelShown&) = delete;

private:
    QWidget* label_;
};

/// Gives a report's memory back when the command that made it ends, however it ends.
class FreedMemoryReturned final {
public:
    FreedMemoryReturned() = default;
    // Declared first in each command, it is destroyed last, after the prepared report and every
    // other local.
    ~FreedMemoryReturned() { reports::ReturnFreedMemory(); }
    FreedMemoryReturned(const FreedMemoryReturned&) = delete;
    FreedMemoryReturned& operator=(const FreedMemoryReturned&) = delete;
};

void setPicture(QLabel* label, const char* themeName, QStyle::StandardPixmap fallback) {
    // The theme's icon by name, else the style's standard icon, drawn at 32 by 32.
    const QIcon icon = QIcon::fromTheme(QString::fromLatin1(themeName), label->style()->standardIcon(fallback));
    label->setPixmap(icon.pixmap(32, 32));
}

} // namespace

ReportPageController::ReportPageController(TFANFORM& form)
    : form_(form), ui_(std::make_unique<Ui::Step6>()),
      platformDesktop_(std::make_unique<PlatformReportDesktop>(&form)), desktop_(platformDesktop_.get()) {
    // The step's controls exist only after setupUi, so it has to run before the pictures are set
    // and the controls connected.
    ui_->setupUi(form_.frame().Step6);
    setPicture(ui_->Image1, "document-print-preview", QStyle::SP_FileDialogContentsView);
    setPicture(ui_->Image2, "document-print", QStyle::SP_DialogApplyButton);
    setPicture(ui_->Image4, "document-export", QStyle::SP_DialogSaveButton);
    setPicture(ui_->Image7, "mail-send", QStyle::SP_ArrowForward);
    connectControls();
}

ReportPageController::~ReportPageController() = default;

void ReportPageController::connectControls() {
    onClick(ui_->URL, [this] { PreviewReport(); });
    onClick(ui_->Link1, [this] { PrintReport(); });
    onClick(ui_->Link2, [this] { ExportButtonClick(); });
    onClick(ui_->Link3, [this] { EmailbuttonClick(); });
    onClick(ui_->EditReportButton, [this] { EditReportButtonClick(); });
    new PictureClick(ui_->Image1, [this] { PreviewReport(); });
    new PictureClick(ui_->Image2, [this] { PrintReport(); });
    // The Print Project button of the systems overview prints through this page as well.
    onClick(form_.overview().PrintButton, [this] { PrintButtonClick(); });

    onCheckClick(ui_->PAGE_R1, [this] { PAGE_R1Click(); });
    onCheckClick(ui_->PAGE_R2, [this] { PAGE_R2Click(); });
    onCheckClick(ui_->PAGE_R2B, [this] { PAGE_R2BClick(); });
    onCheckClick(ui_->PAGE_R2C, [this] { PAGE_R2CClick(); });
    // All four system graphs share one rule; G1 and G2 have none.
    for (QAbstractButton* graph : {ui_->G3, ui_->G4, ui_->G5, ui_->G6})
        onCheckClick(graph, [this] { G3Click(); });
}

void ReportPageController::LoadReportOptions() {
    for (const auto& [choice, key] : StoredChoices(*ui_))
        choice->setChecked(form_.REGIST().ReadBool(*key));
    // The two rules run by hand after the ticks are set, so the dependent choices are greyed or
    // enabled to match the loaded state.
    PAGE_R1Click();
    PAGE_R2Click();
}

void ReportPageController::SaveReportOptions() {
    for (const auto& [choice, key] : StoredChoices(*ui_))
        form_.REGIST().WriteBool(*key, choice->isChecked());
}

std::array<QAbstractButton*, 4> ReportPageController::systemGraphs() const {
    // The first two are the PCC1 graphs.
    return {ui_->G3, ui_->G4, ui_->G5, ui_->G6};
}

bool ReportPageController::anySystemGraph() const {
    const std::array<QAbstractButton*, 4> graphs = systemGraphs();
    // With PCC1 on all four graphs count; with it off the search starts at G5, so a tick on G3
    // alone gives false.
    return std::any_of(graphs.begin() + (pcc1Shown() ? 0 : 2), graphs.end(),
                       [](const QAbstractButton* graph) { return graph->isChecked(); });
}

void ReportPageController::checkEverySystemGraph() {
    for (QAbstractButton* graph : systemGraphs())
        graph->setChecked(true);
}

bool ReportPageController::pcc1Shown() const { return form_.options().Pcc1Enabled; }

void ReportPageController::ShowPcc1Choices() {
    // Without PCC1 the report prints no PCC1 charts; the choices keep their ticks for when it is back.
    SetEnabled(std::array{ui_->G3, ui_->G4}, ui_->PAGE_R2->isChecked() && pcc1Shown());
}

void ReportPageController::PAGE_R1Click() {
    // Unticking the summary choice changes nothing here; only the ticked choice acts.
    if (ui_->PAGE_R1->isChecked())
        SetEnabled(FullReportChoices(*ui_), false);
}

void ReportPageController::PAGE_R2Click() {
    if (ui_->PAGE_R2->isChecked())
        SetEnabled(FullReportChoices(*ui_), true);
    ShowPcc1Choices();
}

void ReportPageController::PAGE_R2BClick() {
    // Either section still ticked is enough.
    if (ui_->PAGE_R2B->isChecked() || ui_->PAGE_R2C->isChecked())
        return;
    // With both sections off, chart pages are forced back on, and every system graph is ticked so
    // that the chart pages have something to show.
    checkEverySystemGraph();
    ui_->PAGE_R2C->setChecked(true);
    form_.messages().information(QStringLiteral("Atleast one report section has to be selected!"));
}

void ReportPageController::PAGE_R2CClick() {
    // The sections rule again, this time keeping system data as the section that is put back.
    if (!ui_->PAGE_R2B->isChecked() && !ui_->PAGE_R2C->isChecked()) {
        ui_->PAGE_R2B->setChecked(true);
        form_.messages().information(QStringLiteral("Atleast one report section has to be selected!"));
        return;
    }
    // Chart pages with no counted graph would be empty, so all four are ticked; with PCC1 off a
    // lone tick on G3 does not count and all four still get ticked.
    if (ui_->PAGE_R2C->isChecked() && !anySystemGraph())
        checkEverySystemGraph();
}

// Chart pages follow the graphs: unticking the last counted graph also unticks chart pages.
void ReportPageController::G3Click() { ui_->PAGE_R2C->setChecked(anySystemGraph()); }

bool ReportPageController::Guards(Command command) {
    const model::Project& project = form_.project();
    if (!project.isActive()) {
        // Preview and Export end the message with ".!", Print and E-mail with "!".
        const bool withFullStop = command == Command::Preview || command == Command::Export;
        form_.messages().information(
            QStringLiteral("There is currently no active project, click on New under the File menu to start a "
                           "project") +
            (withFullStop ? QStringLiteral(".!") : QStringLiteral("!")));
        return false;
    }
    if (project.systemCount() == 0) {
        form_.messages().information(QStringLiteral("Project does not contain any systems!"));
        return false;
    }
    // Only a text longer than 10 characters stops the command; a shorter one, the empty text
    // included, lets it run.
    if (const QString& error = form_.results().TransformerError; error.size() > 10) {
        form_.messages().error(error);
        return false;
    }
    return true;
}

reports::ReportChoices ReportPageController::reportChoices() const {
    const Ui::Step6& ui = *ui_;
    // Positional: the order must match the members of ReportChoices, and PAGE_R2 itself is not
    // passed.
    return {ui.PAGE_R1->isChecked(), ui.PAGE_R2B->isChecked(), ui.PAGE_R2C->isChecked(),
            ui.G1->isChecked(),      ui.G2->isChecked(),       ui.G3->isChecked(),
            ui.G4->isChecked(),      ui.G5->isChecked(),       ui.G6->isChecked()};
}

std::array<bool, reports::ChartPictureCount> ReportPageController::chartMarks() const {
    const SpectrumCharts& charts = form_.systemsOverview().charts();
    // In the order of the picture files.
    const SpectrumCharts::Chart shown[reports::ChartPictureCount] = {
        SpectrumCharts::ProjectCurrentPcc2, SpectrumCharts::ProjectVoltagePcc2,
        SpectrumCharts::SystemCurrentPcc1,  SpectrumCharts::SystemVoltagePcc1,
        SpectrumCharts::SystemCurrentPcc2,  SpectrumCharts::SystemVoltagePcc2};
    // Index k of the marks belongs to picture k: marks[2], for instance, is the current chart of a
    // system at PCC1.
    std::array<bool, reports::ChartPictureCount> marks{};
    for (std::size_t k = 0; k < marks.size(); ++k)
        marks[k] = charts.valuesShown(shown[k]);
    return marks;
}

void ReportPageController::runKeepingTitle(const std::function<void()>& command) {
    // Whatever the command does to the display name is undone once it returns.
    const QString title = QApplication::applicationDisplayName();
    command();
    QApplication::setApplicationDisplayName(title);
}

QWidget* ReportPageController::dialogParent() const {
    // From the preview the dialogs belong over the preview, which is modal over the editor.
    QWidget* modal = QApplication::activeModalWidget();
    // Without a modal window the dialogs open over the editor.
    return modal != nullptr ? modal : &form_;
}

std::optional<reports::PreparedReport> ReportPageController::prepare(QWidget* waitLabel) {
    // The wait label is hidden again when prepare returns or throws.
    const WaitLabelShown wait(waitLabel);
    reports::ReportSetupTexts setup = reports::ReadReportSetupTexts(form_.REGIST());
    // A logo given by the host replaces the one read with the setup texts.
    if (const std::optional<QString> logo = form_.host().CurrentLogoFileName())
        setup.LogoFileName = *logo;
    // A large project takes a while: the user sees which system is being prepared and may stop, and the
    // dialog, modal over the editor, keeps the editor's commands out of the preparation's way.
    QProgressDialog progress(u"Preparing the report..."_s, u"Stop"_s, 0, form_.project().systemCount(), dialogParent());
    progress.setWindowTitle(u"Report"_s);
    // setAutoReset(false) keeps the dialog from resetting when the value reaches the maximum.
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    progress.setAutoReset(false);
    const auto next = [&progress](int index, int count, const QString& system) {
        // The preparation passes the count it works with, which replaces the initial maximum, the
        // project's system count.
        progress.setMaximum(count);
        // The index starts at 0: index 0 of 3 shows as "system 1 of 3".
        progress.setLabelText(u"Preparing the report: system %1 of %2\n%3"_s.arg(index + 1).arg(count).arg(system));
        progress.setValue(index);
        // Shown at once, with the first system's name, rather than when the dialog judges the work long.
        if (!progress.isVisible()) {
            progress.show();
            // Later setValue calls process events themselves, since the dialog is window modal, so
            // the Stop button keeps working.
            QCoreApplication::processEvents();
        }
        // The result is true until the user presses Stop.
        return !progress.wasCanceled();
    };
    reports::PreparedReport report =
        reports::PrepareEnergyReport({form_.project().data(), form_.results(), form_.options(), form_.separators(),
                                      reportChoices(), chartMarks(), setup, next});
    // A report the preparation finished is still dropped when Stop was pressed.
    if (progress.wasCanceled())
        return std::nullopt;
    return report;
}

void ReportPageController::PreviewReport() {
    const FreedMemoryReturned memoryReturned;
    if (!Guards(Command::Preview))
        return;
    try {
        std::optional<reports::PreparedReport> report = prepare(ui_->WaitLabel01);
        if (!report)
            return;
        // The preview gets this controller as its commands, so its print and export buttons come
        // back to printReport and exportReport, with the preview as the dialogs' parent.
        reports::ReportPreview preview(std::move(*report), this, &form_);
        preview.exec();
    } catch (const std::exception&) {
        form_.messages().information(u"An error has occurred during print preview."_s);
    }
}

void ReportPageController::PrintReport() {
    const FreedMemoryReturned memoryReturned;
    if (!Guards(Command::Print))
        return;
    try {
        if (const std::optional<reports::PreparedReport> report = prepare(ui_->WaitLabel02))
            printReport(*report);
    } catch (const std::exception& failure) {
        // A report that silently does not print looks like a printed one.
        form_.messages().error(u"The report could not be printed.\r"_s + QString::fromLocal8Bit(failure.what()));
    }
}

void ReportPageController::printReport(const reports::PreparedReport& report) {
    QPrinter printer(QPrinter::HighResolution);
    // The printer is set up from the report and a file name proposed from the project's file
    // before the dialog shows it.
    reports::SetUpReportPrinter(printer, report, reports::PrintFileProposal(form_.project().fileName()));
    // A cancelled print dialog prints nothing and shows no message.
    if (!desktop_->printerSetup().choosePrinter(printer, dialogParent()))
        return;
    // An empty text means the report was printed.
    const QString failure = reports::PrintPreparedReport(report, printer);
    if (!failure.isEmpty())
        form_.messages().error(u"The report could not be printed.\r"_s + failure);
}

void ReportPageController::ExportButtonClick() {
    const FreedMemoryReturned memoryReturned;
    runKeepingTitle([this] {
        if (!Guards(Command::Export))
            return;
        std::optional<reports::PreparedReport> report;
        try {
            // Export shows no wait label, and failures of the preparation are reported as export
            // failures.
            report = prepare(nullptr);
        } catch (const std::exception& failure) {
            showExportFailure(QString::fromLocal8Bit(failure.what()));
            return;
        }
        if (report)
            exportReport(*report);
    });
}

void ReportPageController::exportReport(const reports::PreparedReport& report) {
    const int index = ui_->ExportSelection->currentIndex();
    // The combo's index is cast to ExportFormat, so its items must follow the order of the
    // formats; an index outside them, such as -1 with nothing chosen, exports nothing and says
    // nothing.
    if (index < 0 || index >= reports::ExportFormatCount)
        return;
    reports::ExportOutcome outcome;
    try {
        reports::ExportServices services{desktop_->files(), form_.messages(), desktop_->exportOptions(),
                                         [this](const QString& path) { openWrittenFile(path); }, dialogParent()};
        const QString& projectFile = form_.project().fileName();
        outcome = reports::RunReportExport(report, static_cast<reports::ExportFormat>(index),
                                           reports::ExportBaseName(projectFile), services,
                                           reports::ExportFolder(projectFile));
    } catch (const std::exception& failure) {
        // A thrown failure is carried in the outcome and reported like any other failed export.
        outcome.error = QString::fromLocal8Bit(failure.what());
    }
    if (!outcome.ok && !outcome.cancelled)
        showExportFailure(outcome.error);
}

void ReportPageController::openWrittenFile(const QString& path) {
    // Called with the reason only when the desktop cannot open the file; the path is captured by
    // value and the message service by reference.
    desktop_->opener().open(QUrl::fromLocalFile(path), [&messages = form_.messages(), path](const QString& reason) {
        messages.warning(u"The report was written to \"%1\", but it could not be opened:\n\n%2"_s.arg(
            QDir::toNativeSeparators(path), reason));
    });
}

void ReportPageController::showExportFailure(const QString& reason) {
    const QString text = u"An error occurred during export of the report !"_s;
    // Without a reason only the heading is shown, else the heading and the reason separated by
    // "\r".
    form_.messages().error(reason.isEmpty() ? text : text + u"\r"_s + reason);
}

reports::TEMAILREPORT& ReportPageController::EMAILREPORT() {
    // Made on first use and kept, so its texts stay between openings.
    if (!EMAILREPORT_)
        EMAILREPORT_ = std::make_unique<reports::TEMAILREPORT>(form_.messages(), *this, &form_);
    return *EMAILREPORT_;
}

void ReportPageController::EmailbuttonClick() {
    // The e-mail window is open already: a second message is not started on top of the first.
    if (EMAILREPORT_ && EMAILREPORT_->isVisible())
        return;
    runKeepingTitle([this] {
        if (!Guards(Command::Email))
            return;
        try {
            // Each opening sets the recipient to the project's e-mail and sets the subject again.
            EMAILREPORT().setRecipient(form_.project().record().Email);
            EMAILREPORT().setSubject(u"Quelvane Report"_s);
            EMAILREPORT().exec();
        } catch (const std::exception&) {
            form_.messages().information(u"An error occurred while e-mailing."_s);
        }
    });
}

QString ReportPageController::CreateReportAttachment() {
    const FreedMemoryReturned memoryReturned;
    const reports::TempFolderResult folder = reports::PrivateTempFolder();
    // An empty path stands for no attachment: a missing temp folder, a stopped preparation, a
    // failed write or a thrown failure all give it.
    if (!folder.ok())
        return {};
    const QString path = reports::ReportAttachmentPath(folder.path, form_.project().fileName());
    try {
        const std::optional<reports::PreparedReport> report = prepare(ui_->WaitLabel04);
        // WritePdfFile returns an empty text when the file was written.
        if (report && reports::WritePdfFile(*report, path).isEmpty())
            return path;
    } catch (const std::exception&) {
    }
    return {};
}

void ReportPageController::PrintButtonClick() {
    // Step index 5 is the report page, shown while the report is prepared and printed.
    form_.setCurrentStep(5);
    PrintReport();
}

void ReportPageController::EditReportButtonClick() {
    form_.host().ShowProgramSetupPreferences();
    form_.PageControl1Change();
}

// Save is BitBtn15; the button named SaveButton is Save As.
QAbstractButton* ReportPageController::saveButton() const { return ui_->BitBtn15; }

QAbstractButton* ReportPageController::saveAsButton() const { return ui_->SaveButton; }

} // namespace drelm::editor
