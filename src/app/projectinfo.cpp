/*
 * Fills a read-only dialog with the active project's names and its per-PCC results each time the
 * program shows it. The show event calls FormShow, which reads the session's record, options and
 * calculated results into the labels. Empty names get placeholders, and a project without systems
 * gets default values. The Print button prints an image of the window through the chosen printer
 * setup, and Help asks the editor host for its topic.
 */
#include "projectinfo.h"

#include "printwindow.h"
#include "ui_projectinfo.h"

#include "engine/resulttexts.h"
#include "reports/reportnames.h"

#include <array>
#include <QLabel>
#include <QShowEvent>

namespace drelm::app {

namespace {

/// What the window shows for a project without results, as it does before any project.
const QString NoValue = QStringLiteral("0.0");
const QString NoVerdict = QStringLiteral("N/A");

// An empty text gives the fallback: an empty Contact shows "<Not Defined>".
QString orDefault(const QString& text, const char* fallback) {
    return text.isEmpty() ? QString::fromLatin1(fallback) : text;
}

} // namespace

TProjectInfo::TProjectInfo(ShellContext& context, editor::EditorHost& host, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::ProjectInfo>()), context_(context) {
    ui_->setupUi(this);
    connect(ui_->CloseButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui_->PrintProj, &QPushButton::clicked, this, [this] {
        // printerSetup_ points at the platform's setup unless setPrinterSetup replaced it. The
        // proposed print file name comes from the project's file name.
        PrintWindowImage(*this, *printerSetup_, reports::PrintFileProposal(context_.session.project.fileName()));
    });
    // The lambda keeps the host by reference, so the host must outlive this dialog.
    connect(ui_->HelpButton, &QPushButton::clicked, this,
            [&host] { host.HelpCommand(QStringLiteral("Project_Information")); });
}

TProjectInfo::~TProjectInfo() = default;

void TProjectInfo::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only a show the program asks for refreshes the labels. A spontaneous one from the window
    // system, such as restoring a minimized window, leaves them as they were.
    if (!event->spontaneous())
        FormShow();
}

void TProjectInfo::FormShow() {
    const editor::ProjectSession& session = context_.session;
    // With PCC1 disabled, both column widgets are shown and raised above their siblings so that
    // they cover what lies beneath them. With PCC1 enabled they are hidden.
    const bool coverPcc1 = !session.settings.options().Pcc1Enabled;
    ui_->PCC2_COLUMN_INFO->setVisible(coverPcc1);
    ui_->PCC2_COLUMN_INFO2->setVisible(coverPcc1);
    if (coverPcc1) {
        ui_->PCC2_COLUMN_INFO->raise();
        ui_->PCC2_COLUMN_INFO2->raise();
    }
    const model::TProjectRecord& record = session.project.record();
    ui_->FIELD01->setText(orDefault(record.ProjectName, "<No Name>"));
    ui_->FIELD02->setText(orDefault(record.Contact, "<Not Defined>"));
    ui_->FIELD03->setText(orDefault(record.Title, "<Not Defined>"));
    ui_->FIELD04->setText(orDefault(record.Company, "<Not Defined>"));
    // A project without systems has no results: it shows none rather than those of a project shown before.
    const engine::ProjectResults& results = session.calculated.results();
    const engine::SummaryTexts texts = engine::ProjectSummaryTexts(context_.globals.Separators, results);
    // When this is false, every value label gets "0.0" and every verdict label gets "N/A",
    // whatever the summary texts hold.
    const bool shown = results.hasSystems();
    using PccLabels = std::array<QLabel*, engine::PccCount>;
    // Labels pair with values by index, so the first label of each list, the PCC1 one, takes
    // values[0], the second takes values[1], and so on.
    const auto show = [shown](const PccLabels& labels, const engine::SummaryTexts::PccTexts& values,
                              const QString& none) {
        for (std::size_t p = 0; p < labels.size(); ++p)
            labels[p]->setText(shown ? values[p] : none);
    };
    show({ui_->VTHD_PCT_PCC1, ui_->VTHD_PCT_PCC2, ui_->VTHD_PCT_PCC3}, texts.VoltageThd, NoValue);
    show({ui_->ITHD_PCT_PCC1, ui_->ITHD_PCT_PCC2, ui_->ITHD_PCT_PCC3}, texts.CurrentTdd, NoValue);
    // Ieee519 holds one set of per-PCC texts for each model category: Special, General and
    // Dedicated each fill their own row.
    show({ui_->lblStep5SpecialPcc1Value, ui_->lblStep5SpecialPcc2Value, ui_->lblStep5SpecialPcc3Value},
         texts.Ieee519[model::Special], NoVerdict);
    show({ui_->lblStep5GeneralPcc1Value, ui_->lblStep5GeneralPcc2Value, ui_->lblStep5GeneralPcc3Value},
         texts.Ieee519[model::General], NoVerdict);
    show({ui_->lblStep5DedicatedPcc1Value, ui_->lblStep5DedicatedPcc2Value, ui_->lblStep5DedicatedPcc3Value},
         texts.Ieee519[model::Dedicated], NoVerdict);
    show({ui_->lblStep5IecPcc1Value, ui_->lblStep5IecPcc2Value, ui_->lblStep5IecPcc3Value}, texts.Iec,
         NoVerdict);
}

} // namespace drelm::app
