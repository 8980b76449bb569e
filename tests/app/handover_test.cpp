#include "model/projectfile.h"
#include "shellfixture.h"
#include "support/scriptedmessageservice.h"
#include "support/vnckeyboard.h"

#include <gtest/gtest.h>
#include <iostream>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <pwd.h>
#include <csignal>
#include <unistd.h>
#include <vector>

// Real processes of the built program, each test with its own settings and runtime folders, so that neither
// the user's settings nor a running copy of the program are touched. Every wait is bounded, and every process
// a test starts is ended when the test ends.
namespace drelm::app::test {
namespace {

constexpr int StartTimeout = 15000;
constexpr const char* SetupGroup = "SOFTWARE/Tamarel/DRELM/SETUP/";
const QString LockName = QStringLiteral("Tamarel Pelmox Quelvane.lock");

class ProgramProcessTest : public ::testing::Test {
protected:
    ProgramProcessTest() {
        QFile::setPermissions(runtime_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        environment_.insert(QStringLiteral("XDG_CONFIG_HOME"), config_.path());
        environment_.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
        environment_.insert(QStringLiteral("HOME"), config_.path());
        environment_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment_.insert(QStringLiteral("TMPDIR"), temp_.path());
    }

    ~ProgramProcessTest() override {
        for (const auto& process : processes_) {
            if (process->state() == QProcess::NotRunning)
                continue;
            process->terminate();
            if (!process->waitForFinished(5000)) {
                process->kill();
                process->waitForFinished(5000);
            }
        }
    }

    QProcess& start(const QStringList& arguments, const QString& workingFolder = {}) {
        auto& process = *processes_.emplace_back(std::make_unique<QProcess>());
        process.setProcessEnvironment(environment_);
        process.setProgram(program_);
        process.setArguments(arguments);
        process.setWorkingDirectory(workingFolder.isEmpty() ? files_.path() : workingFolder);
        process.start();
        EXPECT_TRUE(process.waitForStarted(StartTimeout));
        return process;
    }

    /// Starts the first instance and waits until its main window has run its start-up.
    QProcess& startFirst(const QStringList& arguments = {}, const QString& workingFolder = {}) {
        QProcess& first = start(arguments, workingFolder);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !value("PROGRAM/PROGRAMVERSION").isEmpty(); }, StartTimeout))
            << "the first instance did not come up";
        return first;
    }

    /// A second start runs to its end by itself.
    void runSecond(const QStringList& arguments, const QString& workingFolder = {}) {
        QProcess& second = start(arguments, workingFolder);
        ASSERT_TRUE(second.waitForFinished(StartTimeout)) << "the second instance did not end";
        EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second.exitCode(), 0);
    }

    QString value(const char* name) const {
        const QSettings settings(settingsFile(), QSettings::IniFormat);
        return settings.value(QLatin1String(SetupGroup) + QLatin1String(name)).toString();
    }

    void setValue(const char* name, const QString& text) const {
        QSettings settings(settingsFile(), QSettings::IniFormat);
        settings.setValue(QLatin1String(SetupGroup) + QLatin1String(name), text);
    }

    QString settingsFile() const { return QDir(config_.path()).filePath(QStringLiteral("Tamarel/DRELM.ini")); }

    /// A project file the program opens: a copy of a small project written by the program's own writer.
    QString projectFile(const QString& name) const {
        model::ProjectData project = model::NewProjectData(false);
        project.Record.ProjectName = QStringLiteral("Handed over");
        const QString fileName = QDir(files_.path()).filePath(name);
        EXPECT_EQ(model::WriteProjectFile(project, fileName), 0) << fileName.toStdString();
        return fileName;
    }

    /// Waits until the running instance has put the file at the top of its recent files.
    bool opened(const QString& fileName) const {
        return QTest::qWaitFor([&] { return value("FHIS/H1") == fileName; }, StartTimeout);
    }

    /// Takes the instance lock in the folder as a running copy of the program holds it: this live process
    /// keeps it until the test ends.
    void holdInstanceLock(const QString& folder) {
        auto& lock = *locks_.emplace_back(std::make_unique<QLockFile>(QDir(folder).filePath(LockName)));
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(lock.tryLock(0)) << folder.toStdString();
    }
    void holdInstanceLock() { holdInstanceLock(runtimeFolder()); }

    /// Waits until a start that cannot go on has said why on its error output.
    QString startFailure(QProcess& process) const {
        QString output;
        const bool said = QTest::qWaitFor(
            [&] {
                output += QString::fromLocal8Bit(process.readAllStandardError());
                return output.contains(QStringLiteral("cannot start"));
            },
            StartTimeout);
        EXPECT_TRUE(said) << "the start gave no reason: " << output.toStdString();
        return output;
    }

    QString runtimeFolder() const { return runtime_.path(); }
    QString filesFolder() const { return files_.path(); }
    QString tempFolder() const { return temp_.path(); }
    QString homeFolder() const { return config_.path(); }
    void setEnvironment(const QString& name, const QString& value) { environment_.insert(name, value); }

private:
    QTemporaryDir config_;
    QTemporaryDir runtime_;
    QTemporaryDir files_;
    QTemporaryDir temp_;
    std::vector<std::unique_ptr<QLockFile>> locks_;
    QProcessEnvironment environment_ = QProcessEnvironment::systemEnvironment();

protected:
    QString program_ = QStringLiteral(DRELM_PROGRAM);
    std::vector<std::unique_ptr<QProcess>> processes_;
};

TEST_F(ProgramProcessTest, ASecondStartHandsItsFileToTheFirstAndEnds) {
    // A blank inside an unquoted path splits it into two arguments; they are joined again.
    const QString file = projectFile(QStringLiteral("Line 4.DRELMProj"));
    QProcess& first = startFirst();

    QElapsedTimer handOver;
    handOver.start();
    runSecond(file.split(u' '));
    ASSERT_TRUE(opened(file)) << "the first instance did not open the handed file";
    std::cout << "handed over and opened within " << handOver.elapsed() << " ms\n";
    EXPECT_EQ(value("OpenFile/Active"), QStringLiteral("0"));
    EXPECT_EQ(first.state(), QProcess::Running);
}

TEST_F(ProgramProcessTest, ASecondStartWithoutArgumentsCancelsAPendingRequest) {
    holdInstanceLock();
    setValue("OpenFile/FileName", projectFile(QStringLiteral("Pending.DRELMProj")));
    setValue("OpenFile/Active", QStringLiteral("1"));

    runSecond({});

    EXPECT_EQ(value("OpenFile/Active"), QStringLiteral("0"));
    EXPECT_TRUE(value("OpenFile/FileName").isEmpty());
}

TEST_F(ProgramProcessTest, ARequestLeftPendingIsOpenedByTheNextStart) {
    const QString file = projectFile(QStringLiteral("Left.DRELMProj"));
    setValue("OpenFile/FileName", file);
    setValue("OpenFile/Active", QStringLiteral("1x"));

    startFirst();

    EXPECT_TRUE(opened(file));
}

TEST_F(ProgramProcessTest, AKilledFirstInstanceLeavesNoLockBehind) {
    QProcess& first = startFirst();
    first.kill();
    ASSERT_TRUE(first.waitForFinished(StartTimeout));

    // The next start is a first instance again: it opens its own file.
    const QString file = projectFile(QStringLiteral("After.DRELMProj"));
    startFirst({file});
    EXPECT_TRUE(opened(file));
}

TEST_F(ProgramProcessTest, ARelativeNameMeansTheFileInTheFolderItWasTypedIn) {
    // Both folders hold a project of the same name; each start means its own.
    const QDir files(filesFolder());
    for (const char* folder : {"first", "second"})
        ASSERT_TRUE(files.mkdir(QLatin1String(folder)));
    const QString first = projectFile(QStringLiteral("first/Plan.DRELMProj"));
    const QString second = projectFile(QStringLiteral("second/Plan.DRELMProj"));

    startFirst({QStringLiteral("Plan.DRELMProj")}, files.filePath(QStringLiteral("first")));
    ASSERT_TRUE(opened(first)) << "the start file is opened and remembered by its whole path";

    runSecond({QStringLiteral("Plan.DRELMProj")}, files.filePath(QStringLiteral("second")));
    EXPECT_TRUE(opened(second)) << "the first instance opened " << value("FHIS/H1").toStdString();
}

/// The program watched from outside: it tells how its main window stands and each message box it shows, and
/// takes what the user does outside its windows (see watchedprogram.cpp).
class WatchedProgramTest : public ProgramProcessTest {
protected:
    WatchedProgramTest() { program_ = QStringLiteral(DRELM_WATCHED_PROGRAM); }

    /// Waits until the program tells a line that begins with `start`, passing over the lines before it.
    static QString told(QProcess& program, const QString& start) {
        QString found;
        const bool said = QTest::qWaitFor(
            [&] {
                while (program.canReadLine()) {
                    const QString line = QString::fromUtf8(program.readLine()).trimmed();
                    if (line.startsWith(start)) {
                        found = line;
                        return true;
                    }
                }
                return false;
            },
            StartTimeout);
        EXPECT_TRUE(said) << "the program did not tell \"" << start.toStdString() << '"';
        return found;
    }

    /// What the user does outside the program's windows.
    static void userDoes(QProcess& program, const char* action) {
        program.write(action);
        program.write("\n");
    }

    void minimize(QProcess& program) {
        userDoes(program, "minimize");
        told(program, QStringLiteral("window minimized"));
    }
};

// Starting the program again, as a user does who cannot find its window, brings it back from the task bar,
// with or without a file to open.
TEST_F(WatchedProgramTest, ASecondStartBringsTheMinimizedWindowBack) {
    QProcess& first = startFirst();
    minimize(first);
    runSecond({});
    EXPECT_EQ(told(first, QStringLiteral("window ")), QStringLiteral("window normal"));

    const QString file = projectFile(QStringLiteral("Plant.DRELMProj"));
    minimize(first);
    runSecond({file});
    EXPECT_EQ(told(first, QStringLiteral("window ")), QStringLiteral("window normal"));
    EXPECT_TRUE(opened(file));
}

// The project is changed (recovered work taken at start), the window minimized: a file handed over asks
// whether to save the changes over the window brought back, not alone on an empty screen.
TEST_F(WatchedProgramTest, TheSaveQuestionOfAHandOverShowsOverTheWindowBroughtBack) {
    const QDir documents(QDir(homeFolder()).filePath(QStringLiteral("Documents")));
    ASSERT_TRUE(documents.mkpath(QStringLiteral(".")));
    const QString recovered = documents.filePath(QStringLiteral("Unsaved work.recovered.DRELMProj"));
    ASSERT_TRUE(QFile::rename(projectFile(QStringLiteral("Work.DRELMProj")), recovered));
    QProcess& first = startFirst();
    const QString offer = told(first, QStringLiteral("message "));
    EXPECT_TRUE(
        offer.startsWith(QStringLiteral("message Work that was never saved was recovered when the program "
                                        "ended: ") +
                         recovered))
        << offer.toStdString();
    userDoes(first, "press Yes");
    minimize(first);

    runSecond({projectFile(QStringLiteral("Other.DRELMProj"))});

    EXPECT_EQ(told(first, QStringLiteral("message ")),
              QStringLiteral("message Save active project? | window normal"));
    userDoes(first, "press Cancel");
}

// A file of more systems than the program holds, handed over by a second start, is refused with its reason.
TEST_F(WatchedProgramTest, AFileOfMoreSystemsThanTheProgramHoldsIsRefusedWithItsReason) {
    const QString open = projectFile(QStringLiteral("Open.DRELMProj"));
    const QString large = QDir(filesFolder()).filePath(QStringLiteral("Large.DRELMProj"));
    QFile file(large);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("[SYSTEM ITEM START]\r\nAPP=Fan\r\n[SYSTEM ITEM END]\r\n").repeated(251));
    file.close();
    QProcess& first = startFirst({open});
    ASSERT_TRUE(opened(open));

    runSecond({large});

    EXPECT_EQ(told(first, QStringLiteral("message ")),
              QStringLiteral(
                  "message \"%1\" cannot be opened: it holds 251 systems, and the program holds up to 250 in "
                  "a project. | window normal")
                  .arg(large));
    userDoes(first, "press OK");
}

/// How a start turns out, given what it finds where the instance lock goes.
enum class LockOutcome { StartsAsFirst, ReportsAndStops };

struct LockCase {
    const char* name;
    LockOutcome outcome;
};

class InstanceLockTest : public ProgramProcessTest, public ::testing::WithParamInterface<LockCase> {
protected:
    void arrange(const QString& name) {
        const QDir runtime(runtimeFolder());
        if (name == QLatin1String("LockIsAFolder")) {
            ASSERT_TRUE(runtime.mkdir(LockName));
        } else if (name == QLatin1String("LockOfNoProcess")) {
            // An empty lock file, as a crash while it was written leaves it: nobody holds it.
            QFile lock(runtime.filePath(LockName));
            ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        } else if (name == QLatin1String("NoRuntimeFolderAndLocksInTheSharedTemp")) {
            // Another user's instance holds its lock under the shared temporary folder, where a start without
            // a runtime folder used to look; this user's program is not blocked by it.
            setEnvironment(QStringLiteral("XDG_RUNTIME_DIR"), notAFolder());
            const QString user = QString::fromLocal8Bit(::getpwuid(::getuid())->pw_name);
            holdInstanceLock(tempFolder());
            holdInstanceLock(QDir(tempFolder()).filePath(QStringLiteral("runtime-") + user));
        } else if (name == QLatin1String("NoRuntimeAndNoCacheFolder")) {
            setEnvironment(QStringLiteral("XDG_RUNTIME_DIR"), notAFolder());
            setEnvironment(QStringLiteral("XDG_CACHE_HOME"), notAFolder());
        }
    }

    /// A path that names a file, so that no folder can be had there.
    QString notAFolder() const {
        const QString path = QDir(filesFolder()).filePath(QStringLiteral("not a folder"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return path;
    }
};

TEST_P(InstanceLockTest, OnlyALockHeldByALiveInstanceMeansTheProgramRunsAlready) {
    arrange(QLatin1String(GetParam().name));
    const QString file = projectFile(QStringLiteral("Mine.DRELMProj"));

    if (GetParam().outcome == LockOutcome::StartsAsFirst) {
        startFirst({file});
        EXPECT_TRUE(opened(file));
        return;
    }
    QProcess& start = this->start({file});
    const QString failure = startFailure(start);
    EXPECT_TRUE(failure.contains(QStringLiteral("lock"))) << failure.toStdString();
    EXPECT_TRUE(value("OpenFile/Active").isEmpty()) << "nothing is handed to an instance that does not run";
    EXPECT_TRUE(value("PROGRAM/PROGRAMVERSION").isEmpty()) << "the program did not start";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, InstanceLockTest, ::testing::Values(
    LockCase{"LockIsAFolder",                          LockOutcome::ReportsAndStops},
    LockCase{"LockOfNoProcess",                        LockOutcome::StartsAsFirst},
    LockCase{"NoRuntimeFolderAndLocksInTheSharedTemp", LockOutcome::StartsAsFirst},
    LockCase{"NoRuntimeAndNoCacheFolder",              LockOutcome::ReportsAndStops}),
    [](const ::testing::TestParamInfo<LockCase>& lockCase) { return std::string(lockCase.param.name); });
// clang-format on

TEST_F(ProgramProcessTest, WithoutARuntimeFolderTheLockIsInAFolderOnlyTheUserCanEnter) {
    const QString notAFolder = QDir(filesFolder()).filePath(QStringLiteral("runtime"));
    QFile file(notAFolder);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString cache = QDir(filesFolder()).filePath(QStringLiteral("cache"));
    setEnvironment(QStringLiteral("XDG_RUNTIME_DIR"), notAFolder);
    setEnvironment(QStringLiteral("XDG_CACHE_HOME"), cache);

    startFirst();

    const QString folder = QDir(cache).filePath(QStringLiteral("drelm"));
    EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(LockName)));
    EXPECT_EQ(QFileInfo(folder).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // A second start finds it there and hands over.
    const QString handed = projectFile(QStringLiteral("Handed.DRELMProj"));
    runSecond({handed});
    EXPECT_TRUE(opened(handed));
}

TEST_F(ProgramProcessTest, AnInstalledProgramFindsItsDatabaseHelpAndDocuments) {
    const QTemporaryDir prefix;
    QProcess install;
    install.start(QStringLiteral(DRELM_CMAKE_COMMAND),
                  {QStringLiteral("--install"), QStringLiteral(DRELM_BUILD_FOLDER), QStringLiteral("--prefix"), prefix.path()});
    ASSERT_TRUE(install.waitForFinished(60000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();

    const QDir folder(prefix.filePath(QStringLiteral("lib/drelm")));
    for (const char* name : {"drelm", "DRELM.html", "BL.Vrt.01.pdf", "TM.Vrt.04.pdf"})
        EXPECT_TRUE(folder.exists(QLatin1String(name))) << name;
    EXPECT_FALSE(folder.entryList({QStringLiteral("*.DRELM")}, QDir::Files).isEmpty());
    const QString desktopEntry = prefix.filePath(QStringLiteral("share/applications/drelm.desktop"));
    EXPECT_TRUE(QFile::exists(prefix.filePath(QStringLiteral("share/mime/packages/drelm.xml"))));
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    ASSERT_FALSE(validator.isEmpty()) << "tools/install-deps installs desktop-file-utils";
    QProcess validate;
    validate.start(validator, {desktopEntry});
    ASSERT_TRUE(validate.waitForFinished(30000));
    EXPECT_EQ(validate.exitCode(), 0) << validate.readAllStandardOutput().toStdString();

    // Started through the command on the search path, as the desktop entry starts it, with a project file:
    // it opens the file, which it does only with its drive database loaded.
    program_ = prefix.filePath(QStringLiteral("bin/drelm"));
    const QString file = projectFile(QStringLiteral("Installed.DRELMProj"));
    startFirst({file});
    EXPECT_TRUE(opened(file));
    EXPECT_EQ(value("PROGRAM/PROGRAMPATH"), QFileInfo(folder.path()).canonicalFilePath());

    // A project in the documents folder opens again by its path typed in another working folder.
    const QDir files(filesFolder());
    ASSERT_TRUE(files.mkpath(QStringLiteral("Documents/elsewhere")));
    const QString saved = projectFile(QStringLiteral("Documents/Plant.DRELMProj"));
    runSecond({QStringLiteral("../Plant.DRELMProj")}, files.filePath(QStringLiteral("Documents/elsewhere")));
    EXPECT_TRUE(opened(saved));
}

// ---------------------------------------------------------------------------------------------------------
// The end of the desktop session: logout or shutdown (SIGTERM), a terminal closed (SIGHUP), Ctrl+C (SIGINT).

struct EndingSignalCase {
    const char* name;
    int signal;
};

/// The watched program on Qt's VNC platform, through which the test types into it as a user, ended by the
/// session.
class SessionEndingTest : public WatchedProgramTest {
protected:
    /// Starts the program with the file on Qt's VNC platform, through which the test types into it as a user.
    QProcess& startWithKeyboard(const QString& file) {
        const std::uint16_t port = drelm::test::VncKeyboard::FreePort();
        setEnvironment(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("vnc:size=1280x800:port=%1").arg(port));
        QProcess& program = startFirst({file});
        EXPECT_TRUE(opened(file));
        EXPECT_TRUE(keyboard.connectTo(port, StartTimeout)) << keyboard.failure().toStdString();
        return program;
    }

    /// Sends the signal; the program ends by itself, with the exit code a shell gives a program the signal
    /// ended. What it said on its error output.
    QString endWith(QProcess& program, int signal) {
        EXPECT_EQ(::kill(static_cast<pid_t>(program.processId()), signal), 0);
        EXPECT_TRUE(program.waitForFinished(StartTimeout)) << "the program did not end";
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 128 + signal);
        return QString::fromLocal8Bit(program.readAllStandardError());
    }

    /// Every recovery file in the test's folders, the documents folder of a project never saved included.
    std::string recoveryFiles() const {
        QStringList found;
        for (const QString& folder : {filesFolder(), QDir(homeFolder()).filePath(QStringLiteral("Documents"))})
            for (const QFileInfo& file :
                 QDir(folder).entryInfoList({QStringLiteral("*.recovered.*")}, QDir::Files | QDir::Hidden))
                found << file.fileName();
        return found.join(QStringLiteral(", ")).toStdString();
    }

    static QByteArray contents(const QString& fileName) {
        QFile file(fileName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    /// The recovery file written beside the project file of that name, as the program reads it.
    std::optional<model::ProjectData> recoveryOf(const QString& projectName) const {
        drelm::test::ScriptedMessageService messages;
        const QString recovery =
            QDir(filesFolder()).filePath(projectName + QStringLiteral(".recovered.DRELMProj"));
        std::optional<model::ProjectData> recovered = model::ReadProjectFile(messages, recovery);
        EXPECT_TRUE(recovered) << messages.texts().front().toStdString();
        return recovered;
    }

    drelm::test::VncKeyboard keyboard;
};

class SessionEndTest : public SessionEndingTest, public ::testing::WithParamInterface<EndingSignalCase> {};

TEST_P(SessionEndTest, AChangedProjectIsWrittenToItsRecoveryFileBeforeTheProgramEnds) {
    const QString file = projectFile(QStringLiteral("Plant.DRELMProj"));
    const QByteArray original = contents(file);
    QProcess& program = startWithKeyboard(file);

    // The user opens the active project and, once the editor is on the screen, types a new name into the
    // field that has the focus and leaves with Go Back; the editor stores its report choices as it closes,
    // so the keys have been taken.
    ASSERT_TRUE(keyboard.waitUntilStill(500, StartTimeout));
    keyboard.click('a', drelm::test::VncKeyboard::Control);
    ASSERT_TRUE(keyboard.waitForChange(StartTimeout)) << "the editor did not open";
    keyboard.click('a', drelm::test::VncKeyboard::Control);
    keyboard.type(QStringLiteral("Plant rev B"));
    keyboard.click('g', drelm::test::VncKeyboard::Alt);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !value("PRG/PR2").isEmpty(); }, StartTimeout))
        << "the editor did not close";
    // Back in the editor, a file opened from the file manager meanwhile asks whether to save the changes:
    // the session ends under the question.
    keyboard.click('a', drelm::test::VncKeyboard::Control);
    runSecond({projectFile(QStringLiteral("Other.DRELMProj"))});
    ASSERT_TRUE(QTest::qWaitFor([&] { return value("OpenFile/Active") == QStringLiteral("0"); }, StartTimeout));

    const QString said = endWith(program, GetParam().signal);

    const QString recovery = QDir(filesFolder()).filePath(QStringLiteral("Plant.recovered.DRELMProj"));
    EXPECT_EQ(recoveryFiles(), "Plant.recovered.DRELMProj");
    EXPECT_TRUE(said.contains(QStringLiteral("saved to ") + recovery)) << said.toStdString();
    const std::optional<model::ProjectData> recovered = recoveryOf(QStringLiteral("Plant"));
    ASSERT_TRUE(recovered);
    EXPECT_EQ(recovered->Record.ProjectName.text(), QStringLiteral("Plant rev B"));
    EXPECT_EQ(contents(file), original) << "the project's own file is left as it was";
    EXPECT_EQ(value("FHIS/H1"), file) << "the handed file was not opened";
}

TEST_P(SessionEndTest, AnUnchangedProjectWritesNothing) {
    const QString file = projectFile(QStringLiteral("Plant.DRELMProj"));
    const QByteArray original = contents(file);
    QProcess& program = startFirst({file});
    ASSERT_TRUE(opened(file));

    const QString said = endWith(program, GetParam().signal);

    EXPECT_EQ(recoveryFiles(), "");
    EXPECT_FALSE(said.contains(QStringLiteral("saved to"))) << said.toStdString();
    EXPECT_EQ(contents(file), original);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Signals, SessionEndTest, ::testing::Values(
    EndingSignalCase{"SIGTERM", SIGTERM},
    EndingSignalCase{"SIGHUP",  SIGHUP},
    EndingSignalCase{"SIGINT",  SIGINT}),
    [](const ::testing::TestParamInfo<EndingSignalCase>& ending) { return std::string(ending.param.name); });
// clang-format on

/// Whether a question is on show over the editor when the session ends.
struct TypingCase {
    const char* name;
    bool underAQuestion;
};

class ValueBeingTypedTest : public SessionEndingTest, public ::testing::WithParamInterface<TypingCase> {};

// The session ends while the user is still typing a number into a field of the editor, the editor on show or
// a question over it (a file handed over meanwhile asks whether to save the changes): the recovery holds it.
TEST_P(ValueBeingTypedTest, IsInTheRecoveryOfASessionEnd) {
    using drelm::test::VncKeyboard;
    const QString file = projectFile(QStringLiteral("Plant.DRELMProj"));
    QProcess& program = startWithKeyboard(file);
    ASSERT_TRUE(keyboard.waitUntilStill(500, StartTimeout));
    keyboard.click('a', VncKeyboard::Control);
    ASSERT_TRUE(keyboard.waitForChange(StartTimeout)) << "the editor did not open";
    // A new name into the field that has the focus, then Continue to the utility page and a kVA into the
    // utility transformer's field, which the user does not leave.
    keyboard.click('a', VncKeyboard::Control);
    keyboard.type(QStringLiteral("Plant rev B"));
    keyboard.click('c', VncKeyboard::Alt);
    // Continue shows pressed a moment before it clicks; the utility page is on show once the screen is still
    // (between two blinks of a cursor). Three fields on from there is the utility transformer's kVA.
    ASSERT_TRUE(keyboard.waitForChange(StartTimeout));
    ASSERT_TRUE(keyboard.waitUntilStill(300, StartTimeout));
    for (int field = 0; field < 3; ++field)
        keyboard.click(VncKeyboard::Tab);
    keyboard.type(QStringLiteral("75000"));
    ASSERT_TRUE(keyboard.waitUntilStill(300, StartTimeout)) << "the keys were not taken";
    if (GetParam().underAQuestion) {
        runSecond({projectFile(QStringLiteral("Other.DRELMProj"))});
        ASSERT_EQ(told(program, QStringLiteral("message ")),
                  QStringLiteral("message Save active project? | window normal"));
    }

    endWith(program, SIGTERM);

    const std::optional<model::ProjectData> recovered = recoveryOf(QStringLiteral("Plant"));
    ASSERT_TRUE(recovered);
    EXPECT_EQ(recovered->Record.ProjectName.text(), QStringLiteral("Plant rev B"));
    EXPECT_EQ(recovered->Record.UtilityKva, 75000.0f);
    EXPECT_EQ(value("FHIS/H1"), file) << "the handed file was not opened";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, ValueBeingTypedTest, ::testing::Values(
    TypingCase{"InTheEditor",     false},
    TypingCase{"UnderAQuestion",  true}),
    [](const ::testing::TestParamInfo<TypingCase>& typing) { return std::string(typing.param.name); });
// clang-format on

} // namespace
} // namespace drelm::app::test
