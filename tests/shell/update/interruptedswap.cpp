/*
 * Runs the file work of an update in the killedswap child process and checks how that child ends.
 * The constructor starts the child with the action, the operation, the folder, the version and
 * four arguments per staged file. interrupted() waits until the child is killed, or until it
 * prints that it stopped. resume() sends SIGCONT to a stopped child. ended() collects the exit
 * status, and the destructor kills a child that is still running. LeftOverUpdateFiles walks a
 * folder for reserved update names.
 */
#include "interruptedswap.h"

#include "shell/update/controlfile.h"

#include <csignal>
#include <gtest/gtest.h>
#include <QDir>
#include <QDirIterator>

namespace drelm::test {

namespace {
// Bounds every wait on the child, so a hung child fails the test after 30 s instead of blocking
// it.
constexpr int ChildTimeoutMs = 30000;
}

InterruptedSwap::InterruptedSwap(Action action, const QString& operation, const QString& programFolder,
                                 const QString& version, const std::vector<update::StagedFile>& files)
    : action_(action) {
    // The order matches what killedswap's main reads: action, operation, folder, version, then
    // groups of four per file, with the executable flag sent as a single x or -.
    QStringList arguments{action == Action::Kill ? QStringLiteral("kill") : QStringLiteral("stop"), operation,
                          programFolder, version};
    for (const update::StagedFile& file : files)
        arguments << file.Path << file.StagedCopy << QString::fromLatin1(file.Sha256.toHex())
                  << QString::fromLatin1(file.Executable ? "x" : "-");
    child_.start(QStringLiteral(DRELM_KILLED_SWAP), arguments);
}

InterruptedSwap::~InterruptedSwap() {
    // A child that already ended needs nothing; any other child is killed so that it does not
    // outlive the test.
    if (child_.state() == QProcess::NotRunning)
        return;
    child_.kill();
    child_.waitForFinished(ChildTimeoutMs);
}

bool InterruptedSwap::interrupted() {
    if (action_ == Action::Stop) {
        // Loops until a whole line is buffered; a timeout, or an exit without output, makes
        // waitForReadyRead return false and also ends the loop.
        while (!child_.canReadLine() && child_.waitForReadyRead(ChildTimeoutMs)) {
        }
        // Any other line, or no line, means the child finished without reaching the stop, so
        // ended() reports whether it still succeeded.
        if (child_.readLine().trimmed() == "stopped")
            return true;
        ended();
        return false;
    }
    // With the kill action a killed child shows as CrashExit, while a normal exit means the
    // operation was never reached.
    if (!child_.waitForFinished(ChildTimeoutMs))
        ADD_FAILURE() << "the swap neither ended nor was killed";
    if (child_.exitStatus() == QProcess::CrashExit)
        return true;
    ended();
    return false;
}

bool InterruptedSwap::resume() {
    ::kill(static_cast<pid_t>(child_.processId()), SIGCONT);
    return ended();
}

bool InterruptedSwap::ended() {
    // A child that is already gone is not waited for; success needs a normal exit with code 0.
    const bool finished = child_.state() == QProcess::NotRunning || child_.waitForFinished(ChildTimeoutMs);
    const bool succeeded = finished && child_.exitStatus() == QProcess::NormalExit && child_.exitCode() == 0;
    EXPECT_TRUE(succeeded) << "exit code " << child_.exitCode() << ": " << child_.readAllStandardError().toStdString();
    return succeeded;
}

QStringList LeftOverUpdateFiles(const QString& folder) {
    QStringList found;
    QDirIterator files(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        files.next();
        const QString name = files.fileName();
        // State and Lock are not counted, because they stay after an update ends; matches come
        // back as paths relative to folder.
        if (update::IsReservedUpdateName(name) && name != QLatin1String(update::updatenames::State) &&
            name != QLatin1String(update::updatenames::Lock))
            found.append(QDir(folder).relativeFilePath(files.filePath()));
    }
    return found;
}

} // namespace drelm::test
