#include "failurehandler.h"

#include "projecteditor.h"

#include <exception>
#include <QDir>
#include <QFileInfo>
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

QString RecoveryFileName(const QString& projectFileName, const QString& projectName) {
    const QString recovered = QStringLiteral(".recovered.") + QLatin1String(ProjectExtension);
    if (!projectFileName.isEmpty()) {
        const QFileInfo file(projectFileName);
        return file.dir().filePath(file.completeBaseName() + recovered);
    }
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        documents = QDir::homePath();
    QDir().mkpath(documents);
    QString name = asFileName(projectName);
    if (name.isEmpty())
        name = QStringLiteral("Quelvane Project");
    return QDir(documents).filePath(name + recovered);
}

FailureHandler::Recovery FailureHandler::WriteRecoveryFile() {
    model::ProjectGlobals& globals = context_.globals;
    if (!globals.ProjectActive || !globals.ProjectModified || editor_ == nullptr)
        return {};
    const QString fileName =
        RecoveryFileName(globals.ProjectFileName, editor_->controls().text(engine::ControlName("ProjectName")));
    editor_->Update_Record_Project();
    const auto write = [this, &globals](const QString& target) {
        return model::WriteProjectFile(globals, editor_->projectFields(), [this] { editor_->BuildSystemOrder(); },
                                       target);
    };
    const int error = write(fileName);
    if (error == 0)
        return {fileName, QString()};
    // The project's folder may have gone away or become read-only; the documents folder is the next best.
    if (!globals.ProjectFileName.isEmpty()) {
        const QString inDocuments = RecoveryFileName(QString(), QFileInfo(globals.ProjectFileName).completeBaseName());
        if (write(inDocuments) == 0)
            return {inDocuments, QString()};
    }
    return {QString(), model::ProjectWriteFailureText(fileName, error)};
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
