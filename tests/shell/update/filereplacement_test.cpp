#include "model/testfiles.h"
#include "shell/update/filereplacement.h"

#include <gtest/gtest.h>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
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

} // namespace
} // namespace drelm::update
