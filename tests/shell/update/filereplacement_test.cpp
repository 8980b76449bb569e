#include "interruptedswap.h"
#include "model/testfiles.h"
#include "qstringprinter.h"
#include "shell/update/filereplacement.h"
#include "shell/update/updateclient.h"

#include <gtest/gtest.h>
#include <QCryptographicHash>
#include <QDir>
#include <sys/stat.h>

namespace drelm::update {
namespace {

QByteArray sha(const QByteArray& bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256); }

void setMode(const QString& path, mode_t mode) { ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0); }

mode_t modeOf(const QString& path) {
    struct stat status {};
    ::stat(QFile::encodeName(path).constData(), &status);
    return status.st_mode & 07777;
}

/// A program folder and a download folder that the user "nobody" may read, so that tests may run the
/// replacement as nobody when they run as root.
class ReplaceProgramFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        setMode(program.path(), 0755);
        setMode(downloads.path(), 0755);
    }

    QString install(const QString& path, const QByteArray& bytes, mode_t mode = 0644) const {
        return program.write(path, bytes, mode);
    }

    StagedFile stage(const QString& path, const QByteArray& bytes, bool executable = false) {
        const QString copy = downloads.write(QString::number(staged++), bytes);
        ::chmod(QFile::encodeName(copy).constData(), 0644);
        return {path, copy, sha(bytes), executable};
    }

    QByteArray contents(const QString& path) const { return test::TestFolder::read(program.path(path)); }

    QStringList leftovers() const { return test::LeftOverUpdateFiles(program.path()); }

    test::TestFolder program;
    test::TestFolder downloads;
    int staged = 0;
};

TEST_F(ReplaceProgramFilesTest, ReplacesEveryFileWithTheModeItsExecuteMarkCallsForAndAddsNewOnes) {
    install(QStringLiteral("DRELM"), "old program", 0750);
    install(QStringLiteral("data/A.DRELM"), "old data", 0664);
    install(QStringLiteral("data/was-a-script"), "old script", 0755);

    const ReplaceFailure failed = ReplaceProgramFiles(program.path(), {stage(QStringLiteral("DRELM"), "new program", true),
                                                                       stage(QStringLiteral("data/A.DRELM"), "new data"),
                                                                       stage(QStringLiteral("data/was-a-script"), "text"),
                                                                       stage(QStringLiteral("docs/new.pdf"), "pdf"),
                                                                       stage(QStringLiteral("bin/helper"), "tool", true)});

    EXPECT_FALSE(failed.failed()) << failed.Text.toStdString();
    EXPECT_EQ(contents(QStringLiteral("DRELM")), QByteArray("new program"));
    EXPECT_EQ(contents(QStringLiteral("data/A.DRELM")), QByteArray("new data"));
    EXPECT_EQ(contents(QStringLiteral("docs/new.pdf")), QByteArray("pdf"));
    struct Mode {
        const char* path;
        mode_t mode;
    };
    for (const Mode& expected : {Mode{"DRELM", 0750}, Mode{"data/A.DRELM", 0664}, Mode{"data/was-a-script", 0644},
                                 Mode{"docs/new.pdf", 0644}, Mode{"bin/helper", 0755}})
        EXPECT_EQ(modeOf(program.path(QString::fromLatin1(expected.path))), expected.mode) << expected.path;
    EXPECT_EQ(leftovers(), QStringList());
}

TEST_F(ReplaceProgramFilesTest, AFolderThatCannotTakeTheNewFileKeepsEveryOldFile) {
    install(QStringLiteral("DRELM"), "old program", 0755);
    install(QStringLiteral("lib/part"), "old part");
    setMode(program.path(), 0777);
    setMode(program.path(QStringLiteral("lib")), 0555);

    const std::vector<StagedFile> files{stage(QStringLiteral("DRELM"), "new program"),
                                        stage(QStringLiteral("lib/part"), "new part")};
    ReplaceFailure failed;
    {
        const test::FileAccessAsNobody nobody;
        failed = ReplaceProgramFiles(program.path(), files);
    }
    setMode(program.path(QStringLiteral("lib")), 0755);

    EXPECT_TRUE(failed.failed());
    EXPECT_EQ(failed.Trouble, FileTrouble::NotWritable);
    EXPECT_EQ(contents(QStringLiteral("DRELM")), QByteArray("old program"));
    EXPECT_EQ(contents(QStringLiteral("lib/part")), QByteArray("old part"));
    EXPECT_EQ(leftovers(), QStringList());
}

TEST_F(ReplaceProgramFilesTest, AFailedSwapPutsBackTheFilesAlreadySwapped) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root: a sticky folder stops only another user's renames";
    install(QStringLiteral("open/first"), "old first");
    install(QStringLiteral("second"), "old second");
    setMode(program.path(QStringLiteral("open")), 0777);
    // Anyone may add files here, but only the owner may move root's "second" aside.
    setMode(program.path(), 01777);

    const std::vector<StagedFile> files{stage(QStringLiteral("open/first"), "new first"),
                                        stage(QStringLiteral("second"), "new second")};
    ReplaceFailure failed;
    {
        const test::FileAccessAsNobody nobody;
        failed = ReplaceProgramFiles(program.path(), files);
    }

    EXPECT_TRUE(failed.failed());
    EXPECT_EQ(contents(QStringLiteral("open/first")), QByteArray("old first"));
    EXPECT_EQ(contents(QStringLiteral("second")), QByteArray("old second"));
    EXPECT_EQ(leftovers(), QStringList());
}

TEST_F(ReplaceProgramFilesTest, RefusesADownloadChangedSinceItsCheckAndAFolderInPlaceOfAFile) {
    install(QStringLiteral("DRELM"), "old program");
    QDir().mkpath(program.path(QStringLiteral("folder/inside")));
    StagedFile changed = stage(QStringLiteral("DRELM"), "new program");
    changed.Sha256 = sha("what the control file promised");

    EXPECT_TRUE(ReplaceProgramFiles(program.path(), {changed}).failed());
    EXPECT_TRUE(ReplaceProgramFiles(program.path(), {stage(QStringLiteral("DRELM"), "new program"),
                                                     stage(QStringLiteral("folder"), "file")})
                    .failed());
    EXPECT_EQ(contents(QStringLiteral("DRELM")), QByteArray("old program"));
    EXPECT_TRUE(QFileInfo(program.path(QStringLiteral("folder/inside"))).isDir());
    EXPECT_EQ(leftovers(), QStringList());
}

TEST_F(ReplaceProgramFilesTest, ALinkedFolderInsideTheProgramFolderCannotTakeAFileOutside) {
    const test::TestFolder elsewhere;
    install(QStringLiteral("real/kept.txt"), "kept");
    ASSERT_TRUE(QFile::link(elsewhere.path(), program.path(QStringLiteral("plugins"))));
    ASSERT_TRUE(QFile::link(program.path(QStringLiteral("real")), program.path(QStringLiteral("inner"))));

    for (const char* path : {"plugins/evil.txt", "inner/kept.txt", "plugins"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(PathInsideFolder(program.path(), QString::fromLatin1(path)), QString());
        EXPECT_TRUE(ReplaceProgramFiles(program.path(), {stage(QString::fromLatin1(path), "evil")}).failed());
    }

    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
    EXPECT_EQ(contents(QStringLiteral("real/kept.txt")), QByteArray("kept"));
    EXPECT_EQ(PathInsideFolder(program.path(), QStringLiteral("real/new/file")),
              program.path(QStringLiteral("real/new/file")));
    EXPECT_EQ(PathInsideFolder(program.path(), QStringLiteral("real/kept.txt/below")), QString());
}

/// Runs an update's file work in a child process that is killed before the given rename, link or removal;
/// true when it was killed.
bool swapKilledAt(int step, const QString& folder, const std::vector<StagedFile>& files) {
    return test::InterruptedSwap(test::InterruptedSwap::Action::Kill, QString::number(step), folder,
                                 QStringLiteral("1.3"), files)
        .interrupted();
}

TEST_F(ReplaceProgramFilesTest, AKillAtAnyRenameLinkOrRemovalLeavesEveryNameInPlaceAndTheNextStartMakesItAllOldOrAllNew) {
    const std::vector<StagedFile> files{stage(QStringLiteral("DRELM"), "new program", true),
                                        stage(QStringLiteral("data/A.DRELM"), "new data"),
                                        stage(QStringLiteral("docs/new.pdf"), "new pdf")};
    struct Expected {
        const char* path;
        QByteArray old;
        QByteArray fresh;
        mode_t mode;
    };
    const Expected expected[] = {{"DRELM", "old program", "new program", 0755},
                                 {"data/A.DRELM", "old data", "new data", 0644},
                                 {"docs/new.pdf", {}, "new pdf", 0644}};
    int undone = 0;
    int completed = 0;
    for (int step = 0; step < 100; ++step) {
        SCOPED_TRACE(step);
        const test::TestFolder folder;
        setMode(folder.path(), 0755);
        folder.write(QStringLiteral("DRELM"), "old program", 0755);
        folder.write(QStringLiteral("data/A.DRELM"), "old data", 0644);
        ASSERT_FALSE(ReplaceProgramFiles(folder.path(), {}, {QStringLiteral("1.2"), {}}).failed());
        const auto read = [&](const char* path) { return test::TestFolder::read(folder.path(QString::fromLatin1(path))); };
        const auto state = [&] { return ReadInstallationState(folder.path()).AppliedVersion; };

        const bool killed = swapKilledAt(step, folder.path(), files);

        // Killed anywhere, the program and every other file that was there are still there, old or new.
        for (const Expected& file : expected) {
            if (!file.old.isEmpty()) {
                EXPECT_TRUE(read(file.path) == file.old || read(file.path) == file.fresh) << file.path;
            }
        }
        EXPECT_TRUE(state() == QStringLiteral("1.2") || state() == QStringLiteral("1.3"));

        FinishInterruptedUpdate(folder.path(), downloads.path());

        bool allNew = state() == QStringLiteral("1.3");
        bool allOld = state() == QStringLiteral("1.2") && !QFileInfo::exists(folder.path(QStringLiteral("docs")));
        for (const Expected& file : expected) {
            allNew = allNew && read(file.path) == file.fresh;
            allOld = allOld && read(file.path) == file.old;
            if (QFileInfo::exists(folder.path(QString::fromLatin1(file.path)))) {
                EXPECT_EQ(modeOf(folder.path(QString::fromLatin1(file.path))), file.mode) << file.path;
            }
        }
        EXPECT_TRUE(allNew || allOld);
        EXPECT_EQ(modeOf(folder.path(QStringLiteral(".drelm-update-state"))), 0644u);
        QStringList rest = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
        rest += QDir(folder.path(QStringLiteral("data"))).entryList(QDir::Files | QDir::Hidden);
        rest.removeAll(QStringLiteral(".drelm-update-lock"));
        rest.sort();
        EXPECT_EQ(rest, (QStringList{QStringLiteral(".drelm-update-state"), QStringLiteral("A.DRELM"),
                                     QStringLiteral("DRELM")}));
        undone += allOld ? 1 : 0;
        completed += allNew ? 1 : 0;
        if (!killed)
            break;
    }
    EXPECT_GT(undone, 5);
    EXPECT_GT(completed, 1);
}

TEST_F(ReplaceProgramFilesTest, ARecordThatCannotBeWrittenKeepsEveryOldFile) {
    install(QStringLiteral("DRELM"), "old program", 0755);
    ASSERT_TRUE(QDir().mkpath(program.path(QStringLiteral(".drelm-update-state/in the way"))));

    const ReplaceFailure failed = ReplaceProgramFiles(
        program.path(), {stage(QStringLiteral("DRELM"), "new program", true), stage(QStringLiteral("docs/new.pdf"), "pdf")},
        {QStringLiteral("1.2"), {}});

    EXPECT_TRUE(failed.failed());
    EXPECT_EQ(contents(QStringLiteral("DRELM")), QByteArray("old program"));
    EXPECT_FALSE(QFileInfo::exists(program.path(QStringLiteral("docs"))));
    EXPECT_EQ(leftovers(), QStringList());
}

TEST_F(ReplaceProgramFilesTest, AFailedUpdateRemovesTheFoldersItMade) {
    install(QStringLiteral("DRELM"), "old program", 0755);
    install(QStringLiteral("docs/kept.pdf"), "kept");
    StagedFile changed = stage(QStringLiteral("DRELM"), "new program", true);
    changed.Sha256 = sha("what the control file promised");

    EXPECT_TRUE(ReplaceProgramFiles(program.path(), {stage(QStringLiteral("docs/new/deep/a.pdf"), "a"),
                                                     stage(QStringLiteral("plugins/b.so"), "b"), changed})
                    .failed());

    EXPECT_EQ(QDir(program.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name),
              (QStringList{QStringLiteral("DRELM"), QStringLiteral("docs")}));
    EXPECT_EQ(QDir(program.path(QStringLiteral("docs"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("kept.pdf")});
}

/// A umask that would make every new file and folder writable by everyone, for as long as it lives.
class OpenUmask final {
public:
    OpenUmask() : old_(::umask(0)) {}
    ~OpenUmask() { ::umask(old_); }
    OpenUmask(const OpenUmask&) = delete;
    OpenUmask& operator=(const OpenUmask&) = delete;

private:
    mode_t old_;
};

TEST_F(ReplaceProgramFilesTest, NewFoldersAndTheRecordHaveTheirOwnModesAndPlantedLinksAreNotFollowed) {
    const test::TestFolder elsewhere;
    const QString victim = elsewhere.write(QStringLiteral("victim"), "untouched");
    install(QStringLiteral("DRELM"), "old program", 0755);
    for (const char* planted : {".drelm-update-journal.pending", "DRELM.update-new", ".drelm-update-state.update-new"})
        ASSERT_TRUE(QFile::link(victim, program.path(QString::fromLatin1(planted)))) << planted;

    ReplaceFailure failed;
    {
        const OpenUmask open;
        failed = ReplaceProgramFiles(program.path(), {stage(QStringLiteral("DRELM"), "new program", true),
                                                      stage(QStringLiteral("lib/tools/helper"), "tool", true)},
                                     {QStringLiteral("1.2"), {}});
    }

    EXPECT_FALSE(failed.failed()) << failed.Text.toStdString();
    EXPECT_EQ(test::TestFolder::read(victim), QByteArray("untouched"));
    EXPECT_EQ(contents(QStringLiteral("DRELM")), QByteArray("new program"));
    EXPECT_EQ(modeOf(program.path(QStringLiteral("lib"))), 0755u);
    EXPECT_EQ(modeOf(program.path(QStringLiteral("lib/tools"))), 0755u);
    EXPECT_EQ(modeOf(program.path(QStringLiteral("lib/tools/helper"))), 0755u);
    EXPECT_EQ(modeOf(program.path(QStringLiteral(".drelm-update-state"))), 0644u);
    EXPECT_EQ(leftovers(), QStringList());
}

TEST_F(ReplaceProgramFilesTest, TheCheckBeforeADownloadTellsAFolderThatCannotBeWrittenFromAFullDisk) {
    install(QStringLiteral("DRELM"), "old program", 0755);
    install(QStringLiteral("lib/part"), "old part");
    setMode(program.path(QStringLiteral("lib")), 0555);
    const QStringList paths{QStringLiteral("DRELM"), QStringLiteral("lib/part"), QStringLiteral("new/folder/file")};

    ReplaceFailure readOnly;
    {
        const test::FileAccessAsNobody nobody;
        readOnly = CheckFolderTakesFiles(program.path(), paths, 100);
    }
    setMode(program.path(QStringLiteral("lib")), 0755);
    const ReplaceFailure writable = CheckFolderTakesFiles(program.path(), paths, 100);
    const ReplaceFailure full = CheckFolderTakesFiles(program.path(), paths, qint64{1} << 60);

    EXPECT_EQ(readOnly.Trouble, FileTrouble::NotWritable) << readOnly.Text.toStdString();
    EXPECT_FALSE(writable.failed()) << writable.Text.toStdString();
    EXPECT_EQ(full.Trouble, FileTrouble::DiskFull);
    EXPECT_EQ(QDir(program.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              (QStringList{QStringLiteral("DRELM"), QStringLiteral("lib")}));
    EXPECT_EQ(leftovers(), QStringList());
}

} // namespace
} // namespace drelm::update
