#include "failurehandler.h"

#include "model/projectfile.h"
#include "projecteditor.h"

#include <exception>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QStandardPaths>
#include <utility>

namespace drelm::app {

namespace {

std::function<void(const QString&)>& installedHandler() {
    static std::function<void(const QString&)> handler;
    return handler;
}

/// A project name as a file name: no folder separators or control characters.
QString asFileName(const QString& name) {
    QString fileName;
    for (QChar c : name.trimmed())
        fileName += (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control) ? u'_' : c;
    return fileName;
}

QString projectFileSuffix() {
    return u'.' + QLatin1String(ProjectExtension);
}

/// The recovery files of the folder whose project, given by `projectOf` for the base name of the project
/// they recovered, has not been saved since they were written, newest first. A null project name leaves a
/// file out.
QStringList recoveriesNewerThanTheirProject(const QDir& folder,
                                            const std::function<QString(const QString& base)>& projectOf) {
    static const QRegularExpression recovery(QStringLiteral("^(.+)\\.recovered(?:-[0-9]+)?") +
                                             QRegularExpression::escape(projectFileSuffix()) + u'$');
    QStringList found;
    for (const QFileInfo& file : folder.entryInfoList({QStringLiteral("*.recovered*") + projectFileSuffix()},
                                                      QDir::Files, QDir::Time)) {
        const QRegularExpressionMatch match = recovery.match(file.fileName());
        if (!match.hasMatch())
            continue;
        const QString project = projectOf(match.captured(1));
        if (project.isNull())
            continue;
        const QFileInfo projectFile(project);
        if (!projectFile.exists() || projectFile.lastModified() <= file.lastModified())
            found << file.absoluteFilePath();
    }
    return found;
}

/// When the recovery file was written, as the user reads dates.
QString writtenAt(const QString& fileName) {
    return QLocale().toString(QFileInfo(fileName).lastModified(), QLocale::ShortFormat);
}

} // namespace

bool DrelmApplication::notify(QObject* receiver, QEvent* event) {
    return DeliverGuarded([&] { return QApplication::notify(receiver, event); });
}

bool DeliverGuarded(const std::function<bool()>& deliver) {
    if (!installedHandler())
        return deliver();
    try {
        return deliver();
    } catch (const std::exception& failure) {
        installedHandler()(QString::fromLocal8Bit(failure.what()));
    } catch (...) {
        installedHandler()(QStringLiteral("Unknown failure"));
    }
    return false;
}

void SetFailureHandler(std::function<void(const QString&)> handler) {
    installedHandler() = std::move(handler);
}

QString RecoveryFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? QDir::homePath() : documents;
}

QString RecoveryFileName(const QString& projectFileName, const QString& projectName) {
    QDir folder;
    QString name;
    if (!projectFileName.isEmpty()) {
        const QFileInfo file(projectFileName);
        folder = file.dir();
        name = file.completeBaseName();
    } else {
        folder.setPath(RecoveryFolder());
        folder.mkpath(QStringLiteral("."));
        name = asFileName(projectName);
        if (name.isEmpty())
            name = QStringLiteral("Quelvane Project");
    }
    QString fileName = folder.filePath(name + QStringLiteral(".recovered") + projectFileSuffix());
    for (int n = 2; QFileInfo(fileName).exists() || QFileInfo(fileName).isSymLink(); ++n)
        fileName = folder.filePath(name + QStringLiteral(".recovered-%1").arg(n) + projectFileSuffix());
    return fileName;
}

QStringList RecoveredWorkOf(const QString& projectFileName) {
    const QFileInfo project(projectFileName);
    return recoveriesNewerThanTheirProject(project.dir(), [&project](const QString& base) {
        return base == project.completeBaseName() ? project.absoluteFilePath() : QString();
    });
}

QStringList RecoveredWorkInRecoveryFolder() {
    const QDir folder(RecoveryFolder());
    return recoveriesNewerThanTheirProject(
        folder, [&folder](const QString& base) { return folder.filePath(base + projectFileSuffix()); });
}

QString RecoveredWorkOfProjectQuestion(const QString& projectFile, const QString& recovered) {
    return QStringLiteral(
               "Changes to %1 that were never saved were recovered when the program ended:\r%2 "
               "(written %3)\r\rOpen the recovered work?\r\rYes opens it as changes not saved yet; "
               "Save writes them to %1 and removes the recovered file. No opens %1 as it was last "
               "saved and leaves the recovered file where it is. Cancel opens nothing.")
        .arg(QFileInfo(projectFile).fileName(), recovered, writtenAt(recovered));
}

QString RecoveredWorkAtStartQuestion(const QString& recovered) {
    return QStringLiteral(
               "Work that was never saved was recovered when the program ended:\r%1 (written %2)\r\r"
               "Open it now?\r\rYes opens it as a project with changes not saved yet; Save asks "
               "where to keep it and removes the recovered file. No leaves the file where it is; it "
               "is offered again at the next start until it is opened and saved, or deleted.")
        .arg(recovered, writtenAt(recovered));
}

FailureHandler::Recovery FailureHandler::WriteRecoveryFile() {
    // The value being typed is part of the work.
    if (editor_ != nullptr)
        editor_->leaveFieldBeingEdited();
    const model::Project& open = context_.session.project;
    if (!open.isActive() || !open.isModified())
        return {};
    const QString projectName = open.record().ProjectName;
    const QString project = open.fileName() + u'\n' + projectName;
    const auto earlier = written_.find(project);
    const QString fileName =
        earlier != written_.end() ? earlier->second : RecoveryFileName(open.fileName(), projectName);
    const model::ProjectData work = engine::AsCalculated(open.data(), context_.session.calculated.results());
    const int error = model::WriteProjectFile(work, fileName);
    if (error == 0)
        return written(project, fileName);
    // The project's folder may have gone away or become read-only; the documents folder is the next best.
    if (!open.fileName().isEmpty()) {
        const QString inDocuments = RecoveryFileName(QString(), QFileInfo(open.fileName()).completeBaseName());
        if (model::WriteProjectFile(work, inDocuments) == 0)
            return written(project, inDocuments);
    }
    return {QString(), model::ProjectWriteFailureText(fileName, error)};
}

FailureHandler::Recovery FailureHandler::written(const QString& project, const QString& fileName) {
    written_[project] = fileName;
    return {fileName, QString()};
}

void FailureHandler::HandleApplicationException(const QString& text) {
    // A failure while the recovery file is written or the message is shown must not start this again.
    if (std::exchange(handling_, true))
        return;
    QString message = QStringLiteral("EXCEPTION ERROR : ") + text + QStringLiteral(" Program Aborted !");
    try {
        const Recovery recovery = WriteRecoveryFile();
        if (!recovery.fileName.isEmpty())
            message += QStringLiteral("\r\rThe active project was saved to ") + recovery.fileName;
        else if (!recovery.failure.isEmpty())
            message += QStringLiteral("\r\r") + recovery.failure;
    } catch (...) {
        // The message and the end of the program matter more than the recovery file.
    }
    context_.messages.error(message);
    handling_ = false;
    context_.messages.endProgram();
}

} // namespace drelm::app
