#include "projectinfo.h"

#include "printwindow.h"
#include "projecteditor.h"
#include "reports/reportnames.h"
#include "ui_projectinfo.h"

#include <QLabel>
#include <QShowEvent>

namespace drelm::app {

namespace {

using engine::ControlName;

/// What the window shows for a project without results, as it does before any project.
const QString NoValue = QStringLiteral("0.0");
const QString NoVerdict = QStringLiteral("N/A");

QString orDefault(const QString& text, const char* fallback) {
    return text.isEmpty() ? QString::fromLatin1(fallback) : text;
}

} // namespace

TProjectInfo::TProjectInfo(const model::ProjectGlobals& globals, ProjectEditor& editor, editor::EditorHost& host,
                           QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::ProjectInfo>()), globals_(globals), editor_(editor) {
    ui_->setupUi(this);
    connect(ui_->CloseButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui_->PrintProj, &QPushButton::clicked, this, [this] {
        PrintWindowImage(*this, *printerSetup_, reports::PrintFileProposal(globals_.ProjectFileName));
    });
    connect(ui_->HelpButton, &QPushButton::clicked, this,
            [&host] { host.HelpCommand(QStringLiteral("Project_Information")); });
}

TProjectInfo::~TProjectInfo() = default;

void TProjectInfo::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TProjectInfo::FormShow() {
    const engine::EditorControls& controls = editor_.controls();
    const bool coverPcc1 = !globals_.Options.Pcc1Enabled;
    ui_->PCC2_COLUMN_INFO->setVisible(coverPcc1);
    ui_->PCC2_COLUMN_INFO2->setVisible(coverPcc1);
    if (coverPcc1) {
        ui_->PCC2_COLUMN_INFO->raise();
        ui_->PCC2_COLUMN_INFO2->raise();
    }
    ui_->FIELD01->setText(orDefault(controls.text(ControlName("ProjectName")), "<No Name>"));
    ui_->FIELD02->setText(orDefault(controls.text(ControlName("ContactFor")), "<Not Defined>"));
    ui_->FIELD03->setText(orDefault(controls.text(ControlName("Titlefor")), "<Not Defined>"));
    ui_->FIELD04->setText(orDefault(controls.text(ControlName("Companyfor")), "<Not Defined>"));
    // A project without systems has no results: it shows none rather than those of a project shown before.
    const bool results = globals_.SystemCount > 0;
    for (int pcc = 1; pcc <= 3; ++pcc) {
        const QString n = QString::number(pcc);
        const auto valueWithUnits = [&](const QString& quantity) {
            const QString base = QStringLiteral("lblStep5%1Pcc%2").arg(quantity, n);
            return results ? controls.text(ControlName((base + QStringLiteral("Value")).toLatin1())) + u' ' +
                                 controls.text(ControlName((base + QStringLiteral("Units")).toLatin1()))
                           : NoValue;
        };
        findChild<QLabel*>(QStringLiteral("VTHD_PCT_PCC") + n)->setText(valueWithUnits(QStringLiteral("VThd")));
        findChild<QLabel*>(QStringLiteral("ITHD_PCT_PCC") + n)->setText(valueWithUnits(QStringLiteral("ITdd")));
        for (const char* verdict : {"Special", "General", "Dedicated", "Iec"}) {
            const QString name = QStringLiteral("lblStep5%1Pcc%2Value").arg(QLatin1String(verdict), n);
            findChild<QLabel*>(name)->setText(results ? controls.text(ControlName(name.toLatin1())) : NoVerdict);
        }
    }
}

} // namespace drelm::app
