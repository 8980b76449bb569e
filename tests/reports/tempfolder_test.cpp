/*
 * Checks where the private temporary folder is made and how it is guarded. The fixture points the
 * runtime and cache folders at fresh temporary folders, makes the runtime one owner-only, and
 * restores both environment values after each test. Tests then loosen the runtime folder's rights,
 * remove its variable, pre-create the target with open rights, or plant a link or a file under its
 * name. Modes are read with lstat, so a link is judged by itself and not by its target.
 */
#include "reports/tempfolder.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>

namespace drelm::reports {
namespace {

// Keeps only the permission, set-id and sticky bits, so an owner-only folder compares equal to
// 0700 whatever its file-type bits.
mode_t ModeOf(const QString& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return info.st_mode & 07777;
}

/// Points the runtime and cache folders at fresh folders and restores them afterwards.
class PrivateTempFolderTest : public ::testing::Test {
protected:
    PrivateTempFolderTest() {
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
        qputenv("XDG_CACHE_HOME", cache.path().toLocal8Bit());
        ::chmod(QFile::encodeName(runtime.path()).constData(), 0700);
    }
    ~PrivateTempFolderTest() override {
        restore("XDG_RUNTIME_DIR", savedRuntime);
        restore("XDG_CACHE_HOME", savedCache);
    }
    static void restore(const char* name, const QByteArray& value) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }

    // Captured before the constructor body overwrites the variables; a null value means the
    // variable was unset, and restore repeats that by unsetting it.
    QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    QByteArray savedCache = qgetenv("XDG_CACHE_HOME");
    QTemporaryDir runtime;
    QTemporaryDir cache;
};

TEST_F(PrivateTempFolderTest, IsCreatedPrivateBelowTheRuntimeFolder) {
    const TempFolderResult folder = PrivateTempFolder();
    ASSERT_TRUE(folder.ok()) << folder.error.toStdString();
    EXPECT_EQ(folder.path, runtime.path() + QStringLiteral("/drelm"));
    EXPECT_EQ(ModeOf(folder.path), 0700u);
    EXPECT_EQ(PrivateTempFolder().path, folder.path) << "a second call finds the same folder";
}

// A runtime folder that others may enter, or none at all, is not used: the cache folder is.
TEST_F(PrivateTempFolderTest, FallsBackToTheCacheFolder) {
    ::chmod(QFile::encodeName(runtime.path()).constData(), 0755);
    // The runtime folder is now open to others, so the cache path, with its extra tmp level, is
    // expected.
    TempFolderResult folder = PrivateTempFolder();
    ASSERT_TRUE(folder.ok()) << folder.error.toStdString();
    EXPECT_EQ(folder.path, cache.path() + QStringLiteral("/drelm/tmp"));
    EXPECT_EQ(ModeOf(folder.path), 0700u);

    // With no runtime variable at all the same cache path results.
    qunsetenv("XDG_RUNTIME_DIR");
    folder = PrivateTempFolder();
    EXPECT_EQ(folder.path, cache.path() + QStringLiteral("/drelm/tmp"));
}

TEST_F(PrivateTempFolderTest, AnExistingFolderLosesOthersRights) {
    const QString path = runtime.path() + QStringLiteral("/drelm");
    // Set again with chmod because mkdir's mode is reduced by the umask.
    ASSERT_EQ(::mkdir(QFile::encodeName(path).constData(), 0777), 0);
    ::chmod(QFile::encodeName(path).constData(), 0777);
    ASSERT_TRUE(PrivateTempFolder().ok());
    EXPECT_EQ(ModeOf(path), 0700u);
}

// A symbolic link (or a file) planted under the folder's name is refused, never followed.
TEST_F(PrivateTempFolderTest, RefusesAPlantedLinkOrFile) {
    QTemporaryDir elsewhere;
    const QString path = runtime.path() + QStringLiteral("/drelm");
    // The link points at a real folder, so following it would succeed; instead the call must fail
    // and give a reason.
    ASSERT_TRUE(QFile::link(elsewhere.path(), path));
    TempFolderResult folder = PrivateTempFolder();
    EXPECT_FALSE(folder.ok());
    EXPECT_FALSE(folder.error.isEmpty());

    // The link is replaced by a plain file of the same name, which is not a folder and is refused
    // too.
    QFile::remove(path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_FALSE(PrivateTempFolder().ok());
}

} // namespace
} // namespace drelm::reports
