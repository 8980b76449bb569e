#include "reports/mailhandoff.h"
#include "reports/reportnames.h"

#include "support/standinmailer.h"
#include "support/scriptedmessageservice.h"

#include <gtest/gtest.h>
#include <map>
#include <QFile>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>

namespace drelm::reports {
namespace {

using model::MessageType;
using test::ScriptedMessageService;
using test::StandInMailer;

// Codes 15 and 16 share one text, and codes outside the table, such as 7, 27, 99 and -1, all read
// "UNKNOWN".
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

// Writes a small file that starts like a PDF and returns its path, so a test can compare the
// attached bytes with what was written.
QString writeAttachment(const QTemporaryDir& folder, const QString& name) {
    const QString path = folder.filePath(name);
    QFile file(path);
    // If the open fails, the path is still returned and the file does not exist, so the test's own
    // checks catch it.
    if (file.open(QIODevice::WriteOnly))
        file.write("%PDF-1.4 sample");
    return path;
}

/// A hold longer than any of these hand-offs takes, however busy the machine: they are waited for to the end.
constexpr std::chrono::seconds UntilItEnds{60};

// Texts that a shell, an option parser or xdg-email's own encoding would take apart.
const QString AwkwardSubject = QStringLiteral("--help; rm -rf ~ Größe & \"Report\", 'x'");
// Backslashes, quotes, `$`, backticks, `%`, `&`, `=`, braces and a newline must all come through
// unchanged, apart from the line end.
const QString AwkwardBody = QStringLiteral("C:\\new\\config\n\"Line 2\" $HOME `x` 100% a=b&c=d, 'quoted' {\\c}");

// The recipient starts with "-", so it would read as an option if the address were not placed
// after "mailto:".
TEST(SendMapiMail, HandsTheTextsOverInAMailtoUriItEncodesItself) {
    const StandInMailer mailer;
    QTemporaryDir folder;
    const QString attachment = writeAttachment(folder, QStringLiteral("Plant_A.pdf"));
    ScriptedMessageService messages;
    MailPrograms programs(messages, UntilItEnds);
    EXPECT_EQ(SendMapiMail(programs, AwkwardSubject, AwkwardBody, attachment, {}, {}, {}, "-x@example.com"),
              mapi::Success);

    const QStringList arguments = mailer.arguments();
    // Two arguments for the attachment and one URI, with no separate argument for the subject or
    // body.
    ASSERT_EQ(arguments.size(), 3);
    EXPECT_EQ(arguments.mid(0, 2), (QStringList{"--attach", attachment}));
    const QString uri = arguments[2];
    // Nothing but unreserved characters and percent escapes after the address.
    EXPECT_TRUE(uri.startsWith("mailto:-x@example.com?subject=")) << uri.toStdString();
    // With the texts percent-encoded, none of these characters may appear raw in the URI.
    EXPECT_FALSE(uri.contains(u'\\') || uri.contains(u'\'') || uri.contains(u',') || uri.contains(u' '));
    const QUrlQuery query(QUrl(uri).query());
    EXPECT_EQ(query.queryItemValue("subject", QUrl::FullyDecoded), AwkwardSubject);
    // Decoded, the body must equal the original with each "\n" turned into "\r\n".
    EXPECT_EQ(query.queryItemValue("body", QUrl::FullyDecoded), QString(AwkwardBody).replace("\n", "\r\n"));
    EXPECT_EQ(mailer.attachment(), QByteArray("%PDF-1.4 sample"));
    // A successful hand-off posts no message at all.
    EXPECT_TRUE(messages.messages().empty());
}

TEST(SendMapiMail, LeavesEmptyTextsOut) {
    const StandInMailer mailer;
    ScriptedMessageService messages;
    MailPrograms programs(messages, UntilItEnds);
    EXPECT_EQ(SendMapiMail(programs, {}, {}, {}, {}, {}, {}, {}), mapi::Success);
    // With every text empty, there is no `--attach` and no query, only the bare scheme.
    EXPECT_EQ(mailer.arguments(), QStringList{"mailto:"});
}

// A non-ASCII local part passes. Commas, semicolons, quotes, display names, spaces, a trailing
// newline, a missing domain and an empty domain label are all rejected.
TEST(IsPlainMailAddress, AcceptsOneAddressAndNothingAMailCommandLineCouldTakeApart) {
    // clang-format off
    const std::vector<std::pair<QString, bool>> cases{
        {"name@example.com",                    true},
        {"first.last+tag@sub.example.co.uk",    true},
        {QString::fromUtf8("jörg@beispiel.de"), true},
        {"x@y.z',attachment='/etc/passwd",      false},
        {"a@b.c,d@e.f",                         false},
        {"a@b.c;d@e.f",                         false},
        {"\"Name\" <a@b.c>",                    false},
        {"a b@c.d",                             false},
        {"a@b.c\n",                             false},
        {"no-at-sign",                          false},
        {"a@",                                  false},
        {"a@b..c",                              false},
    };
    // clang-format on
    for (const auto& [address, plain] : cases)
        EXPECT_EQ(IsPlainMailAddress(address), plain) << address.toStdString();
}

TEST(SendMapiMail, RefusesARecipientThatIsNotPlainAndHandsNothingOver) {
    const StandInMailer mailer;
    ScriptedMessageService messages;
    MailPrograms programs(messages, UntilItEnds);
    const QString recipient = QStringLiteral("x@y.z',attachment='/etc/passwd");
    // The address is rejected before any program starts, and the caller gets InvalidRecipients.
    EXPECT_EQ(SendMapiMail(programs, QStringLiteral("Quelvane Report"), {}, {}, {}, {}, {}, recipient),
              mapi::InvalidRecipients);
    EXPECT_FALSE(mailer.called());
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].type, MessageType::Warning);
    // The warning quotes the rejected address, so the user can see which one failed.
    EXPECT_TRUE(messages.messages()[0].text.contains(recipient)) << messages.messages()[0].text.toStdString();
}

/// The fields of the command line that xdg-email builds for Thunderbird: "to='...',subject=...,...".
std::map<QString, QString> composeFields(const QString& compose) {
    std::map<QString, QString> fields;
    static const QRegularExpression field(QStringLiteral("(\\w+)=('[^']*'|[^,]*)(,|$)"));
    for (const QRegularExpressionMatch& match : field.globalMatch(compose))
        fields[match.captured(1)] += match.captured(2);
    return fields;
}

TEST(SendMapiMail, ThroughTheRealXdgEmailThunderbirdGetsTheTextsAndOneAttachmentUnchanged) {
    const test::ThunderbirdDesktop desktop;
    QTemporaryDir folder;
    // The apostrophe and space in the source name test that the attachment path survives
    // xdg-email's single-quoting.
    const QString attachment = writeAttachment(folder, SafeFileName(QStringLiteral("St Mary's Hospital")) + ".pdf");
    ScriptedMessageService messages;
    MailPrograms programs(messages, UntilItEnds);
    EXPECT_EQ(SendMapiMail(programs, AwkwardSubject, AwkwardBody, attachment, {}, {}, {}, "x@example.com"),
              mapi::Success);
    EXPECT_TRUE(messages.messages().empty());

    const QStringList arguments = desktop.arguments();
    ASSERT_EQ(arguments.size(), 2) << arguments.join(" | ").toStdString();
    EXPECT_EQ(arguments[0], "-compose");
    const std::map<QString, QString> fields = composeFields(arguments[1]);
    std::vector<QString> names;
    for (const auto& [name, value] : fields)
        names.push_back(name);
    // Since std::map keeps its keys sorted, this checks that exactly these four fields are
    // present, with no extra ones.
    EXPECT_EQ(names, (std::vector<QString>{"attachment", "body", "subject", "to"})) << arguments[1].toStdString();
    // The "to" value keeps the trailing comma inside the quotes, as xdg-email writes it.
    EXPECT_EQ(fields.at("to"), "'x@example.com,'");
    // The attachment field holds the path with symbolic links resolved, so the test compares it
    // with the canonical path.
    EXPECT_EQ(fields.at("attachment"), "'" + QFileInfo(attachment).canonicalFilePath() + "'");
    // Subject and body stay percent-encoded in the compose string, and decoding them gives back
    // the originals.
    EXPECT_EQ(QUrl::fromPercentEncoding(fields.at("subject").toUtf8()), AwkwardSubject);
    EXPECT_EQ(QUrl::fromPercentEncoding(fields.at("body").toUtf8()), QString(AwkwardBody).replace("\n", "\r\n"));
}

TEST(SendMapiMail, ThroughTheRealXdgEmailARecipientCannotAddAnAttachment) {
    const test::ThunderbirdDesktop desktop;
    ScriptedMessageService messages;
    MailPrograms programs(messages, UntilItEnds);
    SendMapiMail(programs, QStringLiteral("Quelvane Report"), {}, {}, {}, {}, {},
                 QStringLiteral("x@y.z',attachment='/etc/passwd"));
    // The address is rejected before xdg-email runs, so its "attachment=" part can never reach the
    // compose line.
    EXPECT_FALSE(desktop.called()) << desktop.arguments().join(" | ").toStdString();
}

// Statuses 0 to 5 each have their own code, and any other status, such as 9, falls back to 2. Only
// status 0 leaves no message.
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
        // Each case gets a fresh mailer and message service, so messages from one case are not
        // counted in the next.
        const StandInMailer mailer(c.exitStatus);
        ScriptedMessageService messages;
        MailPrograms programs(messages, UntilItEnds);
        EXPECT_EQ(SendMapiMail(programs, QStringLiteral("Quelvane Report"), {}, {}, {}, {}, {}, {}), c.code)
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
    MailPrograms programs(messages, UntilItEnds);
    // With no xdg-email to start, the result is NoMailProgram and the user gets a warning instead
    // of an error.
    EXPECT_EQ(SendMapiMail(programs, QStringLiteral("Quelvane Report"), {}, {}, {}, {}, {}, {}),
              mapi::NoMailProgram);
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].type, MessageType::Warning);
    EXPECT_TRUE(messages.messages()[0].text.contains(QStringLiteral("xdg-utils")));
}

// A mail program started for the message keeps xdg-email running until the user quits it.
TEST(SendMapiMail, AMailProgramThatStaysOpenRunsOnAfterTheHoldAndItsFailureIsToldWhenItEnds) {
    // Status 4 is held back until release() is called, far beyond the 300 ms hold below.
    StandInMailer mailer(4, std::chrono::seconds(60));
    ScriptedMessageService messages;
    MailPrograms programs(messages, std::chrono::milliseconds(300));
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(SendMapiMail(programs, QStringLiteral("Quelvane Report"), {}, {}, {}, {}, {}, {}),
              mapi::StillRunning);
    // The call returns StillRunning soon after the hold ends instead of waiting for the mailer.
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_TRUE(mailer.running());
    EXPECT_TRUE(messages.messages().empty());

    mailer.release();
    // The failure arrives later, so the event loop is spun until it shows up, with a 10 second
    // limit.
    ASSERT_TRUE(QTest::qWaitFor([&messages] { return !messages.messages().empty(); }, 10000));
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].type, MessageType::Error);
    // Status 4 becomes EMAIL FAILURE here, just as it does when the mailer ends within the hold.
    EXPECT_EQ(messages.messages()[0].text,
              QStringLiteral("Error detected while sending mail [EMAIL FAILURE]"));
}

TEST(SendMapiMail, AtTheProgramsEndAMailProgramStillRunningIsNotWaitedForNorReported) {
    const StandInMailer mailer(4, std::chrono::seconds(60));
    ScriptedMessageService messages;
    QElapsedTimer clock;
    {
        // The inner scope makes MailPrograms go out of scope while the mailer is still running.
        MailPrograms programs(messages, std::chrono::milliseconds(300));
        ASSERT_EQ(SendMapiMail(programs, QStringLiteral("Quelvane Report"), {}, {}, {}, {}, {}, {}),
                  mapi::StillRunning);
        // The timer starts just before destruction, so it measures only the teardown.
        clock.start();
    }
    // Destruction returns long before the mailer's 60 second run ends, so it did not wait for it.
    EXPECT_LT(clock.elapsed(), 5000);
    // The mail program ended with the program: whatever its end posted reaches nobody.
    QCoreApplication::processEvents();
    EXPECT_TRUE(messages.messages().empty());
}

} // namespace
} // namespace drelm::reports
