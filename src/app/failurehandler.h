#pragma once

#include "shellcontext.h"

#include <functional>
#include <map>
#include <QApplication>
#include <QString>
#include <QStringList>

namespace drelm::app {

class ProjectEditor;

/// The program's application object. Qt lets no exception pass through its event loop, so every failure
/// that escapes an event handler is caught here and handed to the installed failure handler.
class DrelmApplication final : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override;
};

/// Delivers one event and hands any failure it raises to the installed failure handler; false then.
bool DeliverGuarded(const std::function<bool()>& deliver);
/// Installs where failures that escape an event handler go; an empty handler restores the default (the
/// failure is passed on, which ends the program).
void SetFailureHandler(std::function<void(const QString&)> handler);

/// The program's last resort for a failure nobody else handled: a modified project is written to a
/// recovery file first, then the program ends after its message.
class FailureHandler final {
public:
    explicit FailureHandler(ShellContext& context) : context_(context) {}

    void setEditor(ProjectEditor* editor) noexcept { editor_ = editor; }

    void HandleApplicationException(const QString& text);

    /// What became of a changed project when the program had to end.
    struct Recovery {
        /// The recovery file written; empty when nothing needed writing or the write failed.
        QString fileName;
        /// Why the write failed, naming the file; empty when it did not fail.
        QString failure;
    };
    /// Writes a modified active project to its recovery file, or to the documents folder when the project's
    /// own folder cannot take it. Shows nothing: the program is ending, and its callers say what happened
    /// where the user will see it.
    Recovery WriteRecoveryFile();

private:
    Recovery written(const QString& project, const QString& fileName);

    ShellContext& context_;
    ProjectEditor* editor_ = nullptr;
    bool handling_ = false;
    /// The recovery file this run wrote for each project (its file and name): a second end in one run (the
    /// session manager's request to save, then the signal) writes the newer work over its own file.
    std::map<QString, QString> written_;
};

/// Where the recovery files of projects never saved go: the documents folder, else the home folder.
QString RecoveryFolder();

/// "<name>.recovered.DRELMProj" beside the project's file, or in the recovery folder for a project never
/// saved (named after the project, or "Quelvane Project"). When that name is taken, "<name>.recovered-2.
/// DRELMProj" and so on: a recovery never replaces an earlier one, whose work may not have been taken up.
QString RecoveryFileName(const QString& projectFileName, const QString& projectName);

/// The recovered work of the project file that the project was not saved over since, newest first.
QStringList RecoveredWorkOf(const QString& projectFileName);
/// The question whether to open the project file's recovered work in its place.
QString RecoveredWorkOfProjectQuestion(const QString& projectFileName, const QString& recovered);
/// The question at start whether to open recovered work of the recovery folder.
QString RecoveredWorkAtStartQuestion(const QString& recovered);

/// The recovered work in the recovery folder (of projects never saved, and of those whose folder could not
/// take it), newest first; what a project of its name beside it was saved over since is left out.
QStringList RecoveredWorkInRecoveryFolder();

} // namespace drelm::app
