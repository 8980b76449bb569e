/*
 * Tests the "E-mail Report" window, `TEMAILREPORT`. It is built on a `ScriptedMessageService` that
 * collects warnings and a `FakeAttachmentWriter` that writes the PDF. Create E-Mail checks the
 * recipient, asks the writer for an attachment, then hands the path, subject and body to the mail
 * program, which `StandInMailer` stands in for. The `MAILSTAT` label shows progress and the
 * outcome. The fake writer reads that label through a pointer to the window that `SetUp` fills in,
 * because the window is built after the writer.
 */
#include "reports/emailreport.h"

#include "support/standinmailer.h"
#include "support/scriptedmessageservice.h"
#include "support/controlnames.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using drelm::test::Control;

namespace drelm::reports {
namespace {

using test::ScriptedMessageService;
using test::StandInMailer;

/// Writes a one-page PDF, or fails when told to; notes the status text shown while it works.
class FakeAttachmentWriter final : public ReportAttachmentWriter {
public:
    // Keeps a reference to the fixture's pointer, not its value, because the window does not exist
    // yet when the writer is built.
    explicit FakeAttachmentWriter(const QWidget*& window) : window_(window) {}

    QString CreateReportAttachment() override {
        ++calls;
        // Reads the status label at the moment of writing, so a test can check what the window
        // showed while the attachment was prepared.
        statusWhileWriting = Control<QLabel>(*window_, "MAILSTAT")->text();
        if (fail)
            return {};
        const QString path = folder.filePath(QStringLiteral("Plant A.pdf"));
        QPdfWriter writer(path);
        QPainter painter(&writer);
        painter.drawText(100, 100, QStringLiteral("Pelmox Quelvane Report"));
        // The painter and the PDF writer are destroyed at the end of this function, which finishes
        // the file before the mailer reads it.
        return path;
    }

    // Owned by the writer, so the attachment lives as long as the fixture and later checks can
    // still find it.
    QTemporaryDir folder;
    bool fail = false;
    int calls = 0;
    QString statusWhileWriting;

private:
    const QWidget*& window_;
};

class EmailReportWindow : public ::testing::Test {
protected:
    template <typename T> T* child(const char* name) {
        return Control<T>(window, name);
    }
    void openWithPresets() {
        window.setRecipient(QStringLiteral("customer@example.com"));
        window.setSubject(QStringLiteral("Quelvane Report"));
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Members are built in declaration order: the writer binds to `windowPointer` while it is
    // still null, and the window takes the message service and the writer.
    ScriptedMessageService messages;
    const QWidget* windowPointer = nullptr;
    FakeAttachmentWriter writer{windowPointer};
    TEMAILREPORT window{messages, writer};

    // Runs before any test body, so the writer's first read of the label finds the window.
    void SetUp() override { windowPointer = &window; }
};

TEST_F(EmailReportWindow, HasItsControlsAndClearsTheStatusWhenShown) {
    EXPECT_EQ(window.windowTitle(), QStringLiteral("E-mail Report"));
    EXPECT_EQ(window.objectName(), QStringLiteral("EMAILREPORT"));
    EXPECT_EQ(window.size(), QSize(663, 226));
    EXPECT_EQ(child<QLineEdit>("Addr")->width(), 337);
    EXPECT_EQ(child<QLineEdit>("SUBJECT")->width(), 337);
    EXPECT_EQ(child<QPlainTextEdit>("Memo1")->size(), QSize(585, 81));
    EXPECT_EQ(child<QPushButton>("CreateMail")->text(), QStringLiteral("Create &E-Mail"));
    EXPECT_EQ(child<QPushButton>("Go_Back_Button")->text(), QStringLiteral("&Close"));
    // Set before showing, to check that showing the window clears the status.
    child<QLabel>("MAILSTAT")->setText(QStringLiteral("OK"));
    openWithPresets();
    EXPECT_TRUE(child<QLabel>("MAILSTAT")->text().isEmpty());

    child<QPlainTextEdit>("Memo1")->setPlainText(QStringLiteral("Dear customer,\nplease find the report attached."));
    QDir().mkpath(QStringLiteral(DRELM_TEST_PICTURES));
    window.grab().save(QStringLiteral(DRELM_TEST_PICTURES "/emailreport.png"));
}

TEST_F(EmailReportWindow, CreateEmailHandsTheWrittenPdfAndTheTextsToTheMailProgram) {
    const StandInMailer mailer;
    openWithPresets();
    child<QPlainTextEdit>("Memo1")->setPlainText(QStringLiteral("See attachment."));
    QTest::mouseClick(child<QPushButton>("CreateMail"), Qt::LeftButton);

    EXPECT_EQ(writer.calls, 1);
    EXPECT_EQ(writer.statusWhileWriting, QStringLiteral("Preparing Attachement..."));
    const QString attachment = writer.folder.filePath(QStringLiteral("Plant A.pdf"));
    EXPECT_EQ(window.ReportAttachmentFile(), attachment);
    // The mail program gets `--attach` with the PDF path, then a `mailto:` URL whose subject and
    // body are percent-encoded; a blank becomes `%20`.
    EXPECT_EQ(mailer.arguments(),
              (QStringList{"--attach", attachment,
                           "mailto:customer@example.com?subject=Quelvane%20Report&body=See%20attachment."}));
    EXPECT_TRUE(mailer.attachment().startsWith("%PDF-"));
    EXPECT_EQ(child<QLabel>("MAILSTAT")->text(), QStringLiteral("OK"));
    EXPECT_TRUE(child<QPushButton>("CreateMail")->isEnabled());
    EXPECT_TRUE(messages.messages().empty());
    // A mail handed over without error closes the window and leaves the status at OK with the
    // button enabled again.
    EXPECT_FALSE(window.isVisible());
}

TEST_F(EmailReportWindow, AnAttachmentThatCannotBeWrittenIsReportedAndNoMailIsCreated) {
    const StandInMailer mailer;
    writer.fail = true;
    openWithPresets();
    QTest::mouseClick(child<QPushButton>("CreateMail"), Qt::LeftButton);

    EXPECT_FALSE(mailer.called());
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].type, model::MessageType::Warning);
    // With no attachment, one warning is given and the window still closes.
    EXPECT_FALSE(window.isVisible());
}

TEST_F(EmailReportWindow, ARecipientThatIsNotPlainIsRefusedAndTheWindowStaysOpenToCorrectIt) {
    const StandInMailer mailer;
    openWithPresets();
    QLineEdit* address = child<QLineEdit>("Addr");
    // The text contains quotes and a comma; it must be refused before the writer is asked, and the
    // window must stay open.
    address->setText(QStringLiteral("x@y.z',attachment='/etc/passwd"));
    QTest::mouseClick(child<QPushButton>("CreateMail"), Qt::LeftButton);
    EXPECT_EQ(writer.calls, 0);
    EXPECT_FALSE(mailer.called());
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_TRUE(messages.messages()[0].text.contains(QStringLiteral("not a plain e-mail address")));
    EXPECT_TRUE(window.isVisible());

    // Blanks around an address are typing slips, not a second address.
    address->setText(QStringLiteral("  customer@example.com "));
    QTest::mouseClick(child<QPushButton>("CreateMail"), Qt::LeftButton);
    EXPECT_EQ(writer.calls, 1);
    ASSERT_TRUE(mailer.called());
    EXPECT_TRUE(mailer.arguments().last().startsWith(QStringLiteral("mailto:customer@example.com?")));
}

// A mail program started for the message keeps xdg-email running until the user quits it: the window takes
// input again within seconds and closes on Close, while the mail program runs on with its attachment; its
// failure is told when it ends.
TEST_F(EmailReportWindow, AMailProgramThatStaysOpenGivesTheWindowBackWithinSeconds) {
    StandInMailer mailer(4, std::chrono::seconds(60));
    openWithPresets();
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(child<QPushButton>("CreateMail"), Qt::LeftButton);
    EXPECT_LT(clock.elapsed(), 10000);
    ASSERT_TRUE(mailer.running());
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isSending());
    EXPECT_EQ(child<QLabel>("MAILSTAT")->text(), QStringLiteral("The mail program is running."));
    EXPECT_TRUE(child<QPushButton>("CreateMail")->isEnabled());
    QDir().mkpath(QStringLiteral(DRELM_TEST_PICTURES));
    window.grab().save(QStringLiteral(DRELM_TEST_PICTURES "/emailreport-mail-program-running.png"));

    // Close hides the window while the mail program still runs, and the attachment must stay for
    // it.
    QTest::mouseClick(child<QPushButton>("Go_Back_Button"), Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(mailer.running());
    EXPECT_TRUE(QFile::exists(window.ReportAttachmentFile()));
    EXPECT_TRUE(messages.messages().empty());

    mailer.release();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !messages.messages().empty(); }, 10000));
    EXPECT_EQ(messages.texts(),
              std::vector{QStringLiteral("Error detected while sending mail [EMAIL FAILURE]")});
    EXPECT_EQ(child<QLabel>("MAILSTAT")->text(), QStringLiteral("OK"));
}

TEST_F(EmailReportWindow, CloseLeavesWithoutWritingAnything) {
    openWithPresets();
    // Escape closes the window as Close does, and no attachment is written.
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_EQ(writer.calls, 0);
    EXPECT_FALSE(window.isVisible());
}

} // namespace
} // namespace drelm::reports
