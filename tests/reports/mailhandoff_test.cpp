#include "reports/mailhandoff.h"

#include "support/standinmailer.h"
#include "support/scriptedmessageservice.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

namespace drelm::reports {
namespace {

using model::MessageType;
using test::ScriptedMessageService;
using test::StandInMailer;

TEST(MapiResultText, NamesEveryCodeAndUnknownOnes) {
    // clang-format off
    const std::vector<std::pair<std::int32_t, const char*>> cases{
        {0, "SUCCESS"}, {1, "USER_ABORT"}, {2, "EMAIL FAILURE"}, {3, "LOGON FAILURE"}, {4, "DISK FULL"},
        {11, "ATTACHMENT NOT FOUND"}, {15, "NO MESSAGES / BAD RECIPIENT"}, {16, "NO MESSAGES / BAD RECIPIENT"},
        {26, "NO SUPPORTED"}, {7, "UNKNOWN"}, {27, "UNKNOWN"}, {99, "UNKNOWN"}, {-1, "UNKNOWN"},
    };
    // clang-format on
    for (const auto& [code, text] : cases)
        EXPECT_EQ(MapiResultText(code), QString::fromLatin1(text)) << code;
}

TEST(SendMapiMail, PassesEveryTextAsTheValueOfItsOwnOption) {
    const StandInMailer mailer;
    QTemporaryDir folder;
    const QString attachment = folder.filePath(QStringLiteral("Plant A.pdf"));
    QFile file(attachment);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("%PDF-1.4 sample");
    file.close();
    ScriptedMessageService messages;

    // Texts that a shell or an option parser would take apart: they must arrive unchanged.
    const QString subject = QStringLiteral("--help; rm -rf ~ Größe");
    const QString body = QStringLiteral("Line 1\n\"Line 2\" $HOME `x`");
    const QString recipient = QStringLiteral("-x@example.com");
    EXPECT_EQ(SendMapiMail(messages, subject, body, attachment, {}, {}, {}, recipient), mapi::Success);

    EXPECT_EQ(mailer.arguments(),
              (QStringList{"--utf8", "--subject", subject, "--body", body, "--attach", attachment, "--to", recipient}));
    EXPECT_EQ(mailer.attachment(), QByteArray("%PDF-1.4 sample"));
    EXPECT_TRUE(messages.messages().empty());
}

TEST(SendMapiMail, LeavesEmptyTextsOut) {
    const StandInMailer mailer;
    ScriptedMessageService messages;
    EXPECT_EQ(SendMapiMail(messages, {}, {}, {}, {}, {}, {}, {}), mapi::Success);
    EXPECT_EQ(mailer.arguments(), QStringList{"--utf8"});
}

TEST(SendMapiMail, MapsEachExitStatusAndReportsEveryFailure) {
    struct Case {
        int exitStatus;
        std::int32_t code;
        const char* message; // nullptr: no message
    };
    // clang-format off
    const std::vector<Case> cases{
        {0, 0,  nullptr},
        {1, 17, "Error detected while sending mail [INVALID MESSAGE]"},
        {2, 11, "Error detected while sending mail [ATTACHMENT NOT FOUND]"},
        {3, 26, "Error detected while sending mail [NO SUPPORTED]"},
        {4, 2,  "Error detected while sending mail [EMAIL FAILURE]"},
        {5, 12, "Error detected while sending mail [ATTACHMENT OPEN FAILURE]"},
        {9, 2,  "Error detected while sending mail [EMAIL FAILURE]"},
    };
    // clang-format on
    for (const Case& c : cases) {
        const StandInMailer mailer(c.exitStatus);
        ScriptedMessageService messages;
        EXPECT_EQ(SendMapiMail(messages, QStringLiteral("Quelvane Report"), {}, {}, {}, {}, {}, {}), c.code)
            << c.exitStatus;
        if (c.message == nullptr) {
            EXPECT_TRUE(messages.messages().empty()) << c.exitStatus;
        } else {
            ASSERT_EQ(messages.messages().size(), 1u) << c.exitStatus;
            EXPECT_EQ(messages.messages()[0].type, MessageType::Error);
            EXPECT_EQ(messages.messages()[0].text, QString::fromLatin1(c.message));
        }
    }
}

TEST(SendMapiMail, WithoutXdgEmailSaysWhichPackageToInstall) {
    const test::NoMailerOnPath noMailer;
    ScriptedMessageService messages;
    EXPECT_EQ(SendMapiMail(messages, QStringLiteral("Quelvane Report"), {}, {}, {}, {}, {}, {}),
              mapi::NoMailProgram);
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].type, MessageType::Warning);
    EXPECT_TRUE(messages.messages()[0].text.contains(QStringLiteral("xdg-utils")));
}

} // namespace
} // namespace drelm::reports
