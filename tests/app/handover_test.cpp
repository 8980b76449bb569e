#include "model/projectfile.h"
#include "support/scriptedmessageservice.h"

#include <gtest/gtest.h>
#include <iostream>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <vector>

// Real processes of the built program, each test with its own settings and runtime folders, so that neither
// the user's settings nor a running copy of the program are touched. Every wait is bounded, and every process
// a test starts is ended when the test ends.
namespace drelm::app::test {
namespace {

constexpr int StartTimeout = 15000;
constexpr const char* SetupGroup = "SOFTWARE/Tamarel/DRELM/SETUP/";

class ProgramProcessTest : public ::testing::Test {
protected:
    ProgramProcessTest() {
        QFile::setPermissions(runtime_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        environment_.insert(QStringLiteral("XDG_CONFIG_HOME"), config_.path());
        environment_.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
        environment_.insert(QStringLiteral("HOME"), config_.path());
        environment_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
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

    QProcess& start(const QStringList& arguments) {
        auto& process = *processes_.emplace_back(std::make_unique<QProcess>());
        process.setProcessEnvironment(environment_);
        process.setProgram(program_);
        process.setArguments(arguments);
        process.start();
        EXPECT_TRUE(process.waitForStarted(StartTimeout));
        return process;
    }

    /// Starts the first instance and waits until its main window has run its start-up.
    QProcess& startFirst(const QStringList& arguments = {}) {
        QProcess& first = start(arguments);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !value("PROGRAM/PROGRAMVERSION").isEmpty(); }, StartTimeout))
            << "the first instance did not come up";
        return first;
    }

    /// A second start runs to its end by itself.
    void runSecond(const QStringList& arguments) {
        QProcess& second = start(arguments);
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
        auto globals = std::make_unique<model::ProjectGlobals>();
        model::ResetProjectGlobals(*globals);
        drelm::test::ScriptedMessageService messages;
        model::DefineParameterLists(globals->Parameters, messages);
        globals->ProjectType = 1;
        globals->ProjectRecord.ProjectName = QStringLiteral("Handed over");
        const model::TProjectEditorFields fields{0,    "50000", "13800", "8.00", "10000", "1500", "480",
                                                 "5.75", "12000", "60",    "0",    "0",     "0",    ""};
        const QString fileName = QDir(files_.path()).filePath(name);
        EXPECT_TRUE(model::SaveProjectFile(*globals, fields, [] {}, messages, fileName));
        return fileName;
    }

    /// Waits until the running instance has put the file at the top of its recent files.
    bool opened(const QString& fileName) const {
        return QTest::qWaitFor([&] { return value("FHIS/H1") == fileName; }, StartTimeout);
    }

    /// Takes the instance lock as a running copy of the program would hold it.
    void holdInstanceLock() const {
        QFile lock(QDir(runtime_.path()).filePath(QStringLiteral("Tamarel Pelmox Quelvane.lock")));
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        const QString owner = QString::number(QCoreApplication::applicationPid()) + u'\n' +
                              QFileInfo(QCoreApplication::applicationFilePath()).fileName() + u'\n' +
                              QSysInfo::machineHostName() + u'\n';
        lock.write(owner.toUtf8());
    }

private:
    QTemporaryDir config_;
    QTemporaryDir runtime_;
    QTemporaryDir files_;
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
}

} // namespace
} // namespace drelm::app::test
