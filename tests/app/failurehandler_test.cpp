/*
 * Checks the failure handler: a fault thrown while an event is handled is reported once as an
 * error, the program is ended once, and a modified project is first written to a recovery file.
 * The tests also fix how that file is named. A project with a file is recovered beside that file.
 * A project without a file, or whose folder is gone, is recovered in the documents folder. A later
 * recovery never replaces an earlier run's file.
 */
#include "shellfixture.h"

#include "support/scopedenvironment.h"

#include <QCoreApplication>
#include <QFile>
#include <QStandardPaths>
#include <stdexcept>

namespace drelm::app::test {
namespace {

using FailureHandlerTest = ShellTest;

/// An object whose event handler fails, as a command with a fault would.
class FailingObject final : public QObject {
public:
    // Only user events throw, so every other event Qt sends to the object still goes through the
    // ordinary QObject handling.
    bool event(QEvent* event) override {
        if (event->type() == QEvent::User)
            throw std::runtime_error("Access violation in a command");
        return QObject::event(event);
    }
};

TEST_F(FailureHandlerTest, AFailureInAnEventHandlerEndsTheProgramAfterSavingTheModifiedProject) {
    const QString file = QDir(folder.path()).filePath(QStringLiteral("Plant.DRELMProj"));
    makeModifiedProject(2, file);
    FailingObject failing;

    // Posting the event and then flushing it delivers it at once inside this test, so the
    // exception leaves event() during delivery. The expectations below show that it ends in the
    // failure handler's message and end of program.
    QCoreApplication::postEvent(&failing, new QEvent(QEvent::User));
    QCoreApplication::sendPostedEvents(&failing);

    // The recovery file sits beside the project file: only the project suffix changes, as in
    // Plant.DRELMProj to Plant.recovered.DRELMProj.
    const QString recovery = QDir(folder.path()).filePath(QStringLiteral("Plant.recovered.DRELMProj"));
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].type, model::MessageType::Error);
    // The exception's own text is set into the message. Because a project was saved, the message
    // adds two carriage returns and the recovery file's full path.
    EXPECT_EQ(messages.messages()[0].text,
              QStringLiteral("EXCEPTION ERROR : Access violation in a command Program Aborted !\r\r"
                             "The active project was saved to ") +
                  recovery);
    EXPECT_EQ(messages.endProgramCalls(), 1);
    // makeModifiedProject only names this file and never writes it, so its absence shows that the
    // recovery wrote the separate file alone.
    EXPECT_FALSE(QFile::exists(file)) << "the project's own file is left alone";

    // The recovery file is a whole project file.
    const std::optional<model::ProjectData> reread = readProject(recovery);
    ASSERT_TRUE(reread);
    // The recovered file must read back equal to what a normal save of the same project would
    // hold.
    EXPECT_EQ(*reread, asSaved());
}

TEST_F(FailureHandlerTest, WithNothingToSaveOnlyTheMessageIsShown) {
    // A fresh, unmodified project leaves nothing to recover, so the message has no saved-to part;
    // the program is still ended exactly once.
    project().startNew(false);
    failures.HandleApplicationException(QStringLiteral("Invalid floating point operation"));
    EXPECT_EQ(messages.texts(),
              std::vector<QString>{QStringLiteral("EXCEPTION ERROR : Invalid floating point operation Program Aborted !")});
    EXPECT_EQ(messages.endProgramCalls(), 1);
}

TEST_F(FailureHandlerTest, AProjectNeverSavedGoesToTheDocumentsFolder) {
    // HOME points at the temporary folder so that the documents location resolves inside it; it is
    // restored by hand before the last check, which does not depend on it.
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", folder.path().toLocal8Bit());
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // With no file name the project's name is used, and a slash in it becomes an underscore:
    // North/South plant becomes North_South plant.
    EXPECT_EQ(RecoveryFileName(QString(), QStringLiteral("North/South plant")),
              documents + QStringLiteral("/North_South plant.recovered.DRELMProj"));
    // With neither a file nor a name, the default project name is used.
    EXPECT_EQ(RecoveryFileName(QString(), QString()), documents + QStringLiteral("/Quelvane Project.recovered.DRELMProj"));
    makeModifiedProject(1);
    // A never-saved modified project is both named and written in the documents folder, as the
    // file check on the next line confirms.
    EXPECT_EQ(failures.WriteRecoveryFile().fileName, documents + QStringLiteral("/Unsaved work.recovered.DRELMProj"));
    EXPECT_TRUE(QFile::exists(documents + QStringLiteral("/Unsaved work.recovered.DRELMProj")));
    qputenv("HOME", home);
    // Only the final project suffix is replaced, so dots in the folder and in the base name stay:
    // Plan.v2.DRELMProj becomes Plan.v2.recovered.DRELMProj.
    EXPECT_EQ(RecoveryFileName(QStringLiteral("/a/b.c/Plan.v2.DRELMProj"), QString()),
              QStringLiteral("/a/b.c/Plan.v2.recovered.DRELMProj"));
}

TEST_F(FailureHandlerTest, AProjectWhoseFolderIsGoneIsRecoveredInTheDocumentsFolder) {
    const drelm::test::ScopedEnvironment home("HOME", folder.path());
    // The stick sub-folder is never created, so the project's own folder cannot take the recovery
    // file.
    makeModifiedProject(1, QDir(folder.path()).filePath(QStringLiteral("stick/Plant.DRELMProj")));

    const FailureHandler::Recovery recovery = failures.WriteRecoveryFile();

    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    EXPECT_EQ(recovery.fileName, documents + QStringLiteral("/Plant.recovered.DRELMProj"));
    // An empty failure text means the write in the fallback folder succeeded; on failure, the text
    // is printed with the assertion.
    EXPECT_TRUE(recovery.failure.isEmpty()) << recovery.failure.toStdString();
    EXPECT_TRUE(readProject(recovery.fileName));
}

// The work of an earlier end may not have been taken up yet: a later end of another run writes beside it,
// while a second end of the same run (the session manager's request to save, then the signal) writes over its
// own.
TEST_F(FailureHandlerTest, ALaterRecoveryNeverReplacesAnEarlierOne) {
    // The earlier run's recovery file holds plain text, not a project, so any overwrite would show
    // in the byte comparison at the end.
    makeModifiedProject(1, QDir(folder.path()).filePath(QStringLiteral("Plant.DRELMProj")));
    const QString earlier = QDir(folder.path()).filePath(QStringLiteral("Plant.recovered.DRELMProj"));
    QFile earlierFile(earlier);
    ASSERT_TRUE(earlierFile.open(QIODevice::WriteOnly));
    earlierFile.write("the work of an earlier run");
    earlierFile.close();

    const QString second = QDir(folder.path()).filePath(QStringLiteral("Plant.recovered-2.DRELMProj"));
    // Plant.recovered exists, so the first free number, -2, is taken. The same handler asked again
    // reuses its own -2 rather than moving on to -3.
    EXPECT_EQ(failures.WriteRecoveryFile().fileName, second);
    EXPECT_EQ(failures.WriteRecoveryFile().fileName, second) << "the same run";
    // nextRun shares the fixture's context and editor, so the only difference from failures is
    // that it is a separate handler, as in another run. It finds -2 taken and goes to -3.
    FailureHandler nextRun(context);
    nextRun.setEditor(&editor);
    EXPECT_EQ(nextRun.WriteRecoveryFile().fileName,
              QDir(folder.path()).filePath(QStringLiteral("Plant.recovered-3.DRELMProj")));

    ASSERT_TRUE(earlierFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlierFile.readAll(), QByteArray("the work of an earlier run"));
    EXPECT_TRUE(readProject(second));
}

} // namespace
} // namespace drelm::app::test
