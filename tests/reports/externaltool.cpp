/*
 * Runs the pdftotext, pdfinfo and pdftoppm command-line tools as blocking child processes so tests
 * can inspect generated PDFs. RunTool handles start, wait and output collection, and each PDF
 * helper builds its arguments and reads the result.
 */
#include "externaltool.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

namespace drelm::test {

ToolRun RunTool(const QString& program, const QStringList& arguments, int timeoutMs) {
    ToolRun run;
    QProcess process;
    process.start(program, arguments);
    run.started = process.waitForStarted(10000);
    if (!run.started)
        return run;
    // On timeout the process is killed and reaped, and the run returns before exit code or output
    // are read.
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    // A crashed process reports -1.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

QString PdfText(const QString& pdf) {
    // "-" sends the text to stdout; the run's success is not checked.
    const ToolRun run = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    return QString::fromUtf8(run.out);
}

int PdfPageCount(const QString& pdf) {
    const ToolRun run = RunTool(QStringLiteral("pdfinfo"), {pdf});
    // Matches a line such as "Pages:   12" and captures 12; a failed run or no match gives -1.
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption)
            .match(QString::fromUtf8(run.out));
    return run.ok() && match.hasMatch() ? match.captured(1).toInt() : -1;
}

bool PdfPageToPng(const QString& pdf, int page, const QString& png) {
    const QFileInfo target(png);
    // With -singlefile, pdftoppm appends ".png" itself, so "/tmp/out.png" becomes the stem
    // "/tmp/out".
    const QString stem = target.absolutePath() + u'/' + target.completeBaseName();
    const ToolRun run = RunTool(QStringLiteral("pdftoppm"),
                                {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
                                 QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                 QString::number(page), QStringLiteral("-singlefile"), pdf, stem});
    return run.ok() && QFile::exists(png);
}

} // namespace drelm::test
