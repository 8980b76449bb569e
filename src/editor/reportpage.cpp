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
#include "systemlist.h"
#include "systemsoverview.h"
#include "spectrumcharts.h"
#include "tfanform.h"
#include "toolkitevents.h"
#include "ui_step6.h"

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

const std::array<std::pair<const char*, const TOptionKey*>, 10> ReportChoices{{
    {"G1", &shell::options::ReportChart1},
    {"G2", &shell::options::ReportChart2},
    {"G3", &shell::options::ReportChart3},
    {"G4", &shell::options::ReportChart4},
    {"G5", &shell::options::ReportChart5},
    {"G6", &shell::options::ReportChart6},
    {"PAGE_R1", &shell::options::ReportSummaryOnly},
    {"PAGE_R2", &shell::options::ReportFull},
    {"PAGE_R2B", &shell::options::ReportSystemData},
    {"PAGE_R2C", &shell::options::ReportChartPages},
}};

constexpr std::array<const char*, 4> SystemGraphs{"G3", "G4", "G5", "G6"};

/// The pictures beside the preview and print links answer a click as the links do.
class PictureClick final : public QObject {
public:
    PictureClick(QLabel* picture, std::function<void()> handler)
        : QObject(picture), handler_(std::move(handler)) {
        picture->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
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
        if (label_ == nullptr)
            return;
        label_->show();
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
    ~FreedMemoryReturned() { reports::ReturnFreedMemory(); }
    FreedMemoryReturned(const FreedMemoryReturned&) = delete;
    FreedMemoryReturned& operator=(const FreedMemoryReturned&) = delete;
};

void setPicture(QLabel* label, const char* themeName, QStyle::StandardPixmap fallback) {
    const QIcon icon = QIcon::fromTheme(QString::fromLatin1(themeName), label->style()->standardIcon(fallback));
    label->setPixmap(icon.pixmap(32, 32));
}

} // namespace

ReportPageController::ReportPageController(TFANFORM& form)
    : form_(form), ui_(std::make_unique<Ui::Step6>()),
      platformDesktop_(std::make_unique<PlatformReportDesktop>(&form)), desktop_(platformDesktop_.get()) {
    ui_->setupUi(form_.control("Step6"));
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
    if (auto* printProject = form_.control<QAbstractButton>("PrintButton"))
        onClick(printProject, [this] { PrintButtonClick(); });

    onCheckClick(ui_->PAGE_R1, [this] { PAGE_R1Click(); });
    onCheckClick(ui_->PAGE_R2, [this] { PAGE_R2Click(); });
    onCheckClick(ui_->PAGE_R2B, [this] { PAGE_R2BClick(); });
    onCheckClick(ui_->PAGE_R2C, [this] { PAGE_R2CClick(); });
    for (QAbstractButton* graph : {ui_->G3, ui_->G4, ui_->G5, ui_->G6})
        onCheckClick(graph, [this] { G3Click(); });
}

void ReportPageController::LoadReportOptions() {
    for (const auto& [name, key] : ReportChoices)
        setChecked(name, form_.REGIST().ReadBool(*key));
    PAGE_R1Click();
    PAGE_R2Click();
}

void ReportPageController::SaveReportOptions() {
    for (const auto& [name, key] : ReportChoices)
        form_.REGIST().WriteBool(*key, checked(name));
}

bool ReportPageController::checked(const char* name) const {
    const auto* box = form_.control<QAbstractButton>(name);
    return box != nullptr && box->isChecked();
}

void ReportPageController::setChecked(const char* name, bool on) {
    if (auto* box = form_.control<QAbstractButton>(name))
        box->setChecked(on);
}

void ReportPageController::setEnabled(std::initializer_list<const char*> names, bool enabled) {
    for (const char* name : names)
        if (auto* control = form_.control(name))
            control->setEnabled(enabled);
}

bool ReportPageController::anySystemGraph() const {
    // The first two are the PCC1 graphs.
    for (std::size_t k = pcc1Shown() ? 0 : 2; k < SystemGraphs.size(); ++k)
        if (checked(SystemGraphs[k]))
            return true;
    return false;
}

bool ReportPageController::pcc1Shown() const { return form_.globals().Options.Pcc1Enabled; }

void ReportPageController::ShowPcc1Choices() {
    // Without PCC1 the report prints no PCC1 charts; the choices keep their ticks for when it is back.
    setEnabled({SystemGraphs[0], SystemGraphs[1]}, checked("PAGE_R2") && pcc1Shown());
}

void ReportPageController::PAGE_R1Click() {
    if (checked("PAGE_R1"))
        setEnabled({"PAGE_R2B", "PAGE_R2C", "G1", "G2", "G3", "G4", "G5", "G6"}, false);
}

void ReportPageController::PAGE_R2Click() {
    if (checked("PAGE_R2"))
        setEnabled({"PAGE_R2B", "PAGE_R2C", "G1", "G2", "G3", "G4", "G5", "G6"}, true);
    ShowPcc1Choices();
}

void ReportPageController::PAGE_R2BClick() {
    if (checked("PAGE_R2B") || checked("PAGE_R2C"))
        return;
    for (const char* graph : SystemGraphs)
        setChecked(graph, true);
    setChecked("PAGE_R2C", true);
    form_.messages().information(QStringLiteral("Atleast one report section has to be selected!"));
}

void ReportPageController::PAGE_R2CClick() {
    if (!checked("PAGE_R2B") && !checked("PAGE_R2C")) {
        setChecked("PAGE_R2B", true);
        form_.messages().information(QStringLiteral("Atleast one report section has to be selected!"));
        return;
    }
    if (checked("PAGE_R2C") && !anySystemGraph())
        for (const char* graph : SystemGraphs)
            setChecked(graph, true);
}

void ReportPageController::G3Click() { setChecked("PAGE_R2C", anySystemGraph()); }

bool ReportPageController::Guards(Command command) {
    model::ProjectGlobals& g = form_.globals();
    reportState_.TotalGraphsPagePrinted = false;
    if (!g.ProjectActive) {
        const bool withFullStop = command == Command::Preview || command == Command::Export;
        form_.messages().information(
            QStringLiteral("There is currently no active project, click on New under the File menu to start a "
                           "project") +
            (withFullStop ? QStringLiteral(".!") : QStringLiteral("!")));
        return false;
    }
    if (command != Command::Export) {
        reportState_.ReportRecordsPrinted = 0;
        reportState_.ReportCachedSystem = -1;
    }
    if (g.SystemCount == 0) {
        form_.messages().information(QStringLiteral("Project does not contain any systems!"));
        return false;
    }
    if (const auto* errorText = form_.control<QLabel>("ErrorMessage"); errorText && errorText->text().size() > 10) {
        form_.messages().error(errorText->text());
        return false;
    }
    form_.systemList().BuildSystemOrder();
    return true;
}

void ReportPageController::runKeepingTitle(const std::function<void()>& command) {
    const QString title = QApplication::applicationDisplayName();
    command();
    QApplication::setApplicationDisplayName(title);
}

QWidget* ReportPageController::dialogParent() const {
    // From the preview the dialogs belong over the preview, which is modal over the editor.
    QWidget* modal = QApplication::activeModalWidget();
    return modal != nullptr ? modal : &form_;
}

std::optional<reports::PreparedReport> ReportPageController::prepare(const char* waitLabel) {
    const WaitLabelShown wait(waitLabel != nullptr ? form_.control(waitLabel) : nullptr);
    const reports::TempFolderResult pictures = reports::PrivateTempFolder();
    if (!pictures.ok())
        form_.messages().warning(u"The report's charts are left out: "_s + pictures.error);
    reports::ReportSetupTexts setup = reports::ReadReportSetupTexts(form_.REGIST());
    if (const std::optional<QString> logo = form_.host().CurrentLogoFileName())
        setup.LogoFileName = *logo;
    // A large project takes a while: the user sees which system is being prepared and may stop, and the
    // dialog, modal over the editor, keeps the editor's commands out of the preparation's way.
    QProgressDialog progress(u"Preparing the report..."_s, u"Stop"_s, 0, form_.globals().SystemCount, dialogParent());
    progress.setWindowTitle(u"Report"_s);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    progress.setAutoReset(false);
    const auto next = [&progress](int index, int count, const QString& system) {
        progress.setMaximum(count);
        progress.setLabelText(u"Preparing the report: system %1 of %2\n%3"_s.arg(index + 1).arg(count).arg(system));
        progress.setValue(index);
        // Shown at once, with the first system's name, rather than when the dialog judges the work long.
        if (!progress.isVisible()) {
            progress.show();
            QCoreApplication::processEvents();
        }
        return !progress.wasCanceled();
    };
    reports::PreparedReport report =
        reports::PrepareEnergyReport({form_.context(), form_, reportState_, setup, pictures.path, next});
    if (progress.wasCanceled())
        return std::nullopt;
    return report;
}

void ReportPageController::PreviewReport() {
    const FreedMemoryReturned memoryReturned;
    if (!Guards(Command::Preview))
        return;
    try {
        std::optional<reports::PreparedReport> report = prepare("WaitLabel01");
        if (!report)
            return;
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
        if (const std::optional<reports::PreparedReport> report = prepare("WaitLabel02"))
            printReport(*report);
    } catch (const std::exception& failure) {
        // A report that silently does not print looks like a printed one.
        form_.messages().error(u"The report could not be printed.\r"_s + QString::fromLocal8Bit(failure.what()));
    }
}

void ReportPageController::printReport(const reports::PreparedReport& report) {
    QPrinter printer(QPrinter::HighResolution);
    reports::SetUpReportPrinter(printer, report, reports::PrintFileProposal(form_.globals().ProjectFileName));
    if (!desktop_->printerSetup().choosePrinter(printer, dialogParent()))
        return;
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
    if (index < 0 || index >= reports::ExportFormatCount)
        return;
    reports::ExportOutcome outcome;
    try {
        reports::ExportServices services{desktop_->files(), form_.messages(), desktop_->exportOptions(),
                                         [this](const QString& path) { openWrittenFile(path); }, dialogParent()};
        const QString& projectFile = form_.globals().ProjectFileName;
        outcome = reports::RunReportExport(report, static_cast<reports::ExportFormat>(index),
                                           reports::ExportBaseName(projectFile), services,
                                           reports::ExportFolder(projectFile));
    } catch (const std::exception& failure) {
        outcome.error = QString::fromLocal8Bit(failure.what());
    }
    if (!outcome.ok && !outcome.cancelled)
        showExportFailure(outcome.error);
}

void ReportPageController::openWrittenFile(const QString& path) {
    desktop_->opener().open(QUrl::fromLocalFile(path), [&messages = form_.messages(), path](const QString& reason) {
        messages.warning(u"The report was written to \"%1\", but it could not be opened:\n\n%2"_s.arg(
            QDir::toNativeSeparators(path), reason));
    });
}

void ReportPageController::showExportFailure(const QString& reason) {
    const QString text = u"An error occurred during export of the report !"_s;
    form_.messages().error(reason.isEmpty() ? text : text + u"\r"_s + reason);
}

reports::TEMAILREPORT& ReportPageController::EMAILREPORT() {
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
            EMAILREPORT().setRecipient(form_.controls().text(engine::ControlName("EmailFor")));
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
    if (!folder.ok())
        return {};
    const QString path = reports::ReportAttachmentPath(folder.path, form_.globals().ProjectFileName);
    try {
        const std::optional<reports::PreparedReport> report = prepare("WaitLabel04");
        if (report && reports::WritePdfFile(*report, path).isEmpty())
            return path;
    } catch (const std::exception&) {
    }
    return {};
}

void ReportPageController::PrintButtonClick() {
    form_.setCurrentStep(5);
    PrintReport();
}

void ReportPageController::EditReportButtonClick() {
    form_.host().ShowProgramSetupPreferences();
    form_.PageControl1Change();
    SetControlsEnabled(form_.control("pnlStep2HidePcc1"), !form_.globals().Options.Pcc1Enabled);
    ShowPcc1Choices();
    form_.systemsOverview().charts().ApplyAllValueCombos();
}

} // namespace drelm::editor
