#include "model/testfiles.h"
#include "shell/update/filereplacement.h"

#include <gtest/gtest.h>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QProcess>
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

    QStringList leftovers() const {
        QStringList found;
        QDirIterator it(program.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            if (file.contains(QLatin1String(".update-")))
                found.append(file);
        }
        return found;
    }

    test::TestFolder program;
    test::TestFolder downloads;
    int staged = 0;
};

TEST_F(ReplaceProgramFilesTest, ReplacesEveryFileWithTheModeItsExecuteMarkCallsForAndAddsNewOnes) {
    install(QStringLiteral("DRELM"), "old program", 0750);
    install(QStringLiteral("data/A.DRELM"), "old data", 0664);
    install(QStringLiteral("data/was-a-script"), "old script", 0755);

    const QString error = ReplaceProgramFiles(program.path(), {stage(QStringLiteral("DRELM"), "new program", true),
                                                               stage(QStringLiteral("data/A.DRELM"), "new data"),
                                                               stage(QStringLiteral("data/was-a-script"), "text"),
                                                               stage(QStringLiteral("docs/new.pdf"), "pdf"),
                                                               stage(QStringLiteral("bin/helper"), "tool", true)});

    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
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
    QString error;
    {
        const test::FileAccessAsNobody nobody;
        error = ReplaceProgramFiles(program.path(), files);
    }
    setMode(program.path(QStringLiteral("lib")), 0755);

    EXPECT_FALSE(error.isEmpty());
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
    QString error;
    {
        const test::FileAccessAsNobody nobody;
        error = ReplaceProgramFiles(program.path(), files);
    }

    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(contents(QStringLiteral("open/first")), QByteArray("old first"));
    EXPECT_EQ(contents(QStringLiteral("second")), QByteArray("old second"));
    EXPECT_EQ(leftovers(), QStringList());
}

TEST_F(ReplaceProgramFilesTest, RefusesADownloadChangedSinceItsCheckAndAFolderInPlaceOfAFile) {
    install(QStringLiteral("DRELM"), "old program");
    QDir().mkpath(program.path(QStringLiteral("folder/inside")));
    StagedFile changed = stage(QStringLiteral("DRELM"), "new program");
    changed.Sha256 = sha("what the control file promised");

    EXPECT_FALSE(ReplaceProgramFiles(program.path(), {changed}).isEmpty());
    EXPECT_FALSE(ReplaceProgramFiles(program.path(), {stage(QStringLiteral("DRELM"), "new program"),
                                                      stage(QStringLiteral("folder"), "file")})
                     .isEmpty());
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
        EXPECT_FALSE(ReplaceProgramFiles(program.path(), {stage(QString::fromLatin1(path), "evil")}).isEmpty());
    }

    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
    EXPECT_EQ(contents(QStringLiteral("real/kept.txt")), QByteArray("kept"));
    EXPECT_EQ(PathInsideFolder(program.path(), QStringLiteral("real/new/file")),
              program.path(QStringLiteral("real/new/file")));
    EXPECT_EQ(PathInsideFolder(program.path(), QStringLiteral("real/kept.txt/below")), QString());
}

/// Runs the swap in a child process that is killed before the given rename; true when it was killed.
bool swapKilledAt(int rename, const QString& folder, const std::vector<StagedFile>& files) {
    QStringList arguments{QString::number(rename), folder, QStringLiteral("1.3")};
    for (const StagedFile& file : files)
        arguments << file.Path << file.StagedCopy << QString::fromLatin1(file.Sha256.toHex())
                  << QString::fromLatin1(file.Executable ? "x" : "-");
    QProcess child;
    child.start(QStringLiteral(DRELM_KILLED_SWAP), arguments);
    EXPECT_TRUE(child.waitForFinished(30000));
    if (child.exitStatus() == QProcess::NormalExit) {
        EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
    }
    return child.exitStatus() == QProcess::CrashExit;
}

TEST_F(ReplaceProgramFilesTest, AKillAtAnyRenameLeavesEveryOldOrEveryNewFileOnceTheNextStartFinishesIt) {
    const std::vector<StagedFile> files{stage(QStringLiteral("DRELM"), "new program", true),
                                        stage(QStringLiteral("data/A.DRELM"), "new data"),
                                        stage(QStringLiteral("docs/new.pdf"), "new pdf")};
    int undone = 0;
    int completed = 0;
    for (int rename = 0; rename < 50; ++rename) {
        SCOPED_TRACE(rename);
        const test::TestFolder folder;
        folder.write(QStringLiteral("DRELM"), "old program", 0755);
        folder.write(QStringLiteral("data/A.DRELM"), "old data", 0644);

        const bool killed = swapKilledAt(rename, folder.path(), files);
        FinishInterruptedReplacement(folder.path());

        const auto read = [&](const char* path) { return test::TestFolder::read(folder.path(QString::fromLatin1(path))); };
        const bool allNew = read("DRELM") == "new program" && read("data/A.DRELM") == "new data" &&
                            read("docs/new.pdf") == "new pdf" && modeOf(folder.path(QStringLiteral("DRELM"))) == 0755;
        const bool allOld = read("DRELM") == "old program" && read("data/A.DRELM") == "old data" &&
                            !QFileInfo::exists(folder.path(QStringLiteral("docs/new.pdf")));
        EXPECT_TRUE(allNew || allOld);
        EXPECT_EQ(ReadInstallationState(folder.path()).AppliedVersion, allNew ? QStringLiteral("1.3") : QString());
        QStringList rest = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
        rest += QDir(folder.path(QStringLiteral("data"))).entryList(QDir::Files | QDir::Hidden);
        rest.removeAll(QStringLiteral(".drelm-update-state"));
        EXPECT_EQ(rest, (QStringList{QStringLiteral("DRELM"), QStringLiteral("A.DRELM")}));
        undone += allOld ? 1 : 0;
        completed += allNew ? 1 : 0;
        if (!killed)
            break;
    }
    EXPECT_GT(undone, 3);
    EXPECT_GT(completed, 1);
}

} // namespace
} // namespace drelm::update
