/*
 * Runs the "E-mail Report" window's single action. A click checks the recipient, then asks the
 * injected writer for the report attachment and passes subject, message, attachment path and
 * recipient to SendMapiMail through the kept MailPrograms. A status label reports each stage.
 * sending_ ignores clicks made while a hand-off is in progress. The end callback set in the
 * constructor turns the "running" status into "OK" when a mail program that outlived the hold
 * finishes.
 */
#include "emailreport.h"

#include "mailhandoff.h"
#include "model/messageservice.h"
#include "ui_emailreport.h"

#include <exception>
#include <QPushButton>
#include <QScopedValueRollback>

namespace drelm::reports {

namespace {

// Shared by createMail and the end callback, which compares the label against this exact text.
const QString MailProgramRunningText = QStringLiteral("The mail program is running.");

} // namespace

TEMAILREPORT::TEMAILREPORT(model::MessageService& messages, ReportAttachmentWriter& attachments,
                           QWidget* parent, std::chrono::milliseconds handOffHold)
    : QDialog(parent), ui_(std::make_unique<Ui::TEMAILREPORT>()), messages_(messages),
      mailPrograms_(messages, handOffHold), attachments_(attachments) {
    ui_->setupUi(this);
    setFixedSize(size());
    connect(ui_->CreateMail, &QPushButton::clicked, this, &TEMAILREPORT::CreateMailClick);
    connect(ui_->Go_Back_Button, &QPushButton::clicked, this, &TEMAILREPORT::GoBackButtonClick);
    // The label changes only if it still reads the running text, so a later status such as a new
    // preparation is not overwritten when an earlier mail program ends.
    mailPrograms_.setRunOnEnded([this] {
        if (ui_->MAILSTAT->text() == MailProgramRunningText)
            ui_->MAILSTAT->setText(QStringLiteral("OK"));
    });
}

TEMAILREPORT::~TEMAILREPORT() = default;

void TEMAILREPORT::setRecipient(const QString& address) { ui_->Addr->setText(address); }

void TEMAILREPORT::setSubject(const QString& subject) { ui_->SUBJECT->setText(subject); }

void TEMAILREPORT::showEvent(QShowEvent* event) {
    // Only the status is cleared on each opening; recipient, subject and message keep their texts.
    ui_->MAILSTAT->clear();
    QDialog::showEvent(event);
}

void TEMAILREPORT::GoBackButtonClick() { reject(); }

void TEMAILREPORT::CreateMailClick() {
    if (sending_)
        return;
    const QString recipient = ui_->Addr->text().trimmed();
    // An empty recipient passes; only a non-empty one has to be a single plain address.
    if (!recipient.isEmpty() && !IsPlainMailAddress(recipient)) {
        messages_.warning(NotPlainAddressText(recipient));
        ui_->Addr->setFocus();
        return;
    }
    // Restores sending_ to false on every way out of this method, including the early return and
    // the caught exception.
    const QScopedValueRollback sending(sending_, true);
    try {
        if (!createMail())
            return;
    } catch (const std::exception&) {
        ui_->CreateMail->setEnabled(true);
        messages_.warning(QStringLiteral("An error occurred during the e-mail / export process.."));
    }
    accept();
}

bool TEMAILREPORT::createMail() {
    ui_->CreateMail->setEnabled(false);
    ui_->MAILSTAT->setText(QStringLiteral("Preparing Attachement..."));
    // Repainting at once lets the label show before the attachment is written, since the writing
    // runs without returning to the event loop.
    ui_->MAILSTAT->repaint();
    ReportAttachmentFile_ = attachments_.CreateReportAttachment();
    // An empty path shows the warning and then still ends with "OK" and true, so the window closes
    // without opening the mail program.
    if (ReportAttachmentFile_.isEmpty()) {
        // Opening the mail program without the report would look like success.
        messages_.warning(QStringLiteral("The report could not be written as an e-mail attachment, so no "
                                         "e-mail was created."));
    } else {
        ui_->MAILSTAT->setText(QStringLiteral("Opening mail program..."));
        ui_->MAILSTAT->repaint();
        const std::int32_t result =
            SendMapiMail(mailPrograms_, ui_->SUBJECT->text(), ui_->Memo1->toPlainText(),
                         ReportAttachmentFile_, {}, {}, {}, ui_->Addr->text().trimmed());
        // When the mail program is still running after the hold, returning false keeps the window
        // open with the button enabled again.
        if (result == mapi::StillRunning) {
            ui_->MAILSTAT->setText(MailProgramRunningText);
            ui_->CreateMail->setEnabled(true);
            ui_->Go_Back_Button->setFocus();
            return false;
        }
    }
    ui_->MAILSTAT->setText(QStringLiteral("OK"));
    ui_->CreateMail->setEnabled(true);
    return true;
}

} // namespace drelm::reports
