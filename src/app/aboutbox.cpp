#include "aboutbox.h"

#include "failurehandler.h"
#include "ui_aboutbox.h"

#include <QPixmap>
#include <QShowEvent>

namespace drelm::app {

TAboutBox::TAboutBox(FailureHandler& failures, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::AboutBox>()) {
    ui_->setupUi(this);
    ui_->Image1->setPixmap(QPixmap(QStringLiteral(":/shell/about.svg")));
    connect(ui_->CloseButton, &QPushButton::clicked, this, &QDialog::accept);
    SetFailureHandler([&failures](const QString& text) { failures.HandleApplicationException(text); });
}

TAboutBox::~TAboutBox() {
    SetFailureHandler({});
}

void TAboutBox::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TAboutBox::FormShow() {
    ui_->Version->setText(QStringLiteral("Version ") + QLatin1String(ProgramVersion));
    setWindowTitle(QStringLiteral("About ") + QLatin1String(ProgramTitle));
    ui_->URL->setText(QLatin1String(WebSite));
    ui_->URL->setURL(QLatin1String(WebSite));
}

} // namespace drelm::app
