#pragma once

#include "mailhandoff.h"

#include <memory>
#include <QDialog>
#include <QString>

namespace Ui {
class TEMAILREPORT;
}

namespace drelm::model {
class MessageService;
}

namespace drelm::reports {

/// Writes the report, with the options chosen for it, as a PDF into the program's private temporary folder.
class ReportAttachmentWriter {
public:
    virtual ~ReportAttachmentWriter() = default;
    /// The path of the written file, or an empty text when the report could not be prepared or written.
    virtual QString CreateReportAttachment() = 0;
};

/// The window "E-mail Report": recipient, subject and message, then one click writes the report as a PDF
/// and hands it with the texts to the desktop's mail program. Shown modally by the e-mail command; its texts
/// stay between openings. It keeps the mail programs it started, so it lives as long as the program.
class TEMAILREPORT final : public QDialog {
    Q_OBJECT
public:
    TEMAILREPORT(model::MessageService& messages, ReportAttachmentWriter& attachments,
                 QWidget* parent = nullptr, std::chrono::milliseconds handOffHold = MailHandOffHold);
    ~TEMAILREPORT() override;
    TEMAILREPORT(const TEMAILREPORT&) = delete;
    TEMAILREPORT& operator=(const TEMAILREPORT&) = delete;

    void setRecipient(const QString& address);
    void setSubject(const QString& subject);

    /// The attachment written by the last click, empty until then.
    const QString& ReportAttachmentFile() const noexcept { return ReportAttachmentFile_; }

    /// Refuses a recipient that is not one plain address, keeping the window open to correct it; otherwise
    /// writes the attachment and hands the message over, then closes; while the mail program still runs
    /// after the hand-off's hold, the window stays open for the user to close. A click while a message is
    /// being handed over is ignored.
    void CreateMailClick();
    bool isSending() const noexcept { return sending_; }
    void GoBackButtonClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    /// False while the mail program still runs after the hand-off's hold.
    bool createMail();

    std::unique_ptr<Ui::TEMAILREPORT> ui_;
    model::MessageService& messages_;
    MailPrograms mailPrograms_;
    ReportAttachmentWriter& attachments_;
    QString ReportAttachmentFile_;
    bool sending_ = false;
};

} // namespace drelm::reports
