#include "mailhandoff.h"

#include "model/messageservice.h"

#include <QEventLoop>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>
#include <QTimer>
#include <QUrl>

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

// The texts travel in a mailto: URI that the program encodes itself: xdg-email passes such a URI on as it
// stands, where its own encoding would hand the texts to the shell's echo, which takes "\n" in "C:\new" for
// a line break. Every character but letters, digits and "-._~" is percent-encoded, so that no quote, comma
// or ampersand reaches the mail program's command line as itself; line breaks are CR LF.
QString mailtoUri(const QString& Subject, const QString& Body, const QString& RecipientAddress) {
    const auto encoded = [](QString text) {
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        text.replace(u'\n', QStringLiteral("\r\n"));
        return QString::fromLatin1(QUrl::toPercentEncoding(text));
    };
    QStringList fields;
    if (!Subject.isEmpty())
        fields << QStringLiteral("subject=") + encoded(Subject);
    if (!Body.isEmpty())
        fields << QStringLiteral("body=") + encoded(Body);
    const QString address = QString::fromLatin1(QUrl::toPercentEncoding(RecipientAddress, "@"));
    return QStringLiteral("mailto:") + address + (fields.isEmpty() ? QString() : u'?' + fields.join(u'&'));
}

// The attachment travels as an option of its own, which xdg-email checks for an existing file.
QStringList xdgEmailArguments(const QString& Subject, const QString& Body, const QString& FileName,
                              const QString& RecipientAddress) {
    QStringList arguments;
    if (!FileName.isEmpty())
        arguments << QStringLiteral("--attach") << FileName;
    arguments << mailtoUri(Subject, Body, RecipientAddress);
    return arguments;
}

std::int32_t codeOfEnd(const QProcess& process) {
    if (process.exitStatus() != QProcess::NormalExit)
        return mapi::Failure;
    return MapiCodeFromXdgEmailExit(process.exitCode());
}

/// Shows the message for a hand-off's result, if it needs one: the missing program, or any error other
/// than the user's cancel.
void ReportMailResult(model::MessageService& messages, std::int32_t result) {
    if (result == mapi::NoMailProgram)
        messages.warning(
            QStringLiteral("The mail program could not be started: the program xdg-email was not "
                           "found. Install the Debian package xdg-utils."));
    else if (result != mapi::Success && result != mapi::UserAbort && result != mapi::StillRunning)
        messages.error(QStringLiteral("Error detected while sending mail [") + MapiResultText(result) +
                       QStringLiteral("]"));
}

} // namespace

MailPrograms::MailPrograms(model::MessageService& messages, std::chrono::milliseconds hold)
    : messages_(messages), hold_(hold) {}

MailPrograms::~MailPrograms() {
    for (QProcess* process : findChildren<QProcess*>(Qt::FindDirectChildrenOnly)) {
        process->disconnect(this);
        process->kill();
        process->waitForFinished();
    }
}

std::int32_t MailPrograms::run(const QString& program, const QStringList& arguments) {
    auto* process = new QProcess(this);
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    QEventLoop loop;
    QTimer::singleShot(hold_, &loop, &QEventLoop::quit);
    connect(process, &QProcess::finished, &loop, &QEventLoop::quit);
    connect(process, &QProcess::errorOccurred, &loop, [&loop](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            loop.quit();
    });
    process->start(program, arguments);
    // The user's input waits while the mail program takes the message, as during a report preparation, so
    // that no second e-mail or other command starts on top of this one; the windows are repainted meanwhile.
    if (process->state() != QProcess::NotRunning)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (process->error() == QProcess::FailedToStart) {
        delete process;
        return mapi::NoMailProgram;
    }
    if (process->state() == QProcess::NotRunning) {
        const std::int32_t result = codeOfEnd(*process);
        delete process;
        return result;
    }
    // A mail program started for the message stays in the hand-off until the user quits it: it runs on with
    // the window given back, and its failure is told when it ends.
    connect(process, &QProcess::finished, this, [this, process] {
        const std::int32_t result = codeOfEnd(*process);
        process->deleteLater();
        ReportMailResult(messages_, result);
        if (runOnEnded_)
            runOnEnded_();
    });
    return mapi::StillRunning;
}

bool IsPlainMailAddress(const QString& address) {
    static const QRegularExpression plain(
        QStringLiteral("^[\\p{L}\\p{N}._%+-]+@[\\p{L}\\p{N}-]+(\\.[\\p{L}\\p{N}-]+)*\\z"));
    return plain.match(address).hasMatch();
}

QString NotPlainAddressText(const QString& address) {
    return QStringLiteral("The recipient \"%1\" is not a plain e-mail address such as name@example.com. Enter "
                          "one address without quotes, commas, semicolons or blanks.")
        .arg(address);
}

std::int32_t SendMapiMail(MailPrograms& mailPrograms, const QString& Subject, const QString& Body,
                          const QString& FileName, [[maybe_unused]] const QString& SenderName,
                          [[maybe_unused]] const QString& SenderAddress,
                          [[maybe_unused]] const QString& RecipientName, const QString& RecipientAddress) {
    if (!RecipientAddress.isEmpty() && !IsPlainMailAddress(RecipientAddress)) {
        mailPrograms.messages().warning(NotPlainAddressText(RecipientAddress));
        return mapi::InvalidRecipients;
    }
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    const std::int32_t result =
        program.isEmpty()
            ? mapi::NoMailProgram
            : mailPrograms.run(program, xdgEmailArguments(Subject, Body, FileName, RecipientAddress));
    ReportMailResult(mailPrograms.messages(), result);
    return result;
}

} // namespace drelm::reports
