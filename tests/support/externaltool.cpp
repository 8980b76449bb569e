/*
 * Runs command-line tools as blocking child processes and turns their output into values. RunTool
 * is the base, and every other function here calls it. The wrappers drive LibreOffice for PDF
 * conversion, xmllint for HTML text, and pdfinfo for page counts and sizes.
 */
#include "externaltool.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QUrl>

namespace drelm::test {

ToolRun RunTool(const QString& program, const QStringList& arguments, int timeoutMs) {
    ToolRun run;
    QProcess process;
    process.start(program, arguments);
    // The program gets 10 seconds to start; if it does not, the run comes back with started false
    // and exitCode -1.
    run.started = process.waitForStarted(10000);
    if (!run.started)
        return run;
    // On timeout the process is killed and reaped; the run keeps started true but exitCode -1, so
    // ok() is false and no output is kept.
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    // A crash also yields -1, so ok() cannot mistake a crashed run whose exit code reads 0 for
    // success.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

ToolRun ConvertWithLibreOffice(const QString& document, const QString& folder) {
    // The profile lives inside `folder` and is passed as a file URL, the form the
    // -env:UserInstallation option takes; the conversion may take up to 300000 ms, five minutes.
    const QString profile = QUrl::fromLocalFile(QDir(folder).filePath(QStringLiteral("profile"))).toString();
    return RunTool(QStringLiteral("soffice"),
                   {QStringLiteral("-env:UserInstallation=") + profile, QStringLiteral("--headless"),
                    QStringLiteral("--convert-to"), QStringLiteral("pdf"), QStringLiteral("--outdir"), folder,
                    document},
                   300000);
}

QString HtmlText(const QString& html, const QString& element) {
    // string(//element) yields the text of the first matching element; a failed run leaves `out`
    // empty, so the result is empty.
    const ToolRun text = RunTool(QStringLiteral("xmllint"), {QStringLiteral("--html"), QStringLiteral("--xpath"),
                                                             QStringLiteral("string(//%1)").arg(element), html});
    QString read = QString::fromUtf8(text.out);
    // Only one trailing newline is removed, so text that itself ends in blank lines keeps the
    // rest.
    if (read.endsWith(u'\n'))
        read.chop(1);
    return read;
}

QString HtmlBodyText(const QString& html) {
    return HtmlText(html, QStringLiteral("body"));
}

int PdfPageCount(const QString& pdf) {
    const ToolRun run = RunTool(QStringLiteral("pdfinfo"), {pdf});
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption)
            .match(QString::fromUtf8(run.out));
    // For a line "Pages:          3" the capture gives 3; a failed run or a missing line gives -1.
    return run.ok() && match.hasMatch() ? match.captured(1).toInt() : -1;
}

std::vector<QSizeF> PdfPageSizes(const QString& pdf) {
    const ToolRun run =
        RunTool(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                            QStringLiteral("100000"), pdf});
    std::vector<QSizeF> sizes;
    static const QRegularExpression page(QStringLiteral("^Page\\s+\\d+ size:\\s+([\\d.]+) x ([\\d.]+) pts"),
                                         QRegularExpression::MultilineOption);
    for (const QRegularExpressionMatch& match : page.globalMatch(QString::fromUtf8(run.out)))
        sizes.emplace_back(match.captured(1).toDouble(), match.captured(2).toDouble());
    return sizes;
}

} // namespace drelm::test
