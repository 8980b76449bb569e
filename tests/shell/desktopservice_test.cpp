/*
 * Tests the desktop opener service against a shell script written into a temporary folder and run
 * in place of the desktop's opener. The script writes each argument it receives on its own line to
 * a file, then runs the body the test supplies, so a test can check both how the target was passed
 * and how the service words a failure. openAndWait starts one open and pumps events until the
 * service has no child objects left or 30 seconds pass, so the failure callback has had its chance
 * to fire before the result is read.
 */
#include "shell/desktopservice.h"

#include <gtest/gtest.h>
#include <optional>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace drelm::shell {
namespace {

/// A stand-in for the desktop's opener: a script that notes its arguments, then says and returns what the
/// test gives.
class OpenerTest : public ::testing::Test {
protected:
    QString opener(const QByteArray& body) {
        const QString path = folder.filePath(QStringLiteral("opener"));
        QFile script(path);
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        // printf '%s\n' over the quoted "$@" writes each argument on exactly one line, so a target
        // split into two arguments would show up as two lines.
        script.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" +
                     QFile::encodeName(arguments()) + "'\n" + body + "\n");
        script.close();
        // Owner read, write and execute rights, so the service can start the script directly.
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }
    QString arguments() const { return folder.filePath(QStringLiteral("arguments")); }
    QString readArguments() const {
        QFile file(arguments());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("(not run)");
    }

    /// Opens the target and waits until the opener has ended; the failure reason, if any.
    std::optional<QString> openAndWait(const QString& program, const QUrl& target) {
        XdgDesktopService desktop(program);
        std::optional<QString> failure;
        // The callback fires only through the event loop, so failure stays empty until the loop
        // below lets events through.
        desktop.open(target, [&failure](const QString& reason) { failure = reason; });
        const QDeadlineTimer deadline(30000);
        // The service lets go of the opener's process once it has ended.
        while (!desktop.findChildren<QObject*>().isEmpty() && !deadline.hasExpired()) {
            // Waits up to 50 ms for events, then delivers deferred deletions, which processEvents
            // leaves pending. Once the finished process object is really removed, the child list
            // empties and the loop can end.
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        EXPECT_FALSE(deadline.hasExpired());
        return failure;
    }

    QTemporaryDir folder;
};

TEST_F(OpenerTest, HandsTheTargetOverAsOneArgument) {
    // clang-format off
    const struct { QUrl target; QString argument; } cases[] = {
        {QUrl::fromLocalFile(QStringLiteral("/docs/a b; rm -rf x $(id).pdf")), QStringLiteral("/docs/a b; rm -rf x $(id).pdf")},
        {QUrl::fromLocalFile(QStringLiteral("/-help.pdf")),                   QStringLiteral("/-help.pdf")},
        {QUrl(QStringLiteral("file:///docs/DRELM.html#HLP_CONTENTS")),        QStringLiteral("file:///docs/DRELM.html#HLP_CONTENTS")},
        {QUrl(QStringLiteral("mailto:a@example.org?Subject=A b")),            QStringLiteral("mailto:a@example.org?Subject=A%20b")},
    };
    // clang-format on
    const QString program = opener("exit 0");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument.toStdString());
        // A path with spaces and shell syntax, a path starting with a dash after the slash, a URL
        // with a fragment and a mail address with a query must each arrive as one argument. Only
        // the mail query's space comes through percent-encoded.
        EXPECT_EQ(openAndWait(program, c.target), std::nullopt);
        EXPECT_EQ(readArguments(), c.argument + u'\n');
    }
}

TEST_F(OpenerTest, AFailureComesWithTheOpenersWordsOrItsExitCode) {
    const QUrl target = QUrl::fromLocalFile(QStringLiteral("/docs/BL.Vrt.01.pdf"));
    // The script prints two lines to the error stream; only the last one is expected as the
    // reason, with $1 filled in by the script.
    EXPECT_EQ(openAndWait(opener("echo 'xdg-open: 882: firefox: not found' >&2\n"
                                 "echo \"xdg-open: no method available for opening '$1'\" >&2; exit 3"),
                          target),
              QStringLiteral("xdg-open: no method available for opening '/docs/BL.Vrt.01.pdf'"));
    // With nothing on the error stream, the exit code appears in the reason.
    const std::optional<QString> silent = openAndWait(opener("exit 4"), target);
    ASSERT_TRUE(silent.has_value());
    EXPECT_TRUE(silent->contains(QStringLiteral("ended with code 4"))) << silent->toStdString();
    // A program path that does not exist gives a start failure instead of an exit code.
    const std::optional<QString> missing = openAndWait(folder.filePath(QStringLiteral("no-such-opener")), target);
    ASSERT_TRUE(missing.has_value());
    EXPECT_TRUE(missing->contains(QStringLiteral("could not be started"))) << missing->toStdString();
}

TEST(OpenFailureText, NamesTheFileOrAddressAndTheReason) {
    // A local file is named by its path and any other URL by its full form, each followed by a
    // blank line and the reason.
    EXPECT_EQ(OpenFailureText(QUrl::fromLocalFile(QStringLiteral("/docs/DRELM.html")), QStringLiteral("no method")),
              QStringLiteral("The file \"/docs/DRELM.html\" could not be opened:\n\nno method"));
    EXPECT_EQ(OpenFailureText(QUrl(QStringLiteral("https://example.org/a")), QStringLiteral("no method")),
              QStringLiteral("The address \"https://example.org/a\" could not be opened:\n\nno method"));
}

} // namespace
} // namespace drelm::shell
