#include "mailhandoff.h"

#include "model/messageservice.h"

#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace drelm::reports {

QString MapiResultText(std::int32_t Code) {
    switch (Code) {
    case 0: return QStringLiteral("SUCCESS");
    case 1: return QStringLiteral("USER_ABORT");
    case 2: return QStringLiteral("EMAIL FAILURE");
    case 3: return QStringLiteral("LOGON FAILURE");
    case 4: return QStringLiteral("DISK FULL");
    case 5: return QStringLiteral("INSUFFICIENT MEMORY");
    case 6: return QStringLiteral("ACCESS DENIED");
    case 8: return QStringLiteral("TOO MANY SESSIONS");
    case 9: return QStringLiteral("TOO MANY FILES");
    case 10: return QStringLiteral("TOO MANY RECIPIENTS");
    case 11: return QStringLiteral("ATTACHMENT NOT FOUND");
    case 12: return QStringLiteral("ATTACHMENT OPEN FAILURE");
    case 13: return QStringLiteral("ATTACHMENT WRITE FAILURE");
    case 14: return QStringLiteral("UNKNOWN RECIPIENT");
    case 15:
    case 16: return QStringLiteral("NO MESSAGES / BAD RECIPIENT");
    case 17: return QStringLiteral("INVALID MESSAGE");
    case 18: return QStringLiteral("MESSAGE TOO BIG");
    case 19: return QStringLiteral("INVALID SESSION");
    case 20: return QStringLiteral("MAIL TYPE NOT SUPPORTED");
    case 21: return QStringLiteral("AMBIGUOUS RECIPIENT");
    case 22: return QStringLiteral("MESSAGE IN USE");
    case 23: return QStringLiteral("NETWORK FAILURE");
    case 24: return QStringLiteral("INVALID EDIT FIELDS");
    case 25: return QStringLiteral("INVALID RECIPIENTS");
    case 26: return QStringLiteral("NO SUPPORTED");
    default: return QStringLiteral("UNKNOWN");
    }
}

std::int32_t MapiCodeFromXdgEmailExit(int exitStatus) {
    switch (exitStatus) {
    case 0: return mapi::Success;
    case 1: return mapi::InvalidMessage;
    case 2: return mapi::AttachmentNotFound;
    case 3: return mapi::NotSupported;
    case 5: return mapi::AttachmentOpenFailure;
    default: return mapi::Failure;
    }
}

namespace {

// Every text travels as the value of its own option, so that a subject or an address starting with "-" can
// never be read as an option, and an address is never taken for a mailto: link.
QStringList xdgEmailArguments(const QString& Subject, const QString& Body, const QString& FileName,
                              const QString& RecipientAddress) {
    QStringList arguments{QStringLiteral("--utf8")};
    const auto addOption = [&arguments](const char* option, const QString& value) {
        if (!value.isEmpty())
            arguments << QString::fromLatin1(option) << value;
    };
    addOption("--subject", Subject);
    addOption("--body", Body);
    addOption("--attach", FileName);
    addOption("--to", RecipientAddress);
    return arguments;
}

// The mail program may keep the hand-off waiting until its window is open; the windows are repainted
// meanwhile, as they were while the platform's mail call ran.
std::int32_t runXdgEmail(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&loop](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            loop.quit();
    });
    process.start(program, arguments);
    if (process.state() != QProcess::NotRunning)
        loop.exec();
    if (process.error() == QProcess::FailedToStart)
        return mapi::NoMailProgram;
    if (process.state() != QProcess::NotRunning || process.exitStatus() != QProcess::NormalExit)
        return mapi::Failure;
    return MapiCodeFromXdgEmailExit(process.exitCode());
}

} // namespace

std::int32_t SendMapiMail(model::MessageService& messages, const QString& Subject, const QString& Body,
                          const QString& FileName, [[maybe_unused]] const QString& SenderName,
                          [[maybe_unused]] const QString& SenderAddress,
                          [[maybe_unused]] const QString& RecipientName, const QString& RecipientAddress) {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    std::int32_t result = mapi::NoMailProgram;
    if (!program.isEmpty())
        result = runXdgEmail(program, xdgEmailArguments(Subject, Body, FileName, RecipientAddress));

    if (result == mapi::NoMailProgram)
        messages.warning(QStringLiteral("The mail program could not be started: the program xdg-email was not "
                                        "found. Install the Debian package xdg-utils."));
    else if (result != mapi::Success && result != mapi::UserAbort)
        messages.error(QStringLiteral("Error detected while sending mail [") + MapiResultText(result) +
                       QStringLiteral("]"));
    return result;
}

} // namespace drelm::reports
