/*
 * Drives the update wizard dialog end to end against a loopback HTTP server owned by the test, a
 * temporary program folder and a temporary staging folder. The fixture makes a wizard for each
 * test, or for each case, points its UpdateClient at those folders and at a key pair generated
 * once, and counts program exit requests without exiting. Tests either call the wizard's check
 * functions directly or show it modally through runWizard, which clicks buttons by object name as
 * each expected page appears. Results are read from the program folder, the server's request log,
 * the scripted message service's texts and the raw settings file.
 */
#include "countingsecretstore.h"
#include "interruptedswap.h"
#include "model/testfiles.h"
#include "shell/optionkeys.h"
#include "shell/update/controlfile.h"
#include "shell/update/filereplacement.h"
#include "shell/update/secretstore.h"
#include "shell/update/signature.h"
#include "shell/update/tupdateavailabledialog.h"
#include "shell/update/updatesettings.h"
#include "support/scriptedmessageservice.h"
#include "support/tempsettings.h"
#include "qstringprinter.h"
#include "testhttpserver.h"
#include "support/controlnames.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <QCheckBox>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <sys/stat.h>

using drelm::test::Control;

namespace drelm::update {
namespace {

using Page = TUpdateAvailableDialog::Page;

// A function-local static, so the key pair is generated once for the whole test program, and every
// offer and every wizard agree on the publisher key.
const KeyPair& publisher() {
    static const KeyPair keys = GenerateKeyPair();
    return keys;
}

QByteArray readFile(const QString& name) { return test::TestFolder::read(name); }

// The full text of the standard abort message for an error name, including the \r separators that
// the message service receives.
QString abortedText(const char* error) {
    return QStringLiteral("Update aborted : ") + QString::fromLatin1(error) +
           QStringLiteral("\r\rPlease check your connection or retry at a later time.");
}

const QString NoUpdateText =
    QStringLiteral("No update available, you are currently using the most recent version of this software.");

// Path is relative both to the program folder and to the server's update path; Executable goes
// into the file's line in the control file.
struct OfferedFile {
    QString Path;
    QByteArray Bytes;
    bool Executable = false;
};

/// One wizard over a temporary program folder, served by a loopback server of the test's own; the
/// program's exit request is only counted.
class UpdateWizardTest : public ::testing::Test {
protected:
    // The staging folder starts writable by everyone, so the permission check after an update run
    // shows that the run narrowed it to the owner.
    void SetUp() override {
        test::ClearTestSettings();
        ::chmod(QFile::encodeName(program.path()).constData(), 0755);
        ::chmod(QFile::encodeName(staging.path()).constData(), 0777);
        wizard = makeWizard();
    }

    // The default store is session-only; tests that count store reads pass their own. Each wizard
    // made here gets the same folders, key and restart target, and its exit request only
    // increments exitRequests, which is never reset when a test replaces the wizard.
    std::unique_ptr<TUpdateAvailableDialog> makeWizard(
        std::unique_ptr<SecretStore> secrets = std::make_unique<SessionSecretStore>()) {
        auto made = std::make_unique<TUpdateAvailableDialog>(messages, std::move(secrets));
        UpdateClient& client = made->Client();
        client.ProgramFolder = program.path();
        client.CurrentVersion = QStringLiteral("1.1.0.0");
        client.PublicKey = publisher().PublicKey;
        // The restart target is drelm-standin inside the program folder, so a run that replaces
        // that file restarts the new copy.
        client.RestartProgram = program.path(QStringLiteral("drelm-standin"));
        client.ReceiveTimeoutMs = 5000;
        client.StagingFolder = staging.path();
        made->SetProgramExitRequest([this] { ++exitRequests; });
        return made;
    }

    // The control file URL points at ControlFilePath on the loopback server; user and password
    // default to empty.
    void initialize(TUpdateAvailableDialog& target, const QString& user = {}, const QString& password = {}) {
        target.InitializeAutoUpdate(QString::fromLatin1(shell::BaseKey), QStringLiteral("Tamarel Pelmox Quelvane"),
                                    user, password, server.Url(QLatin1String(ControlFilePath)),
                                    QStringLiteral("DRELM_01"));
    }

    /// Initializes the wizard as at a later start: the first-start notice was closed before.
    void initializeAfterFirstStart(const QString& user = {}, const QString& password = {}) {
        // Writes the same start id that initialize passes, which the first-start tests show the
        // wizard stores once the notice is closed, so the first-start page is skipped.
        reg.WriteString(shell::options::FirstTimeStartId, QStringLiteral("DRELM_01"));
        initialize(*wizard, user, password);
    }

    // The server path of an offered file; offer serves each file here, so the client's download
    // requests must use the same path.
    static QString serverPath(const QString& file) { return QStringLiteral("/update/QTW/DRELM/") + file; }

    static QByteArray controlText(const QString& version, const std::vector<OfferedFile>& files,
                                  const QByteArray& whatsNew = "Better reports.",
                                  const QByteArray& terms = "Use it well.", const QByteArray& expires = "2099-12-31") {
        // Lines in order: format line, version and expiry, then WhatsNew and Terms when they are
        // not empty, then one FileLine per file, built from its bytes and executable flag.
        QByteArray text = "DRELM-UPDATE 2\nVersion=" + version.toLatin1() + "\nExpires=" + expires + '\n';
        if (!whatsNew.isEmpty())
            text += "WhatsNew=" + whatsNew + '\n';
        if (!terms.isEmpty())
            text += "Terms=" + terms + '\n';
        for (const OfferedFile& file : files)
            text += FileLine(file.Path, file.Bytes, file.Executable) + '\n';
        return text;
    }

    /// Puts a signed control file and its files on the server.
    void offer(const QString& version, const std::vector<OfferedFile>& files, const QByteArray& whatsNew = "Better reports.",
               const QByteArray& terms = "Use it well.") {
        // Signed with the private key that matches the PublicKey every wizard gets; each file's
        // bytes are served at its serverPath.
        server.SetBody(QLatin1String(ControlFilePath),
                       SignControlFile(controlText(version, files, whatsNew, terms), publisher().PrivateKeyPem));
        for (const OfferedFile& file : files)
            server.SetBody(serverPath(file.Path), file.Bytes);
    }

    // Writes the installed copy of a file into the program folder with the given mode and returns
    // its path.
    QString install(const QString& path, const QByteArray& bytes, mode_t mode = 0644) const {
        return program.write(path, bytes, mode);
    }

    /// Three program files and an update that changes them all.
    void offerUpdateOfThreeFiles() {
        install(QStringLiteral("drelm-standin"), "old program", 0755);
        install(QStringLiteral("DRELM.dat"), "old data");
        install(QStringLiteral("notes.txt"), "old notes");
        // drelm-standin is replaced by the built DRELM_STANDIN program, so the restart after the
        // update has something to run; the other two files only change their text.
        offer(QStringLiteral("1.2.0.0"), {{QStringLiteral("drelm-standin"), readFile(QStringLiteral(DRELM_STANDIN)), true},
                                          {QStringLiteral("DRELM.dat"), "new data"},
                                          {QStringLiteral("notes.txt"), "new notes"}});
    }

    /// The update the tests interrupt: the program and its help replaced, a text and a tool in a new folder
    /// added.
    std::vector<OfferedFile> installForUpdateOfFourFiles() const {
        install(QStringLiteral("drelm-standin"), "old program", 0755);
        install(QStringLiteral("DRELM.html"), "old help");
        // NEWS.txt and tools/helper.sh do not exist before the update, so the swap has to create a
        // file and a folder as well as replace two files.
        return {{QStringLiteral("drelm-standin"), readFile(QStringLiteral(DRELM_STANDIN)), true},
                {QStringLiteral("DRELM.html"), "new help"},
                {QStringLiteral("NEWS.txt"), "news"},
                {QStringLiteral("tools/helper.sh"), "helper", true}};
    }

    /// The files as another run downloaded them, for its file work in a child process.
    std::vector<StagedFile> downloaded(const std::vector<OfferedFile>& files) const {
        // Each file is written to otherRunsDownloads under its index as name (0, 1, 2, ...), with
        // the SHA-256 of its bytes, as the staged input that InterruptedSwap takes.
        std::vector<StagedFile> copies;
        for (const OfferedFile& file : files)
            copies.push_back({file.Path, otherRunsDownloads.write(QString::number(copies.size()), file.Bytes),
                              QCryptographicHash::hash(file.Bytes, QCryptographicHash::Sha256), file.Executable});
        return copies;
    }

    /// Every file of the update new, its version recorded, and nothing the update named for itself left.
    void expectAllNew(const std::vector<OfferedFile>& files, const QString& version) const {
        // Compares contents only; file modes are not checked here.
        for (const OfferedFile& file : files)
            EXPECT_EQ(readFile(program.path(file.Path)), file.Bytes) << file.Path.toStdString();
        const InstallationState state = ReadInstallationState(program.path());
        EXPECT_EQ(state.AppliedVersion, version);
        EXPECT_EQ(state.LeftOut, QStringList());
        EXPECT_EQ(test::LeftOverUpdateFiles(program.path()), QStringList());
    }

    // True only while all three files written by offerUpdateOfThreeFiles still hold their old
    // text.
    bool programFilesUnchanged() const {
        return readFile(program.path(QStringLiteral("drelm-standin"))) == "old program" &&
               readFile(program.path(QStringLiteral("DRELM.dat"))) == "old data" &&
               readFile(program.path(QStringLiteral("notes.txt"))) == "old notes";
    }

    template <typename T = QWidget>
    T* control(const char* name) const {
        // Looks the widget up by object name in whichever wizard is current, so it follows a
        // wizard that a test has replaced.
        return Control<T>(*wizard, name);
    }

    void click(const char* name) const { control<QPushButton>(name)->click(); }

    struct Step {
        // The page that must be current before the action may run.
        Page page;
        std::function<void()> action;
        /// Holds the step back until it is true as well.
        std::function<bool()> ready = [] { return true; };
    };

    /// Runs show (which shows the wizard modally) while the steps act, each when its page shows, in order.
    /// Every action is queued, so that one that starts the update run does not hold up the next. A wizard
    /// still open after 20 s is closed by its close box and the test fails.
    void runWizard(const std::function<void()>& show, const std::vector<Step>& steps) {
        // next counts the steps already dispatched; busy keeps the 10 ms driver from dispatching
        // the same step a second time before its queued action runs.
        std::size_t next = 0;
        bool busy = false;
        QElapsedTimer clock;
        clock.start();
        QTimer driver;
        driver.setInterval(10);
        // The timer fires inside the modal loop that show starts, so steps act while show has not
        // yet returned.
        QObject::connect(&driver, &QTimer::timeout, [&] {
            // After 20 s the wizard is closed, which ends show, and the failure names the step
            // that was still waiting.
            if (clock.elapsed() > 20000) {
                ADD_FAILURE() << "wizard still open at step " << next;
                driver.stop();
                wizard->close();
                return;
            }
            // A step waits until the wizard is visible, on its page and ready. Two steps can share
            // a page, as when a check stays on PageCheckNow, and only the ready predicate tells
            // them apart.
            if (busy || next >= steps.size() || !wizard->isVisible() || wizard->CurrentPage() != steps[next].page ||
                !steps[next].ready())
                return;
            busy = true;
            // next advances before the action runs, so an action that blocks in a nested loop or
            // changes the page still lets the driver dispatch the following step. index is copied
            // because next changes meanwhile.
            QTimer::singleShot(0, [&, index = next] {
                ++next;
                busy = false;
                steps[index].action();
            });
        });
        driver.start();
        // show blocks until the wizard closes; the driver is stopped at once so that it cannot
        // fire into a later runWizard.
        show();
        driver.stop();
        // Every step must have run and the wizard must have closed; an error box that ends a run
        // has to close the wizard by itself.
        EXPECT_EQ(next, steps.size()) << "steps done";
        EXPECT_FALSE(wizard->isVisible());
    }

    /// The steps of an update run from the check to the given page.
    std::vector<Step> stepsUntil(Page last) {
        // The full path of a run: check, Update Now, Next on What's New, accept the license, Next
        // on Files. For example, stepsUntil(PageLicense) keeps the first three steps, and the
        // caller adds its own license step.
        std::vector<Step> steps{{Page::PageCheckNow, [this] { click("CheckforUpdateBtn"); }},
                                {Page::PageUpdatesAvailable, [this] { click("UpdateNowBtn"); }},
                                {Page::PageWhatsNew, [this] { click("NextBtn"); }},
                                {Page::PageLicense, [this] {
                                     // Next on the license page starts disabled, as the update run
                                     // test checks, so the box is ticked before Next is clicked.
                                     control<QCheckBox>("AcceptCheckBox1")->setChecked(true);
                                     click("NextLicenseBtn");
                                 }},
                                {Page::PageFiles, [this] { click("NextFilesBtn"); }}};
        // Drops every step whose page does not come before last in the enum's order. Tests pass
        // PageDownload and PageRestart and keep all five steps, which relies on those pages
        // ordering after PageFiles.
        while (!steps.empty() && steps.back().page >= last)
            steps.pop_back();
        return steps;
    }

    // Called with an empty argument, the wizard opens on its check page in every test that uses
    // it.
    void showWizard() { wizard->ShowUpdateDialog(QString()); }

    /// An update run from the check to Restart Now; onFilesPage acts on the file list before Next.
    void updateThroughRestart(const std::function<void()>& onFilesPage) {
        // The Files step is dropped by stepsUntil and added again here, so that onFilesPage acts
        // before Next is clicked.
        std::vector<Step> steps = stepsUntil(Page::PageFiles);
        steps.push_back({Page::PageFiles, [&] {
                             onFilesPage();
                             click("NextFilesBtn");
                         }});
        steps.push_back({Page::PageRestart, [this] { click("RestartBtn"); }});
        runWizard([this] { showWizard(); }, steps);
    }

    // Rows follow the order of the file lines in the control file: unticking row 2 of
    // offerUpdateOfThreeFiles leaves notes.txt out.
    void untick(int file) const { control<QListWidget>("checklist")->item(file)->setCheckState(Qt::Unchecked); }

    // Raw file text, used to check that a password never reached the disk.
    QByteArray settingsFileText() const {
        QFile file(reg.fileName());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The folder the client treats as the installed program.
    test::TestFolder program;
    // The base folder that InstallationStagingFolder combines with the program folder to place
    // downloads.
    test::TestFolder staging;
    // Holds the downloads of a simulated other run, apart from staging, so this run's staging
    // folder stays empty.
    test::TestFolder otherRunsDownloads;
    // One server for the whole test: its request log spans all cases, so the case loops count
    // requests from a saved size.
    test::TestHttpServer server;
    test::ScriptedMessageService messages;
    // Shares the test settings with the wizard, so a test can write settings before initialize and
    // read back what the wizard stored.
    shell::TReg reg;
    // Replaced by tests that need a fresh wizard per case; control and runWizard always act on the
    // current one.
    std::unique_ptr<TUpdateAvailableDialog> wizard;
    int exitRequests = 0;
};

TEST_F(UpdateWizardTest, FirstStartWithR1AndCloseStoresTheChoiceAndChecksAtOnce) {
    // The check's callback runs only once the offered update is found, which can be after
    // runWizard returns, so the test waits up to 10 s for it.
    offerUpdateOfThreeFiles();
    initialize(*wizard);
    bool found = false;

    runWizard([&] { wizard->CheckForUpdateAuto([&] { found = true; }); },
              {{Page::PageFirstStart, [this] {
                    // R1 is clicked before the notice is closed, so the stored choice is on, and
                    // the check that follows asks the server only for the control file.
                    control<QRadioButton>("R1")->click();
                    click("AutoUpdateNoteCloseBtn");
                }}});

    EXPECT_TRUE(QTest::qWaitFor([&] { return found; }, 10000));
    EXPECT_TRUE(wizard->UpdateNotification());
    EXPECT_EQ(reg.ReadString(shell::options::UpdateNotification), QStringLiteral("1"));
    EXPECT_EQ(reg.ReadString(shell::options::FirstTimeStartId), QStringLiteral("DRELM_01"));
    EXPECT_EQ(server.RequestedPaths(), QStringList{QLatin1String(ControlFilePath)});
    EXPECT_EQ(messages.texts(), std::vector<QString>());
}

TEST_F(UpdateWizardTest, FirstStartClosedByTheCloseBoxStoresOnlyTheChoiceAndShowsTheNoticeAgain) {
    // An offer of the installed version, so any check that did run would find nothing to offer.
    offer(QStringLiteral("1.1.0.0"), {});
    initialize(*wizard);

    runWizard([&] { wizard->CheckForUpdateAuto({}); }, {{Page::PageFirstStart, [this] {
                                                          control<QRadioButton>("R1")->click();
                                                          wizard->close();
                                                      }}});

    // Closing with the close box keeps the radio choice but leaves the start id unset, which is
    // why the next wizard shows the notice again.
    EXPECT_EQ(reg.ReadString(shell::options::UpdateNotification), QStringLiteral("1"));
    EXPECT_EQ(reg.ReadString(shell::options::FirstTimeStartId), QString());

    // The next start shows the notice again, with the stored choice.
    wizard = makeWizard();
    initialize(*wizard);
    bool r1 = false;
    runWizard([&] { wizard->CheckForUpdateAuto({}); }, {{Page::PageFirstStart, [&] {
                                                          r1 = control<QRadioButton>("R1")->isChecked();
                                                          click("AutoUpdateNoteCloseBtn");
                                                      }}});
    EXPECT_TRUE(r1);
    EXPECT_EQ(reg.ReadString(shell::options::FirstTimeStartId), QStringLiteral("DRELM_01"));
}

TEST_F(UpdateWizardTest, WithoutAServerTheStartUpCheckIsSilentAndCheckForUpdatesSaysThereIsNoServer) {
    // An empty control file URL: the start-up check must return with the wizard hidden and no
    // message, and must never call found.
    wizard->InitializeAutoUpdate(QString::fromLatin1(shell::BaseKey), QStringLiteral("Tamarel Pelmox Quelvane"),
                                 QString(), QString(), QString(), QStringLiteral("DRELM_01"));

    bool found = false;
    wizard->CheckForUpdateAuto([&] { found = true; });
    EXPECT_FALSE(wizard->isVisible());
    EXPECT_EQ(messages.texts(), std::vector<QString>());

    QString text;
    bool offersCheck = true;
    bool recommendsChecks = true;
    runWizard([this] { showWizard(); }, {{Page::PageCheckNow, [&] {
                                              text = control<QLabel>("lbl_11")->text();
                                              offersCheck = control<QPushButton>("CheckforUpdateBtn")->isVisible();
                                              recommendsChecks = control<QCheckBox>("AutoUpdateNoteCheckBox")->isVisible();
                                              // Saves a picture of this page to the test output
                                              // folder; only the save's result is checked.
                                              EXPECT_TRUE(wizard->grab().save(
                                                  QStringLiteral(DRELM_TEST_OUTPUT_DIR "/update-no-server.png")));
                                              click("DoNotCheckBtn");
                                          }}});
    EXPECT_EQ(text, QStringLiteral("This installation has no update server, so it cannot check for updates."));
    EXPECT_FALSE(offersCheck);
    EXPECT_FALSE(recommendsChecks);
    EXPECT_FALSE(found);
    EXPECT_EQ(messages.texts(), std::vector<QString>());
    EXPECT_TRUE(server.Requests().isEmpty());
}

TEST_F(UpdateWizardTest, CheckNowFindsAnUpdateOnlyForANewVersionWithFilesThatDiffer) {
    install(QStringLiteral("DRELM.dat"), "current data");
    struct Case {
        const char* name;
        const char* version;
        QByteArray offeredData;
        bool found;
    };
    // clang-format off
    const Case cases[] = {
        {"same version",                  "1.1.0.0", "new data",     false},
        {"older version",                 "1.0.9",   "new data",     false},
        {"new version, no file differs",  "1.2.0.0", "current data", false},
        {"new version with a new file",   "1.2.0.0", "new data",     true},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        // Each case gets a fresh wizard and overwrites the served control file, while the
        // installed DRELM.dat stays the same.
        wizard = makeWizard();
        offer(QString::fromLatin1(c.version), {{QStringLiteral("DRELM.dat"), c.offeredData}});
        initializeAfterFirstStart();
        QString status;
        std::vector<Step> steps{{Page::PageCheckNow, [this] { click("CheckforUpdateBtn"); }}};
        // When nothing is found the wizard stays on PageCheckNow, so the second step is held until
        // the no-update message has arrived; without that it would run at once, before the check
        // had answered.
        steps.push_back({c.found ? Page::PageUpdatesAvailable : Page::PageCheckNow, [&] {
                             status = control<QLabel>("lblUpdateLabelStatus")->text();
                             click(c.found ? "CancelBtn" : "DoNotCheckBtn");
                         },
                         [&] { return !messages.texts().empty() || c.found; }});

        runWizard([this] { showWizard(); }, steps);

        EXPECT_EQ(status, c.found ? QStringLiteral("Update Available")
                                  : QStringLiteral("Updates might be available for this software."));
        EXPECT_EQ(messages.texts(), c.found ? std::vector<QString>() : std::vector<QString>{NoUpdateText});
    }
}

TEST_F(UpdateWizardTest, ARefusedOrUnreachableControlFileEndsTheCheckWithOneErrorBox) {
    // Signed first and then edited, so the version no longer matches the signature.
    QByteArray tampered = SignControlFile(controlText(QStringLiteral("1.2"), {}), publisher().PrivateKeyPem);
    tampered.replace("Version=1.2", "Version=9.2");
    // A digest of the right length made of one repeated character, for file lines written by hand.
    const QByteArray hash(64, 'a');
    struct Case {
        const char* name;
        std::optional<QByteArray> controlFile; ///< none: not on the server
        QString user;
        QString message;
    };
    const QString expired = QStringLiteral("Update aborted : Expired Update Information Error #12\r\rThe update "
                                           "information on the update server has expired, so it cannot be trusted any "
                                           "more. Please retry at a later time, once the publisher has renewed it.");
    const auto signedText = [](const QByteArray& text) { return SignControlFile(text, publisher().PrivateKeyPem); };
    // clang-format off
    const Case cases[] = {
        {"unsigned",          controlText(QStringLiteral("1.2"), {}),                                 {}, abortedText("Signature Error #11")},
        {"badly signed",      tampered,                                                              {}, abortedText("Signature Error #11")},
        {"path escape",       signedText("DRELM-UPDATE 2\nVersion=1.2\nExpires=2099-12-31\nFile=1 " + hash + " - ../../evil\n"), {}, abortedText("Signature Error #11")},
        {"not a control file", signedText("DRELM-UPDATE 2\nVersion=1.2\nExpires=2099-12-31\nRun=evil\n"), {}, abortedText("Incorrect Source Error #10")},
        {"a name of the swap", signedText("DRELM-UPDATE 2\nVersion=1.2\nExpires=2099-12-31\nFile=1 " + hash + " - .drelm-update-journal\n"), {}, abortedText("Incorrect Source Error #10")},
        {"program not executable", signedText(controlText(QStringLiteral("1.2"), {{QStringLiteral("drelm-standin"), "program", false}})), {}, abortedText("Incorrect Source Error #10")},
        {"expired",           signedText(controlText(QStringLiteral("1.2"), {}, {}, {}, "2020-01-31")), {}, expired},
        {"missing",           std::nullopt,                                                           {}, abortedText("Update Not Found Error #2")},
        {"wrong credentials", controlText(QStringLiteral("1.2"), {}), QStringLiteral("intruder"),      abortedText("Access Error #1")},
    };
    // clang-format on
    server.RequireBasicAuth(QStringLiteral("UPDATE_USER"), QStringLiteral("UPDATE_PASS"));
    // The server demands the same credentials in every case, so only the case with the other user
    // name can fail on them.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        wizard = makeWizard();
        // A case without a control file gets a 404, which must be reported as Update Not Found.
        server.SetAnswer(QLatin1String(ControlFilePath), c.controlFile ? test::TestHttpServer::Answer{200, *c.controlFile}
                                                                       : test::TestHttpServer::Answer{404, {}});
        // Every case sends the right password; only the last case sends another user name.
        initializeAfterFirstStart(c.user.isEmpty() ? QStringLiteral("UPDATE_USER") : c.user,
                                  QStringLiteral("UPDATE_PASS"));

        // No step follows the check: the error box has to close the wizard for runWizard to return
        // with all steps done.
        runWizard([this] { showWizard(); }, {{Page::PageCheckNow, [this] { click("CheckforUpdateBtn"); }}});

        // Exactly one message per case, so no case may report twice or fall through to a second
        // error.
        EXPECT_EQ(messages.texts(), std::vector<QString>{c.message});
    }
}

TEST_F(UpdateWizardTest, AnUpdateRunReplacesTheTickedFilesAndStartsTheNewProgram) {
    offerUpdateOfThreeFiles();
    server.RequireBasicAuth(QStringLiteral("UPDATE_USER"), QStringLiteral("UPDATE_PASS"));
    initializeAfterFirstStart(QStringLiteral("UPDATE_USER"), QStringLiteral("UPDATE_PASS"));
    QString whatsNew;
    bool nextBeforeAccepting = true;
    QString fileCount;
    // The run's own steps on What's New, License and Files replace the default ones so that each
    // page can be inspected.
    std::vector<Step> steps = stepsUntil(Page::PageWhatsNew);
    steps.push_back({Page::PageWhatsNew, [&] {
                         whatsNew = control<QPlainTextEdit>("UpdateInfoMemo")->toPlainText();
                         click("NextBtn");
                     }});
    steps.push_back({Page::PageLicense, [&] {
                         // Recorded before the box is ticked, so it shows the state the license
                         // page opens in.
                         nextBeforeAccepting = control<QPushButton>("NextLicenseBtn")->isEnabled();
                         control<QCheckBox>("AcceptCheckBox1")->setChecked(true);
                         click("NextLicenseBtn");
                     }});
    steps.push_back({Page::PageFiles, [&] {
                         // Unticking row 2 leaves notes.txt out: the count label must show 2,
                         // notes.txt is never requested, and only drelm-standin and DRELM.dat
                         // change.
                         control<QListWidget>("checklist")->item(2)->setCheckState(Qt::Unchecked);
                         fileCount = control<QLabel>("lblFileCount")->text();
                         click("NextFilesBtn");
                     }});
    steps.push_back({Page::PageRestart, [this] { click("RestartBtn"); }});

    runWizard([this] { showWizard(); }, steps);

    EXPECT_EQ(whatsNew, QStringLiteral("Better reports."));
    EXPECT_FALSE(nextBeforeAccepting);
    EXPECT_EQ(fileCount, QStringLiteral("2"));
    EXPECT_EQ(messages.texts(), std::vector<QString>());
    EXPECT_EQ(readFile(program.path(QStringLiteral("drelm-standin"))), readFile(QStringLiteral(DRELM_STANDIN)));
    EXPECT_EQ(readFile(program.path(QStringLiteral("DRELM.dat"))), QByteArray("new data"));
    EXPECT_EQ(readFile(program.path(QStringLiteral("notes.txt"))), QByteArray("old notes"));
    EXPECT_FALSE(server.RequestedPaths().contains(serverPath(QStringLiteral("notes.txt"))));
    // Every request, the control file as well as each download, must carry the same Basic
    // credentials.
    for (const test::TestHttpServer::Request& request : server.Requests())
        EXPECT_EQ(request.Authorization, "Basic " + QByteArray("UPDATE_USER:UPDATE_PASS").toBase64());
    // Restart Now asks the program to exit exactly once; the new program is started only by
    // FinishPendingRestart below.
    EXPECT_EQ(exitRequests, 1);
    // Downloads waited where only this user may look.
    const QString downloads = InstallationStagingFolder(staging.path(), program.path());
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                      QFile::WriteOther | QFile::ExeOther;
    for (const QString& folder : {downloads, staging.path()})
        EXPECT_EQ(QFileInfo(folder).permissions() & (ownerOnly | others), ownerOnly) << folder.toStdString();

    // The test passes only if the new drelm-standin is started and leaves its standin-started mark
    // in the program folder within 10 s, with no message.
    wizard->FinishPendingRestart();
    const QString mark = program.path(QStringLiteral("standin-started"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(mark); }, 10000));
    EXPECT_EQ(messages.texts(), std::vector<QString>());
}

TEST_F(UpdateWizardTest, CancelOnAnyPageOfTheRunKeepsEveryFile) {
    struct Case {
        Page page;
        const char* cancel;
    };
    // Each case cancels on a later page of the run, reached through the same steps.
    const Case cases[] = {{Page::PageWhatsNew, "CancelBtn2"},
                          {Page::PageLicense, "CancelTab4Btn"},
                          {Page::PageFiles, "CancelTab5Btn"},
                          {Page::PageRestart, "CancelTab7Btn"}};
    offerUpdateOfThreeFiles();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cancel);
        wizard = makeWizard();
        initializeAfterFirstStart();
        // Requests are counted from this case on, because the server's log spans all cases.
        const qsizetype requestsBefore = server.Requests().size();
        std::vector<Step> steps = stepsUntil(c.page);
        steps.push_back({c.page, [&] { click(c.cancel); }});

        runWizard([this] { showWizard(); }, steps);

        EXPECT_TRUE(programFilesUnchanged());
        EXPECT_EQ(messages.texts(), std::vector<QString>());
        EXPECT_EQ(exitRequests, 0);
        const QStringList paths = server.RequestedPaths().mid(requestsBefore);
        const bool downloaded = paths.contains(serverPath(QStringLiteral("DRELM.dat")));
        // Only the case that cancels on the Restart page has already asked for DRELM.dat, so the
        // download happens after Next on the Files page and cancel there must still keep the old
        // files.
        EXPECT_EQ(downloaded, c.page == Page::PageRestart);
    }
}

TEST_F(UpdateWizardTest, AbortDuringASlowDownloadAsksOnceAndReportsNoError) {
    install(QStringLiteral("DRELM.dat"), "old data");
    const QByteArray big(256 * 1024, 'x');
    offer(QStringLiteral("1.2.0.0"), {{QStringLiteral("DRELM.dat"), big}});
    // The file comes in 1024-byte pieces every 20 ms, 256 pieces over more than 5 s, so the abort
    // lands while the bar is above 0 and below the file's size in bytes.
    server.SetAnswer(serverPath(QStringLiteral("DRELM.dat")), {200, big, 1024, 20});
    initializeAfterFirstStart();
    int progress = 0;
    std::vector<Step> steps = stepsUntil(Page::PageDownload);
    steps.push_back({Page::PageDownload, [&] {
                         // Waits in a nested event loop inside the action until the first bytes
                         // show on the bar.
                         EXPECT_TRUE(QTest::qWaitFor([&] { return control<QProgressBar>("ProgressSingleFile")->value() > 0; }, 10000));
                         progress = control<QProgressBar>("ProgressSingleFile")->value();
                         click("AbortUpdateBtn");
                     }});

    runWizard([this] { showWizard(); }, steps);

    EXPECT_GT(progress, 0);
    EXPECT_LT(progress, big.size());
    // The abort question must be the only message: an abort the user confirms is not reported as
    // an error.
    EXPECT_EQ(messages.texts(), std::vector<QString>{QStringLiteral("Abort update process?")});
    EXPECT_EQ(readFile(program.path(QStringLiteral("DRELM.dat"))), QByteArray("old data"));
}

TEST_F(UpdateWizardTest, ALostConnectionOrAFileThatFailsItsCheckStopsTheRunWithItsError) {
    struct Case {
        const char* name;
        test::TestHttpServer::Answer answer;
        const char* error;
    };
    const QByteArray promised = "new data";
    // clang-format off
    const Case cases[] = {
        {"connection lost", {200, promised, 0, 0, true}, "Post connection Failure Error #16"},
        {"tampered file",   {200, "bad data"},           "Signature Error #11"},
        {"longer file",     {200, promised + "+evil"},   "Signature Error #11"},
    };
    // clang-format on
    install(QStringLiteral("DRELM.dat"), "old data");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        wizard = makeWizard();
        // The receive time-out is cut to 300 ms, so the connection-lost case ends quickly.
        wizard->Client().ReceiveTimeoutMs = 300;
        offer(QStringLiteral("1.2.0.0"), {{QStringLiteral("DRELM.dat"), promised}});
        // A file whose bytes differ from its file line, or that has extra bytes on the end, must
        // fail as a Signature Error, just as a bad control file does.
        server.SetAnswer(serverPath(QStringLiteral("DRELM.dat")), c.answer);
        initializeAfterFirstStart();

        // stepsUntil(PageDownload) runs up to Next on the Files page; the error box must then end
        // the run without an exit request.
        runWizard([this] { showWizard(); }, stepsUntil(Page::PageDownload));

        EXPECT_EQ(messages.texts(), std::vector<QString>{abortedText(c.error)});
        EXPECT_EQ(readFile(program.path(QStringLiteral("DRELM.dat"))), QByteArray("old data"));
        EXPECT_EQ(exitRequests, 0);
    }
}

TEST_F(UpdateWizardTest, AFolderThatCannotBeWrittenOrAFullDiskIsNamedWhereItIsFound) {
    const QByteArray big(256 * 1024, 'x');
    const QString folderNotWritable = QStringLiteral("Update aborted : Program Folder Not Writable Error #20\r\r"
                                                     "The program folder cannot be written:\r") +
                                      program.path() +
                                      QStringLiteral("\r\rPlease ask the person who installed the program to update it.");
    const QString diskFull = QStringLiteral("Update aborted : Disk Full Error #21\r\rThere is not enough free space on "
                                            "the disk for the update. Please free some space and retry.");
    struct Case {
        const char* name;
        // In the first case the trouble already starts at Update Now, before any file is
        // downloaded; in the other two it starts at Next on the Files page.
        Page from;            ///< the page whose button is clicked once the trouble begins
        bool nobody;          ///< the program folder is not the user's
        bool fileSizeLimit;   ///< writes beyond 64 KiB fail as on a full disk
        QString message;
        bool downloadAsked;
    };
    // clang-format off
    const Case cases[] = {
        {"folder not writable, no lock file in it", Page::PageUpdatesAvailable, true,  false, folderNotWritable, false},
        {"folder not writable",                     Page::PageFiles,            true,  false, folderNotWritable, false},
        {"disk full during the download",           Page::PageFiles,            false, true,  diskFull,          true},
    };
    // clang-format on
    install(QStringLiteral("DRELM.dat"), "old data");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        wizard = makeWizard();
        offer(QStringLiteral("1.2.0.0"), {{QStringLiteral("DRELM.dat"), big}});
        initializeAfterFirstStart();
        // The lock file is removed so that no lock file is left from an earlier case and the
        // folder itself must be found not writable.
        QFile::remove(program.path(QStringLiteral(".drelm-update-lock")));
        const qsizetype requestsBefore = server.Requests().size();
        ::chmod(QFile::encodeName(program.path()).constData(), c.nobody ? 0555 : 0755);
        // The access and size guards start only inside the step, after the check and the file list
        // have run normally, and are reset once the wizard closes, before the folder mode is
        // restored.
        std::optional<test::FileAccessAsNobody> nobody;
        std::optional<test::FileSizeLimit> limit;
        std::vector<Step> steps = stepsUntil(c.from);
        steps.push_back({c.from, [&] {
                             if (c.nobody)
                                 nobody.emplace();
                             if (c.fileSizeLimit)
                                 limit.emplace(64 * 1024);
                             click(c.from == Page::PageFiles ? "NextFilesBtn" : "UpdateNowBtn");
                         }});

        runWizard([this] { showWizard(); }, steps);
        nobody.reset();
        limit.reset();
        ::chmod(QFile::encodeName(program.path()).constData(), 0755);

        EXPECT_EQ(messages.texts(), std::vector<QString>{c.message});
        EXPECT_EQ(server.RequestedPaths().mid(requestsBefore).contains(serverPath(QStringLiteral("DRELM.dat"))),
                  c.downloadAsked);
        EXPECT_EQ(readFile(program.path(QStringLiteral("DRELM.dat"))), QByteArray("old data"));
        // Afterwards the folder must hold only DRELM.dat: no lock file, partial file or other file
        // the run made may be left behind.
        EXPECT_EQ(QDir(program.path()).entryList(QDir::Files), QStringList{QStringLiteral("DRELM.dat")});
        EXPECT_EQ(exitRequests, 0);
    }
}

TEST_F(UpdateWizardTest, WithoutAProxyTheClientGetsPort21AndNoAddress) {
    // A proxy address and port are stored, but use of the proxy is never turned on.
    reg.WriteString(shell::options::ProxyAddress, QStringLiteral("proxy.example.com"));
    reg.WriteString(shell::options::ProxyPort, QStringLiteral("3128"));
    initializeAfterFirstStart();

    // The client gets an empty address and port 21 while the page still shows the stored address,
    // so the stored values reach the page but not the client.
    const ProxySettings& proxy = wizard->Client().Proxy;
    EXPECT_EQ(proxy.Address, QString());
    EXPECT_EQ(proxy.Port, 21);
    EXPECT_EQ(proxy.UserName, QString());
    EXPECT_EQ(proxy.Password, QString());
    EXPECT_EQ(control<QLineEdit>("ProxyAddress")->text(), QStringLiteral("proxy.example.com"));
}

TEST_F(UpdateWizardTest, TheProxyPageStoresThePasswordOnlyInTheSecretStoreAndTheClientUsesIt) {
    // The password has characters that need exact handling, and it must come back unchanged in the
    // proxy's Basic header.
    const QString password = QStringLiteral("proxy p@ss");
    offer(QStringLiteral("1.2.0.0"), {{QStringLiteral("DRELM.dat"), "new"}});
    server.RequireProxyAuth(QStringLiteral("proxyuser"), password);
    // The server's name is never looked up: the proxy on loopback gets the whole address.
    wizard->InitializeAutoUpdate(QString::fromLatin1(shell::BaseKey), QStringLiteral("Tamarel Pelmox Quelvane"),
                                 QString(), QString(),
                                 QStringLiteral("http://updates.invalid") + QLatin1String(ControlFilePath),
                                 QStringLiteral("DRELM_01"));
    bool masked = false;
    runWizard([this] { wizard->ShowProxySettingDialog(); }, {{Page::PageProxy, [&] {
                                                                  control<QCheckBox>("UseProxy")->setChecked(true);
                                                                  control<QLineEdit>("ProxyAddress")->setText(QStringLiteral("127.0.0.1"));
                                                                  control<QLineEdit>("ProxyPortNumber")->setText(QString::number(server.Port()));
                                                                  control<QLineEdit>("ProxyUsername")->setText(QStringLiteral("proxyuser"));
                                                                  // Typed key by key, so that the field's echo mode
                                                                  // can be checked on real input.
                                                                  QTest::keyClicks(control<QLineEdit>("ProxyPassword"), password);
                                                                  masked = control<QLineEdit>("ProxyPassword")->echoMode() == QLineEdit::Password;
                                                                  click("AcceptBtn");
                                                              }}});
    EXPECT_TRUE(masked);
    // Accepting the page must keep the password out of the settings file and out of TReg, while
    // the port is stored as a plain setting.
    EXPECT_FALSE(settingsFileText().contains(password.toUtf8()));
    EXPECT_EQ(reg.ReadString(shell::options::ProxyPassword), QString());
    EXPECT_EQ(reg.ReadString(shell::options::ProxyPort), QString::number(server.Port()));

    // Typed but not accepted values are dropped by the check, which reads the stored settings again.
    control<QLineEdit>("ProxyPassword")->setText(QStringLiteral("typed, not accepted"));
    // True here also shows that the proxy credentials read back from the store matched, since the
    // proxy demands them.
    EXPECT_TRUE(wizard->CheckForUpdate(false));

    ASSERT_FALSE(server.Requests().isEmpty());
    const test::TestHttpServer::Request& last = server.Requests().back();
    // The proxy receives the full URL as its target, not a path.
    EXPECT_EQ(last.Target, "http://updates.invalid" + QByteArray(ControlFilePath));
    EXPECT_EQ(last.ProxyAuthorization, "Basic " + ("proxyuser:" + password).toUtf8().toBase64());
    EXPECT_FALSE(settingsFileText().contains(password.toUtf8()));
}

TEST_F(UpdateWizardTest, WithoutAServerTheProxyPageShowsAndKeepsTheStoredSettings) {
    // No server URL is given to this wizard; the proxy page must still show the stored values and
    // keep them when it is accepted unchanged.
    reg.WriteString(shell::options::ProxyAddress, QStringLiteral("proxy.example.com"));
    reg.WriteString(shell::options::ProxyPort, QStringLiteral("3128"));
    QString shown;

    runWizard([this] { wizard->ShowProxySettingDialog(); }, {{Page::PageProxy, [&] {
                                                                  shown = control<QLineEdit>("ProxyAddress")->text();
                                                                  click("AcceptBtn");
                                                              }}});

    EXPECT_EQ(shown, QStringLiteral("proxy.example.com"));
    EXPECT_EQ(reg.ReadString(shell::options::ProxyAddress), QStringLiteral("proxy.example.com"));
    EXPECT_EQ(reg.ReadString(shell::options::ProxyPort), QStringLiteral("3128"));
}

TEST_F(UpdateWizardTest, TheCloseBoxDuringACheckStopsItWithoutAnAnswer) {
    const QByteArray control = SignControlFile(controlText(QStringLiteral("1.2"), {}), publisher().PrivateKeyPem);
    // The control file arrives 8 bytes every 50 ms, so the check is still running when the second
    // step, held until the server has seen a request, closes the wizard.
    server.SetAnswer(QLatin1String(ControlFilePath), {200, control, 8, 50});
    initializeAfterFirstStart();

    runWizard([this] { showWizard(); }, {{Page::PageCheckNow, [this] { click("CheckforUpdateBtn"); }},
                                         {Page::PageCheckNow, [this] { wizard->close(); },
                                          [this] { return !server.Requests().isEmpty(); }}});

    EXPECT_EQ(messages.texts(), std::vector<QString>());
}

TEST_F(UpdateWizardTest, TheSecretStoreIsReadOnlyWhenACheckNeedsAPasswordAndNothingOfItBeforeTheWindowIsUp) {
    offer(QStringLiteral("1.2.0.0"), {{QStringLiteral("DRELM.dat"), "new"}});
    server.RequireBasicAuth(QStringLiteral("UPDATE_USER"), QStringLiteral("UPDATE_PASS"));
    // A persistent counting store with the server password already in it; the test keeps a
    // reference because the wizard takes ownership.
    auto owned = std::make_unique<CountingSecretStore>(true);
    CountingSecretStore& store = *owned;
    store.Write(QStringLiteral("AutomaticUpdate\\Server\\PW"), QStringLiteral("UPDATE_PASS"));
    wizard = makeWizard(std::move(owned));
    // An old settings file with the proxy password in it, and a proxy that is not used.
    reg.WriteString(shell::options::ProxyPassword, QStringLiteral("stored as typed"));

    initializeAfterFirstStart(QStringLiteral("UPDATE_USER"));
    // The automatic check alone leaves the file as it was, and the old proxy password leaves the
    // file only once the queued events run.
    wizard->CheckForUpdateAuto({});
    EXPECT_TRUE(settingsFileText().contains("stored as typed")) << "moved once the main window is up";
    QCoreApplication::processEvents();

    // No store read happens up to here, the move of the proxy password included.
    EXPECT_EQ(store.reads, 0);
    EXPECT_FALSE(settingsFileText().contains("stored as typed"));
    // The manual check reads the store once, for the server's password; the proxy is not used, so
    // its password is not read.
    EXPECT_TRUE(wizard->CheckForUpdate(false));
    EXPECT_EQ(store.reads, 1) << "the server's password, not the unused proxy's";
    // The moved proxy password is kept under its own key, apart from the server's password.
    EXPECT_EQ(store.Find(QStringLiteral("AutomaticUpdate\\ProxySettings\\PW")), QStringLiteral("stored as typed"));
}

TEST_F(UpdateWizardTest, AStoreThatDoesNotAnswerIsReportedAndNoPasswordIsSentEmpty) {
    offer(QStringLiteral("1.2.0.0"), {{QStringLiteral("DRELM.dat"), "new"}});
    server.RequireBasicAuth(QStringLiteral("UPDATE_USER"), QStringLiteral("UPDATE_PASS"));
    reg.WriteString(shell::options::UpdateNotification, QStringLiteral("1"));
    // The second constructor argument makes a store that does not answer, as the Password Store
    // Error expected below shows.
    wizard = makeWizard(std::make_unique<CountingSecretStore>(true, true));
    initializeAfterFirstStart(QStringLiteral("UPDATE_USER"));
    bool found = false;

    // The start-up check gives up with a warning on the terminal; that is the moment it has decided.
    static bool gaveUp = false;
    gaveUp = false;
    // Every Qt message passes through this handler until the previous one is restored; only the
    // give-up warning sets gaveUp.
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
        gaveUp = gaveUp || text.contains(QLatin1String("No update check at start"));
    });
    wizard->CheckForUpdateAuto([&] { found = true; });
    EXPECT_TRUE(QTest::qWaitFor([] { return gaveUp; }));
    qInstallMessageHandler(previous);
    EXPECT_FALSE(found);
    EXPECT_EQ(messages.texts(), std::vector<QString>()) << "the start-up check reports nothing";

    // The manual check must report the store error and send nothing at all, not even a request
    // with an empty password.
    runWizard([this] { showWizard(); }, {{Page::PageCheckNow, [this] { click("CheckforUpdateBtn"); }}});

    EXPECT_EQ(messages.texts(),
              std::vector<QString>{QStringLiteral("Update aborted : Password Store Error #23\r\rThe desktop's password store "
                                                  "does not answer, so the password for the update server cannot be "
                                                  "read. Please retry at a later time.")});
    EXPECT_TRUE(server.Requests().isEmpty());
}

TEST_F(UpdateWizardTest, TheFourNotificationControlsShowAndStoreOneChoice) {
    initializeAfterFirstStart();
    wizard->show();

    // R1, R2 and the two notification boxes all show one setting: a click on any of them updates
    // the others and writes 1 or 0.
    control<QCheckBox>("AutoUpdateNoteCheckBox2")->click();
    EXPECT_TRUE(wizard->UpdateNotification());
    EXPECT_TRUE(control<QCheckBox>("AutoUpdateNoteCheckBox")->isChecked());
    EXPECT_TRUE(control<QRadioButton>("R1")->isChecked());
    EXPECT_EQ(reg.ReadString(shell::options::UpdateNotification), QStringLiteral("1"));

    control<QRadioButton>("R2")->click();
    EXPECT_FALSE(wizard->UpdateNotification());
    EXPECT_FALSE(control<QCheckBox>("AutoUpdateNoteCheckBox")->isChecked());
    EXPECT_FALSE(control<QCheckBox>("AutoUpdateNoteCheckBox2")->isChecked());
    EXPECT_EQ(reg.ReadString(shell::options::UpdateNotification), QStringLiteral("0"));

    // A value set from code must show in the box once the dialog is shown again.
    wizard->SetUpdateNotification(true);
    wizard->hide();
    wizard->show();
    EXPECT_TRUE(control<QCheckBox>("AutoUpdateNoteCheckBox")->isChecked());
    wizard->hide();
}

TEST_F(UpdateWizardTest, PicturesToLookAtOfEveryPage) {
    initializeAfterFirstStart();
    // Fills the pages with sample content by hand, without any run, so that every page has
    // something to show in its picture.
    control<QPlainTextEdit>("UpdateInfoMemo")->setPlainText(QStringLiteral("Faster reports.\nNew drives."));
    control<QPlainTextEdit>("LicenseMemo")->setPlainText(QStringLiteral("Terms of use.\n").repeated(30));
    auto* list = control<QListWidget>("checklist");
    for (const char* name : {"DRELM", "DRELM.dat", "docs/TM.Vrt.04.pdf"}) {
        auto* item = new QListWidgetItem(QString::fromLatin1(name), list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    control<QLabel>("lblFileName")->setText(QStringLiteral("Downloading DRELM.dat"));
    control<QLabel>("lblFileCount")->setText(QStringLiteral("3"));
    control<QProgressBar>("ProgressSingleFile")->setValue(40);
    auto* pages = control<QStackedWidget>("cxUpdatePageControl");
    wizard->setWindowTitle(QStringLiteral("Check for Update"));
    wizard->show();
    // One picture for each page of the stacked widget, each named by its index in the output
    // folder.
    for (int i = 0; i < pages->count(); ++i) {
        pages->setCurrentIndex(i);
        const QString file = QStringLiteral(DRELM_TEST_OUTPUT_DIR "/update-page-%1.png").arg(i);
        EXPECT_TRUE(wizard->grab().save(file)) << file.toStdString();
    }
    wizard->hide();
}

TEST_F(UpdateWizardTest, AnOlderControlFileIsNoUpdateOnceANewerOneWasAppliedAndLeftOutFilesComeAgain) {
    // Version 1.3 is applied with notes.txt left out, so notes.txt keeps its 1.1 text and the
    // folder records 1.3 as applied.
    install(QStringLiteral("DRELM.dat"), "data 1.1");
    install(QStringLiteral("notes.txt"), "notes 1.1");
    offer(QStringLiteral("1.3"), {{QStringLiteral("DRELM.dat"), "data 1.3"}, {QStringLiteral("notes.txt"), "notes 1.3"}});
    initializeAfterFirstStart();
    updateThroughRestart([this] { untick(1); });
    ASSERT_EQ(readFile(program.path(QStringLiteral("DRELM.dat"))), QByteArray("data 1.3"));

    // A copy of the signed 1.2 control file, still valid, would put the old drive data back.
    offer(QStringLiteral("1.2"), {{QStringLiteral("DRELM.dat"), "data 1.2"}});
    EXPECT_FALSE(wizard->CheckForUpdate(false));
    EXPECT_EQ(messages.texts(), std::vector<QString>());

    offer(QStringLiteral("1.3"), {{QStringLiteral("DRELM.dat"), "data 1.3"}, {QStringLiteral("notes.txt"), "notes 1.3"}});
    EXPECT_TRUE(wizard->CheckForUpdate(false));
    // The same 1.3 control file now offers only the file that was left out.
    EXPECT_EQ(wizard->Client().FilesToUpdate(), QStringList{QStringLiteral("notes.txt")});

    offer(QStringLiteral("1.4"), {{QStringLiteral("DRELM.dat"), "data 1.4"}, {QStringLiteral("notes.txt"), "notes 1.3"}});
    EXPECT_TRUE(wizard->CheckForUpdate(false));
    // In 1.4 DRELM.dat changes and notes.txt still differs from the installed 1.1 text, so both
    // are offered.
    EXPECT_EQ(wizard->Client().FilesToUpdate(), (QStringList{QStringLiteral("DRELM.dat"), QStringLiteral("notes.txt")}));
}

TEST_F(UpdateWizardTest, FilesLeftOutOfAnOlderVersionAreNotOfferedToANewerProgram) {
    install(QStringLiteral("drelm-standin"), "program 1.1", 0755);
    install(QStringLiteral("DRELM.dat"), "data 1.1");
    offer(QStringLiteral("1.2"), {{QStringLiteral("drelm-standin"), "program 1.2", true},
                                  {QStringLiteral("DRELM.dat"), "data 1.2"}});
    initializeAfterFirstStart();
    // Row 0 is drelm-standin, so the program is left out of 1.2 and only DRELM.dat is replaced.
    updateThroughRestart([this] { untick(0); });
    ASSERT_EQ(ReadInstallationState(program.path()).LeftOut, QStringList{QStringLiteral("drelm-standin")});

    // 1.3 came otherwise (a new package), and the server serves the signed 1.2 control file again.
    install(QStringLiteral("drelm-standin"), "program 1.3", 0755);
    install(QStringLiteral("DRELM.dat"), "data 1.3");
    // A fresh wizard at version 1.3, as the program from the new package would start.
    wizard = makeWizard();
    wizard->Client().CurrentVersion = QStringLiteral("1.3");
    initializeAfterFirstStart();

    // The 1.2 control file is older than the program now installed, so even the program file left
    // out of it must not come back.
    EXPECT_FALSE(wizard->CheckForUpdate(false));
    EXPECT_EQ(wizard->Client().FilesToUpdate(), QStringList());
    EXPECT_EQ(messages.texts(), std::vector<QString>());
}

TEST_F(UpdateWizardTest, FilesLeftOutComeAgainWhenTheProgramItselfCameWithTheUpdate) {
    offerUpdateOfThreeFiles();
    initializeAfterFirstStart();
    // Row 2 is notes.txt; drelm-standin is replaced, so the next wizard runs as the program at
    // 1.2.0.0.
    updateThroughRestart([this] { untick(2); });
    ASSERT_EQ(readFile(program.path(QStringLiteral("drelm-standin"))), readFile(QStringLiteral(DRELM_STANDIN)));
    ASSERT_EQ(readFile(program.path(QStringLiteral("notes.txt"))), QByteArray("old notes"));

    // The restarted program is of the new version; the same control file offers the file left out, alone.
    wizard = makeWizard();
    wizard->Client().CurrentVersion = QStringLiteral("1.2.0.0");
    initializeAfterFirstStart();
    EXPECT_TRUE(wizard->CheckForUpdate(false));
    EXPECT_EQ(wizard->Client().FilesToUpdate(), QStringList{QStringLiteral("notes.txt")});
    QStringList listed;
    updateThroughRestart([&] {
        for (int i = 0; i < control<QListWidget>("checklist")->count(); ++i)
            listed.append(control<QListWidget>("checklist")->item(i)->text());
    });
    EXPECT_EQ(listed, QStringList{QStringLiteral("notes.txt")});
    EXPECT_EQ(readFile(program.path(QStringLiteral("notes.txt"))), QByteArray("new notes"));
    EXPECT_EQ(messages.texts(), std::vector<QString>());

    // Nothing is left out now: the same control file offers nothing more.
    EXPECT_FALSE(wizard->CheckForUpdate(false));
    EXPECT_TRUE(ReadInstallationState(program.path()).LeftOut.isEmpty());
}

TEST_F(UpdateWizardTest, OneUpdateAtATimePerProgramFolderAndAStartLeavesARunningUpdateAlone) {
    offerUpdateOfThreeFiles();
    initializeAfterFirstStart();
    // A second wizard on the same program folder; it is never shown, and its DoUpdate is called
    // directly.
    std::unique_ptr<TUpdateAvailableDialog> other = makeWizard();
    initialize(*other);
    const QString staged = InstallationStagingFolder(staging.path(), program.path());
    bool downloadsKept = false;
    std::vector<Step> steps = stepsUntil(Page::PageRestart);
    // At the Restart page this run's files are already downloaded. A start-up repair must keep
    // those downloads, and the second update must fail with Update In Progress; Restart Now then
    // still applies every file.
    steps.push_back({Page::PageRestart, [&] {
                         // Another session on the same installation starts, and its user updates too.
                         FinishInterruptedUpdate(program.path(), staging.path());
                         downloadsKept = !QDir(staged).isEmpty();
                         other->Client().DoUpdate();
                         click("RestartBtn");
                     }});

    runWizard([this] { showWizard(); }, steps);

    EXPECT_TRUE(downloadsKept);
    EXPECT_EQ(messages.texts(),
              std::vector<QString>{QStringLiteral("Update aborted : Update In Progress Error #22\r\rAnother copy of the "
                                                  "program is updating this installation. Please retry once it has "
                                                  "finished.")});
    EXPECT_EQ(readFile(program.path(QStringLiteral("DRELM.dat"))), QByteArray("new data"));
    EXPECT_EQ(readFile(program.path(QStringLiteral("notes.txt"))), QByteArray("new notes"));
    EXPECT_EQ(ReadInstallationState(program.path()).AppliedVersion, QStringLiteral("1.2.0.0"));
    EXPECT_EQ(exitRequests, 1);
}

TEST_F(UpdateWizardTest, AnUpdateFinishesASwapThatAKillInterruptedBeforeItStartsItsOwn) {
    const std::vector<OfferedFile> files = installForUpdateOfFourFiles();
    offer(QStringLiteral("1.2.0.0"), files);
    // Another copy of the program is killed while it updates, the program and the help already new. This
    // copy was running before, so no start has repaired the folder since.
    ASSERT_TRUE(test::InterruptedSwap(test::InterruptedSwap::Action::Kill, QStringLiteral("rename:NEWS.txt"),
                                      program.path(), QStringLiteral("1.2.0.0"), downloaded(files))
                    .interrupted());
    ASSERT_EQ(readFile(program.path(QStringLiteral("DRELM.html"))), QByteArray("new help"));
    initializeAfterFirstStart();

    // The run must first finish the interrupted swap and then apply its own, with no message, and
    // a later start's repair must find nothing to change.
    updateThroughRestart([] {});

    EXPECT_EQ(messages.texts(), std::vector<QString>());
    expectAllNew(files, QStringLiteral("1.2.0.0"));
    FinishInterruptedUpdate(program.path(), staging.path());
    expectAllNew(files, QStringLiteral("1.2.0.0"));
}

/// A lock file that this user cannot open, put in place of the lock another update holds.
struct UnusableLockFile {
    // The test instance name, so it may hold only letters, digits and underscores.
    const char* name;
    // Puts the obstacle at the lock file's path after the stopped run's lock file has been
    // removed.
    std::function<void(const QString& lockFile)> make;
    bool asNobody; ///< the folder stays writable: only the lock file is in the way
};

// Runs the one test below once for each kind of unusable lock file listed in
// INSTANTIATE_TEST_SUITE_P.
class UnusableLockFileTest : public UpdateWizardTest, public ::testing::WithParamInterface<UnusableLockFile> {};

std::string lockFileName(const ::testing::TestParamInfo<UnusableLockFile>& lockFile) { return lockFile.param.name; }

TEST_P(UnusableLockFileTest, RefusesTheUpdateAndLeavesTheOneThatHoldsTheLockAlone) {
    const std::vector<OfferedFile> files = installForUpdateOfFourFiles();
    // Writable by everyone, so a run as another user still finds the folder writable and only the
    // lock file is in its way.
    offer(QStringLiteral("1.2.0.0"), files);
    ::chmod(QFile::encodeName(program.path()).constData(), 0777);
    // Another copy of the program stops while it updates, the program new and the help still old.
    test::InterruptedSwap first(test::InterruptedSwap::Action::Stop, QStringLiteral("rename:DRELM.html"),
                                program.path(), QStringLiteral("1.2.0.0"), downloaded(files));
    ASSERT_TRUE(first.interrupted());
    const QString lockFile = program.path(QStringLiteral(".drelm-update-lock"));
    // The stopped run's lock file must exist, and it is removed so that make can put the unusable
    // file in its place.
    ASSERT_TRUE(QFile::remove(lockFile));
    GetParam().make(lockFile);
    initializeAfterFirstStart();
    {
        std::optional<test::FileAccessAsNobody> nobody;
        if (GetParam().asNobody)
            nobody.emplace();
        // The new run must refuse with the lock error at Update Now, before the What's New page.
        runWizard([this] { showWizard(); }, stepsUntil(Page::PageWhatsNew));
        // A start meanwhile cannot tell a swap in progress from one a kill interrupted.
        FinishInterruptedUpdate(program.path(), staging.path());
    }

    EXPECT_EQ(messages.texts(),
              std::vector<QString>{QStringLiteral("Update aborted : Update Lock Error #24\r\rThe file that keeps two "
                                                  "updates of this installation apart cannot be opened or locked:\r") +
                                   lockFile +
                                   QStringLiteral("\r\rPlease ask the person who installed the program to remove it "
                                                  "while no copy of the program is updating.")});
    // The help is still old, so neither the refused run nor the start's repair touched the stopped
    // swap.
    EXPECT_EQ(readFile(program.path(QStringLiteral("DRELM.html"))), QByteArray("old help"));
    // Resuming the stopped copy must then finish every file and record 1.2.0.0.
    EXPECT_TRUE(first.resume());
    expectAllNew(files, QStringLiteral("1.2.0.0"));
}

INSTANTIATE_TEST_SUITE_P(
    LockFiles, UnusableLockFileTest,
    ::testing::Values(UnusableLockFile{"dangling_link",
                                       [](const QString& lockFile) {
                                           // A symbolic link whose target does not exist.
                                           ASSERT_TRUE(QFile::link(QStringLiteral("/nonexistent/lock"), lockFile));
                                       },
                                       false},
                      // No one but root may open it: for root the test runs as "nobody", as another user would.
                      UnusableLockFile{"another_users_file",
                                       [](const QString& lockFile) {
                                           // A file with mode 0 that only root could open; with
                                           // asNobody the access runs as another user, so it fails
                                           // for root as well.
                                           ASSERT_TRUE(QFile(lockFile).open(QIODevice::WriteOnly));
                                           ::chmod(QFile::encodeName(lockFile).constData(), 0);
                                       },
                                       true}),
    lockFileName);

TEST_F(UpdateWizardTest, ADownloadThatStaysSlowerThanTheFloorRateEndsWhateverItsSizeAndSaysSo) {
    // The floor is 4 KiB a second over the rate window, which is cut to 600 ms. 64 bytes every 20
    // ms is 3.2 kB/s, under the floor, so the run ends; 512 bytes every 20 ms is 25.6 kB/s, so
    // 25600 bytes arrive in 1 s and the run reaches the Restart page, where the test cancels it.
    const QString tooSlow = QStringLiteral("Update aborted : Slow Download Error #25\r\rThe update server sent the "
                                           "files slower than 4 KiB a second for 0.6 seconds. Please retry at a later "
                                           "time, or over a faster connection.");
    struct Case {
        const char* name;
        qsizetype size;
        int pieceBytes; ///< one piece every 20 ms, which never runs into the receive time-out
        bool ended;
    };
    // clang-format off
    const Case cases[] = {
        {"3.2 kB/s, done in 1.25 s", 4000,  64,  true},
        {"25.6 kB/s, done in 1 s",   25600, 512, false},
    };
    // clang-format on
    install(QStringLiteral("DRELM.dat"), "old data");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        wizard = makeWizard();
        wizard->Client().DownloadRateWindowMs = 600;
        const QByteArray bytes(c.size, 'x');
        offer(QStringLiteral("1.2.0.0"), {{QStringLiteral("DRELM.dat"), bytes}});
        server.SetAnswer(serverPath(QStringLiteral("DRELM.dat")), {200, bytes, c.pieceBytes, 20});
        initializeAfterFirstStart();
        std::vector<Step> steps = stepsUntil(Page::PageDownload);
        if (!c.ended)
            steps.push_back({Page::PageRestart, [this] { click("CancelTab7Btn"); }});

        runWizard([this] { showWizard(); }, steps);

        EXPECT_EQ(messages.texts(), c.ended ? std::vector<QString>{tooSlow} : std::vector<QString>());
        // In both cases the installed file stays old: one run ends with the error, and the other
        // is cancelled before Restart Now.
        EXPECT_EQ(readFile(program.path(QStringLiteral("DRELM.dat"))), QByteArray("old data"));
    }
}

TEST_F(UpdateWizardTest, AHugeWhatsNewTextShowsInPartsTheMemoLaysOutQuickly) {
    install(QStringLiteral("DRELM.dat"), "old data");
    // One line of a million characters with no line end in it.
    const QByteArray oneLine(1000000, 'w');
    offer(QStringLiteral("1.2.0.0"), {{QStringLiteral("DRELM.dat"), "new data"}}, oneLine, "Use it well.");
    initializeAfterFirstStart();
    QString shown;
    std::vector<Step> steps = stepsUntil(Page::PageWhatsNew);
    steps.push_back({Page::PageWhatsNew, [&] {
                         shown = control<QPlainTextEdit>("UpdateInfoMemo")->toPlainText();
                         click("CancelBtn2");
                     }});

    runWizard([this] { showWizard(); }, steps);

    // No shown line may be longer than 1000 characters, so the memo must have broken the single
    // long line up.
    const QStringList lines = shown.split(u'\n');
    EXPECT_LE(std::max_element(lines.begin(), lines.end(),
                               [](const QString& a, const QString& b) { return a.size() < b.size(); })
                  ->size(),
              1000);
    // Counts the w characters before the note's opening bracket: 100000 are shown, and the note
    // counts the other 900000.
    EXPECT_EQ(shown.left(shown.indexOf(u'[')).count(u'w'), 100000);
    EXPECT_TRUE(shown.endsWith(QStringLiteral("[900000 more characters are not shown here.]")));
}

TEST_F(UpdateWizardTest, TheStartUpCheckRunsInTheBackgroundAndASilentServerHoldsUpNothing) {
    const QByteArray controlFile = SignControlFile(controlText(QStringLiteral("1.2"), {{QStringLiteral("DRELM.dat"), "new"}}),
                                               publisher().PrivateKeyPem);
    reg.WriteString(shell::options::UpdateNotification, QStringLiteral("1"));
    // The control file comes in 64-byte pieces every 20 ms, so the check is still running when
    // CheckForUpdateAuto returns.
    server.SetAnswer(QLatin1String(ControlFilePath), {200, controlFile, 64, 20});
    initializeAfterFirstStart();
    bool found = false;

    wizard->CheckForUpdateAuto([&] { found = true; });

    // No request has reached the server when the call returns, so the check runs after the call.
    EXPECT_TRUE(server.Requests().isEmpty()) << "the check returned before the server was asked";
    EXPECT_TRUE(QTest::qWaitFor([&] { return found; }, 10000));

    // A server that never answers: the wizard opens at once, and a program that ends waits for nothing.
    server.SetAnswer(QLatin1String(ControlFilePath), {200, controlFile, 0, 0, true});
    wizard = makeWizard();
    initializeAfterFirstStart();
    found = false;
    wizard->CheckForUpdateAuto([&] { found = true; });
    // Waits until the second check has asked the server, so the wizard is shown while that check
    // still hangs.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.Requests().size() == 2; }, 10000));
    runWizard([this] { showWizard(); }, {{Page::PageCheckNow, [this] { click("DoNotCheckBtn"); }}});
    wizard->CheckForUpdateAuto([&] { found = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.Requests().size() == 3; }, 10000));
    // Destroying the wizard while checks still hang must return without waiting for them and
    // without calling found.
    wizard.reset();
    EXPECT_FALSE(found);
    EXPECT_EQ(messages.texts(), std::vector<QString>());
}

TEST_F(UpdateWizardTest, AControlFileThatTricklesInEndsAtTheCheckDeadline) {
    const QByteArray controlFile = SignControlFile(controlText(QStringLiteral("1.2"), {}), publisher().PrivateKeyPem);
    // A byte every 20 ms never runs into the receive time-out.
    server.SetAnswer(QLatin1String(ControlFilePath), {200, controlFile, 1, 20});
    wizard->Client().CheckDeadlineMs = 300;
    initializeAfterFirstStart();

    runWizard([this] { showWizard(); }, {{Page::PageCheckNow, [this] { click("CheckforUpdateBtn"); }}});

    EXPECT_EQ(messages.texts(), std::vector<QString>{abortedText("Post connection Failure Error #16")});
}

TEST_F(UpdateWizardTest, OneCheckAtATimeAndCancelStopsItSoThatTheWizardOpensAgainAtOnce) {
    const QByteArray controlFile = SignControlFile(controlText(QStringLiteral("1.2"), {}), publisher().PrivateKeyPem);
    // A control file that never completes, so the check is still running during the second step.
    server.SetAnswer(QLatin1String(ControlFilePath), {200, controlFile, 0, 0, true});
    initializeAfterFirstStart();
    bool checkEnabledDuringTheCheck = true;

    runWizard([this] { showWizard(); },
              {{Page::PageCheckNow, [this] { click("CheckforUpdateBtn"); }},
               {Page::PageCheckNow, [&] {
                    // A disabled button ignores the mouse click, so no second request may start
                    // while the first check is running.
                    checkEnabledDuringTheCheck = control<QPushButton>("CheckforUpdateBtn")->isEnabled();
                    QTest::mouseClick(control<QPushButton>("CheckforUpdateBtn"), Qt::LeftButton);
                    // Do not check stops the running check and closes the wizard; the second
                    // runWizard must then open it at once.
                    click("DoNotCheckBtn");
                }, [this] { return !server.Requests().isEmpty(); }}});
    runWizard([this] { showWizard(); }, {{Page::PageCheckNow, [this] { click("DoNotCheckBtn"); }}});

    EXPECT_FALSE(checkEnabledDuringTheCheck);
    // One request in all: neither the extra click nor reopening the wizard asked the server again.
    EXPECT_EQ(server.Requests().size(), 1);
    EXPECT_EQ(messages.texts(), std::vector<QString>());
    EXPECT_TRUE(control<QPushButton>("CheckforUpdateBtn")->isEnabled());
}

TEST_F(UpdateWizardTest, AProgramThatQuitsDuringACheckTakesNoPartOfTheReplyForAnAnswer) {
    const QByteArray controlFile = SignControlFile(controlText(QStringLiteral("1.2"), {}), publisher().PrivateKeyPem);
    // The reply never completes, so the check can only end when the event loop is told to exit.
    server.SetAnswer(QLatin1String(ControlFilePath), {200, controlFile, 0, 0, true});
    initializeAfterFirstStart();
    bool found = true;
    // The check is started from the event loop, so that it runs inside the exec below.
    QTimer::singleShot(0, [&] { found = wizard->CheckForUpdate(false); });
    QTimer quit;
    QObject::connect(&quit, &QTimer::timeout, [&] {
        if (server.Requests().isEmpty())
            return;
        quit.stop();
        // Asks the loop to exit 100 ms after the server has seen the request; the check must then
        // return not found and report nothing.
        QTimer::singleShot(100, [] { QCoreApplication::exit(0); });
    });
    quit.start(10);

    QCoreApplication::exec();

    EXPECT_FALSE(found);
    EXPECT_EQ(messages.texts(), std::vector<QString>());
}

TEST_F(UpdateWizardTest, TheNextStartRemovesTheDownloadsOfARunThatWasKilled) {
    const QString folder = InstallationStagingFolder(staging.path(), program.path());
    // Mimics a killed run's download folder inside the per-installation staging folder, with one
    // download named by its index.
    const QString left = folder + QStringLiteral("/drelm-update-abc123/0");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(left).absolutePath()));
    // write takes a path relative to the staging folder and returns the path written, which is
    // empty on failure.
    ASSERT_FALSE(staging.write(QDir(staging.path()).relativeFilePath(left), QByteArray(1000, 'x')).isEmpty());

    FinishInterruptedUpdate(program.path(), staging.path());

    // The whole per-installation folder must be gone, not just the killed run's folder inside it.
    EXPECT_FALSE(QFileInfo::exists(folder));
}

} // namespace
} // namespace drelm::update
