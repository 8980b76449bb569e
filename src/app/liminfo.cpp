/*
 * Shows the program's three voltage limits, rereading them from the shared settings each time the
 * program opens the dialog, and prints the dialog's picture on a printer the user chooses.
 */
#include "liminfo.h"

#include "model/units.h"
#include "editor/printersetup.h"
#include "printwindow.h"
#include "ui_liminfo.h"

#include <QShowEvent>

namespace drelm::app {

namespace {

QString limitText(float percent) {
    return model::FloatToFixed(1, percent) + QStringLiteral(" %");
}

} // namespace

TLimInfo::TLimInfo(const model::ProgramSettings& settings, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::LimInfo>()), settings_(settings) {
    ui_->setupUi(this);
    connect(ui_->CloseButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui_->PrintProj, &QPushButton::clicked, this, [this] {
        editor::QtPrinterSetup printerSetup;
        PrintWindowImage(*this, printerSetup);
    });
}

TLimInfo::~TLimInfo() = default;

void TLimInfo::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous show, such as a restore from the task bar, leaves the texts alone; only a show
    // made by the program rereads the limits, so a change made in Program Setup appears at the
    // next opening.
    if (!event->spontaneous())
        FormShow();
}

void TLimInfo::FormShow() {
    const model::VoltageLimits& limits = settings_.options().Limits;
    ui_->Special_Limit->setText(limitText(limits.Special));
    ui_->General_Limit->setText(limitText(limits.General));
    ui_->Dedicated_Limit->setText(limitText(limits.Dedicated));
}

} // namespace drelm::app
