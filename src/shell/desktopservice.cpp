#include "desktopservice.h"

#include "model/messageservice.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace drelm::shell {

namespace {

/// The argument that names the target: a plain file as its absolute path, so that no name can pass for
/// an option; anything else (an address, a file with a topic) as its encoded URL.
QString openerArgument(const QUrl& target) {
    if (target.isLocalFile() && !target.hasFragment() && !target.hasQuery())
        return QFileInfo(target.toLocalFile()).absoluteFilePath();
    return target.toString(QUrl::FullyEncoded);
}

/// The opener's verdict: the last line it wrote. Before it, xdg-open lists every program it tried.
QString lastLine(const QByteArray& said) {
    const QStringList lines = QString::fromLocal8Bit(said).split(u'\n', Qt::SkipEmptyParts);
    return lines.isEmpty() ? QString() : lines.last().trimmed();
}

QString targetName(const QUrl& target) {
    return target.isLocalFile() ? QDir::toNativeSeparators(target.toLocalFile())
                                : target.toDisplayString();
}

} // namespace

XdgDesktopService::XdgDesktopService(QString opener, QObject* parent) : QObject(parent), opener_(std::move(opener)) {}

void XdgDesktopService::open(const QUrl& target, FailureHandler failed) {
    auto* process = new QProcess(this);
    process->setProgram(opener_);
    process->setArguments({openerArgument(target)});
    process->setProcessChannelMode(QProcess::SeparateChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    connect(process, &QProcess::errorOccurred, process, [process, failed](QProcess::ProcessError error) {
        // A crash or a failed start ends the process for good; every other error leaves finished() to come.
        if (error != QProcess::FailedToStart)
            return;
        failed(QStringLiteral("the desktop's opener (%1) could not be started: %2")
                   .arg(process->program(), process->errorString()));
        process->deleteLater();
    });
    connect(process, &QProcess::finished, process, [process, failed](int exitCode, QProcess::ExitStatus status) {
        const QString said = lastLine(process->readAllStandardError());
        if (status != QProcess::NormalExit)
            failed(QStringLiteral("the desktop's opener (%1) stopped unexpectedly").arg(process->program()));
        else if (exitCode != 0)
            failed(said.isEmpty() ? QStringLiteral("the desktop's opener (%1) ended with code %2")
                                        .arg(process->program())
                                        .arg(exitCode)
                                  : said);
        process->deleteLater();
    });
    process->start();
}

QString OpenFailureText(const QUrl& target, const QString& reason) {
    const QString what = target.isLocalFile() ? QStringLiteral("The file \"%1\"") : QStringLiteral("The address \"%1\"");
    return what.arg(targetName(target)) + QStringLiteral(" could not be opened:\n\n") + reason;
}

void OpenOrReport(DesktopService& desktop, model::MessageService& messages, const QUrl& target) {
    desktop.open(target, [&messages, target](const QString& reason) {
        messages.warning(OpenFailureText(target, reason));
    });
}

} // namespace drelm::shell
