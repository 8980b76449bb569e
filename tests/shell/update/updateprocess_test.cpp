#include "interruptedswap.h"
#include "model/testfiles.h"
#include "qstringprinter.h"
#include "shell/update/controlfile.h"
#include "shell/update/filereplacement.h"
#include "shell/update/signature.h"
#include "shell/update/updatesettings.h"
#include "support/standinkeyring.h"
#include "testhttpserver.h"

#include <gtest/gtest.h>
#include <memory>
#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QTest>
#include <sys/stat.h>
#include <vector>

// Real program processes on one installation, each in a session of its own (settings and runtime folders),
// against a loopback update server of the test. Every process a test starts ends with the test.
namespace drelm::update {
namespace {

// Timeout in ms shared by process starts, waits for output and waits for files to appear.
constexpr int StartTimeout = 20000;
// Prefix that set() and value() put before every setting the tests write or read.
constexpr const char* SetupGroup = "SOFTWARE/Tamarel/DRELM/SETUP/";

mode_t modeOf(const QString& path) {
    // If stat fails, the zero-initialized struct yields mode 0, and the comparisons fail.
    struct stat status {};
    ::stat(QFile::encodeName(path).constData(), &status);
    // Keeps the permission bits plus setuid, setgid and sticky, and drops the file type, so a
    // regular rw-r--r-- file gives 0644.
    return status.st_mode & 07777;
}

/// One desktop session of a user: its own settings and runtime folders.
struct Session {
    // Passed to the program as XDG_CONFIG_HOME by start().
    QTemporaryDir config;
    QTemporaryDir runtime;
    // Null until start(), and the fixture destructor skips sessions whose process is null.
    std::unique_ptr<QProcess> process;
    // Accumulates both streams across calls, because each read drains what QProcess has buffered.
    QString output;

    QString settingsFile() const { return QDir(config.path()).filePath(QStringLiteral("Tamarel/DRELM.ini")); }

    void set(const char* name, const QString& value) const {
        // Each call opens and drops a temporary QSettings, which writes the value to the file when
        // it is destroyed, so values set before start() are on disk when the program starts.
        QSettings(settingsFile(), QSettings::IniFormat).setValue(QLatin1String(SetupGroup) + QLatin1String(name), value);
    }

    QString value(const char* name) const {
        return QSettings(settingsFile(), QSettings::IniFormat)
            .value(QLatin1String(SetupGroup) + QLatin1String(name))
            .toString();
    }

    /// What the process said so far on its output and error output.
    const QString& collect() {
        output += QString::fromLocal8Bit(process->readAllStandardOutput());
        output += QString::fromLocal8Bit(process->readAllStandardError());
        return output;
    }

    /// Waits until the process has said the text.
    bool said(const QString& text, int timeoutMs = StartTimeout) {
        // qWaitFor runs the event loop between polls, so the fixture's server keeps answering the
        // program while the test waits.
        return QTest::qWaitFor([&] { return collect().contains(text); }, timeoutMs);
    }
};

class InstalledProgramTest : public ::testing::Test {
protected:
    InstalledProgramTest() { ::chmod(QFile::encodeName(installation.path()).constData(), 0755); }

    ~InstalledProgramTest() override {
        // Kills only sessions that were started and are still running, waiting up to 5 s for each
        // so that no process outlives the test's folders.
        for (const auto& session : sessions) {
            if (!session->process || session->process->state() == QProcess::NotRunning)
                continue;
            session->process->kill();
            session->process->waitForFinished(5000);
        }
    }

    /// The program and its drive database in the installation folder.
    void install(const QString& program) {
        // The program is always copied under the name drelm and then set to 0755, whatever mode
        // the source had.
        ASSERT_TRUE(QFile::copy(program, installation.path(QStringLiteral("drelm"))));
        ::chmod(QFile::encodeName(installation.path(QStringLiteral("drelm"))).constData(), 0755);
        const QDir built(QStringLiteral(DRELM_PROGRAM_FOLDER));
        // Every *.DRELM file of the build folder goes next to the program.
        for (const QString& database : built.entryList({QStringLiteral("*.DRELM")}, QDir::Files))
            ASSERT_TRUE(QFile::copy(built.filePath(database), installation.path(database)));
    }

    /// A session whose user checks this test's server for updates.
    Session& newSession() {
        Session& session = *sessions.emplace_back(std::make_unique<Session>());
        // Leaves the runtime folder with owner-only access (0700).
        QFile::setPermissions(session.runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        session.set("AutomaticUpdate/UpdateNotification/FirstTimeStartID", QStringLiteral("DRELM_01"));
        // The server address is the base URL with an empty path, so every update request of this
        // session goes to the fixture's server.
        session.set("AutomaticUpdate/Server/ADDR", server.Url(QString()));
        return session;
    }

    void start(Session& session, const QStringList& environment = {}) {
        // The system environment is the base; the session folders, home and offscreen platform
        // then override it.
        QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
        variables.insert(QStringLiteral("XDG_CONFIG_HOME"), session.config.path());
        variables.insert(QStringLiteral("XDG_RUNTIME_DIR"), session.runtime.path());
        // One user's home and cache, or two users' homes: either way each session downloads on its own.
        variables.insert(QStringLiteral("HOME"), home.path());
        variables.insert(QStringLiteral("XDG_CACHE_HOME"), home.path(QStringLiteral("cache")));
        variables.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // Removes the desktop bus and desktop names; the caller's list is applied afterwards, so
        // it can set them again.
        for (const char* desktop : {"DBUS_SESSION_BUS_ADDRESS", "XDG_CURRENT_DESKTOP", "KDE_SESSION_VERSION"})
            variables.remove(QLatin1String(desktop));
        for (const QString& pair : environment)
            variables.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
        session.process = std::make_unique<QProcess>();
        session.process->setProcessEnvironment(variables);
        session.process->start(installation.path(QStringLiteral("drelm")), {});
        // On failure the ASSERT returns from start() only, and the test goes on with a process
        // that did not start.
        ASSERT_TRUE(session.process->waitForStarted(StartTimeout));
    }

    test::TestFolder installation;
    test::TestFolder home;
    test::TestHttpServer server;
    std::vector<std::unique_ptr<Session>> sessions;
};

TEST_F(InstalledProgramTest, OfTwoSessionsUpdatingOneInstallationOneUpdatesAndTheOtherSaysWhyNot) {
    install(QStringLiteral(DRELM_DRIVEN_PROGRAM));
    const KeyPair publisher = GenerateKeyPair();
    const QByteArray newProgram = test::TestFolder::read(QStringLiteral(DRELM_STANDIN));
    // The control file carries version, expiry, news and terms, then one FileLine per file with
    // its content and executable flag, signed with the key whose public half goes into key.
    QByteArray control = "DRELM-UPDATE 2\nVersion=1.2.0.0\nExpires=2099-12-31\nWhatsNew=Better reports.\nTerms=Use it well.\n";
    control += FileLine(QStringLiteral("drelm"), newProgram, true) + '\n';
    control += FileLine(QStringLiteral("NEWS.txt"), "news", false) + '\n';
    control += FileLine(QStringLiteral("bin/helper"), "helper", true) + '\n';
    server.SetBody(QLatin1String(ControlFilePath), SignControlFile(control, publisher.PrivateKeyPem));
    // Each file is served under /update/QTW/DRELM/ plus its path, with the same bytes its FileLine
    // names.
    server.SetBody(QStringLiteral("/update/QTW/DRELM/drelm"), newProgram);
    server.SetBody(QStringLiteral("/update/QTW/DRELM/NEWS.txt"), "news");
    server.SetBody(QStringLiteral("/update/QTW/DRELM/bin/helper"), "helper");
    const QString key = QStringLiteral("DRELM_TEST_UPDATE_PUBLIC_KEY=") + QString::fromLatin1(publisher.PublicKey.toBase64());
    // Creating this file below is what lets the first session go on to restart.
    const QString restartNow = home.path(QStringLiteral("restart now"));

    Session& first = newSession();
    start(first, {key, QStringLiteral("DRELM_TEST_RESTART_FILE=") + restartNow});
    // The test waits for the output page 7 before it starts the second session.
    ASSERT_TRUE(first.said(QStringLiteral("page 7"))) << first.output.toStdString();

    // Another session starts while the first one waits to restart, and its user updates as well.
    Session& second = newSession();
    // This session's restart file is never created.
    start(second, {key, QStringLiteral("DRELM_TEST_RESTART_FILE=") + home.path(QStringLiteral("never"))});
    EXPECT_TRUE(second.said(QStringLiteral("message: Update aborted : Update In Progress Error #22  Another copy of "
                                           "the program is updating this installation.")))
        << second.output.toStdString();

    // Opening the file for writing creates it, which releases the first session.
    ASSERT_TRUE(QFile(restartNow).open(QIODevice::WriteOnly));
    ASSERT_TRUE(first.process->waitForFinished(StartTimeout));
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(installation.path(QStringLiteral("standin-started"))); },
                                StartTimeout))
        << "the updated program was started: " << first.output.toStdString();
    // Output without message: means the first session showed no message.
    EXPECT_FALSE(first.collect().contains(QStringLiteral("message:"))) << first.output.toStdString();

    // The folder is whole: every file new, with its mode, and the record true.
    EXPECT_EQ(test::TestFolder::read(installation.path(QStringLiteral("drelm"))), newProgram);
    EXPECT_EQ(test::TestFolder::read(installation.path(QStringLiteral("NEWS.txt"))), QByteArray("news"));
    EXPECT_EQ(test::TestFolder::read(installation.path(QStringLiteral("bin/helper"))), QByteArray("helper"));
    // The executables are 0755, NEWS.txt is 0644, and the bin folder the update created is 0755.
    EXPECT_EQ(modeOf(installation.path(QStringLiteral("drelm"))), 0755u);
    EXPECT_EQ(modeOf(installation.path(QStringLiteral("NEWS.txt"))), 0644u);
    EXPECT_EQ(modeOf(installation.path(QStringLiteral("bin"))), 0755u);
    EXPECT_EQ(modeOf(installation.path(QStringLiteral("bin/helper"))), 0755u);
    // The recorded state names the applied version and no left-out files.
    const InstallationState state = ReadInstallationState(installation.path());
    EXPECT_EQ(state.AppliedVersion, QStringLiteral("1.2.0.0"));
    EXPECT_EQ(state.LeftOut, QStringList());
    // No reserved update names remain apart from the state and lock files.
    EXPECT_EQ(test::LeftOverUpdateFiles(installation.path()), QStringList());
}

TEST_F(InstalledProgramTest, AKeyringThatNeverAnswersHoldsUpNoWindowAndNoPasswordIsSentEmpty) {
    // Uses the plain built program rather than the driven one.
    install(QStringLiteral(DRELM_PROGRAM_FOLDER "/drelm"));
    const test::StandInKeyring keyring(QStringLiteral(DRELM_STANDIN_KEYRING));
    ASSERT_FALSE(keyring.busAddress().isEmpty()) << "dbus-daemon and the stand-in keyring start";
    server.SetBody(QLatin1String(ControlFilePath), "not signed");
    // Only this pair passes; any other Authorization gets 401.
    server.RequireBasicAuth(QStringLiteral("UPDATE_USER"), QStringLiteral("FILE_PASS"));

    // The password lives in the keyring: the start-up check cannot have it, and asks nothing.
    Session& session = newSession();
    session.set("AutomaticUpdate/UpdateNotification/UpdateNotification", QStringLiteral("1"));
    session.set("AutomaticUpdate/Server/UN", QStringLiteral("UPDATE_USER"));
    // The test then waits for the program to change this value from 2 to 0, which it takes as a
    // sign that the main window answers.
    session.set("OpenFile/Active", QStringLiteral("2"));
    start(session, keyring.environment());
    ASSERT_TRUE(QTest::qWaitFor([&] { return session.value("OpenFile/Active") == QStringLiteral("0"); }, StartTimeout))
        << "the main window is up and answers";
    EXPECT_FALSE(session.collect().contains(QStringLiteral("keyring"))) << "the window waited for nothing of the keyring";
    EXPECT_TRUE(session.said(QStringLiteral("No update check at start: the desktop's password store does not answer")))
        << session.output.toStdString();
    // No request reached the server, so the session sent no empty password.
    EXPECT_TRUE(server.Requests().isEmpty());
    // The first session ends before the second starts on the same installation.
    session.process->kill();
    session.process->waitForFinished(5000);

    // A password still in an older settings file is used as it is, whatever the keyring does with it.
    Session& older = newSession();
    older.set("AutomaticUpdate/UpdateNotification/UpdateNotification", QStringLiteral("1"));
    older.set("AutomaticUpdate/Server/UN", QStringLiteral("UPDATE_USER"));
    older.set("AutomaticUpdate/Server/PW", QStringLiteral("FILE_PASS"));
    older.set("AutomaticUpdate/ProxySettings/PW", QStringLiteral("PROXY_PASS"));
    start(older, keyring.environment());
    // Waits for the first request, whose header must carry the password from the settings file.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !server.Requests().isEmpty(); }, StartTimeout));
    EXPECT_EQ(server.Requests().front().Authorization, "Basic " + QByteArray("UPDATE_USER:FILE_PASS").toBase64());
}

TEST_F(InstalledProgramTest, AKeyringThatAnswersLateIsAskedAgainAndItsLateAnswerServesALaterCheck) {
    install(QStringLiteral(DRELM_DRIVEN_PROGRAM));
    const KeyPair publisher = GenerateKeyPair();
    // Its wallet opens later than the program waits (both shortened for the test, from about 11 s and 10 s).
    test::StandInKeyring keyring(QStringLiteral(DRELM_STANDIN_KEYRING),
                                 {QStringLiteral("--open-after"), QStringLiteral("1000"),
                                  QStringLiteral("AutomaticUpdate\\Server\\PW"), QStringLiteral("KEYRING_PASS")});
    ASSERT_FALSE(keyring.busAddress().isEmpty()) << "dbus-daemon and the stand-in keyring start";
    server.SetBody(QLatin1String(ControlFilePath),
                   SignControlFile("DRELM-UPDATE 2\nVersion=1.0\nExpires=2099-12-31\n", publisher.PrivateKeyPem));
    // Only the keyring's password passes basic authentication.
    server.RequireBasicAuth(QStringLiteral("UPDATE_USER"), QStringLiteral("KEYRING_PASS"));
    // Creating this file later starts the user's check.
    const QString checkNow = home.path(QStringLiteral("check now"));

    Session& session = newSession();
    session.set("AutomaticUpdate/UpdateNotification/UpdateNotification", QStringLiteral("1"));
    session.set("AutomaticUpdate/Server/UN", QStringLiteral("UPDATE_USER"));
    // The program waits 300 ms for the keyring, which opens only after 1000 ms.
    start(session, keyring.environment() +
                       QStringList{QStringLiteral("DRELM_TEST_UPDATE_PUBLIC_KEY=") +
                                       QString::fromLatin1(publisher.PublicKey.toBase64()),
                                   QStringLiteral("DRELM_TEST_KEYRING_WAIT_MS=300"),
                                   QStringLiteral("DRELM_TEST_CHECK_FILE=") + checkNow});
    // The check at start goes without the password, which comes after the program stopped waiting.
    EXPECT_TRUE(session.said(QStringLiteral("No update check at start: the desktop's password store does not answer")))
        << session.output.toStdString();
    // The keyring answered after the program stopped waiting, and still no request was sent.
    ASSERT_TRUE(keyring.said("answered readPassword", StartTimeout));
    EXPECT_TRUE(server.Requests().isEmpty());

    // Later the user checks, and the keyring is late again.
    ASSERT_TRUE(QFile(checkNow).open(QIODevice::WriteOnly));
    // The control file's version 1.0 offers no update, so this message means an authorised request
    // went through.
    EXPECT_TRUE(session.said(QStringLiteral("message: No update available, you are currently using the most recent "
                                            "version of this software.")))
        << session.output.toStdString();
    // Exactly one request reached the server, because the start-up check sent none.
    ASSERT_EQ(server.Requests().size(), 1);
    EXPECT_EQ(server.Requests().front().Authorization, "Basic " + QByteArray("UPDATE_USER:KEYRING_PASS").toBase64());
}

} // namespace
} // namespace drelm::update
