/*
 * Runs the separately built signing tool as a child process and checks its commands against the
 * program's own control-file reader. The test makes a key, checks the printed public key, and
 * checks that a second keygen will not overwrite the key file. It then builds file lines for two
 * files, signs a control file made from them, and reads it back with ReadControlFile using the
 * printed key. Last, it changes the signed text and expects verify to fail, and expects file-lines
 * to refuse a path that climbs out of the folder.
 */
#include "model/testfiles.h"
#include "qstringprinter.h"
#include "shell/update/controlfile.h"

#include <gtest/gtest.h>
#include <QProcess>

namespace drelm::update {
namespace {

// exitCode stays -1 when the tool did not finish or did not exit normally, so every comparison
// with 0 or 1 fails in that case.
struct ToolRun {
    int exitCode = -1;
    QByteArray output;
};

ToolRun signTool(const QStringList& arguments) {
    QProcess tool;
    tool.start(QStringLiteral(DRELM_UPDATE_SIGN), arguments);
    // Waits at most 30 s. A tool that hangs is killed and given 5 s more to end, and the default
    // ToolRun with exit code -1 is returned.
    if (!tool.waitForFinished(30000)) {
        tool.kill();
        tool.waitForFinished(5000);
        return {};
    }
    return {tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1, tool.readAllStandardOutput()};
}

TEST(UpdateSignTool, MakesAKeySignsAControlFileTheProgramAcceptsAndNeverOverwritesAKey) {
    test::TestFolder folder;
    const QString key = folder.path(QStringLiteral("publisher.pem"));
    folder.write(QStringLiteral("DRELM"), "program", 0755);
    folder.write(QStringLiteral("DRIVES.DRELM"), "drives", 0644);

    const ToolRun keygen = signTool({QStringLiteral("keygen"), key});
    ASSERT_EQ(keygen.exitCode, 0);
    // keygen prints the public key in base64 on standard output; trimmed drops the line end before
    // decoding, and public-key must print exactly the same bytes.
    const QByteArray publicKey = QByteArray::fromBase64(keygen.output.trimmed());
    EXPECT_EQ(signTool({QStringLiteral("public-key"), key}).output, keygen.output);
    EXPECT_EQ(signTool({QStringLiteral("keygen"), key}).exitCode, 1);
    // The private key file must be readable by neither group nor others.
    EXPECT_EQ(QFile(key).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);

    const ToolRun lines = signTool(
        {QStringLiteral("file-lines"), folder.path(), QStringLiteral("DRELM"), QStringLiteral("DRIVES.DRELM")});
    ASSERT_EQ(lines.exitCode, 0);
    const QString control =
        folder.write(QStringLiteral("DRELM.INF"), "DRELM-UPDATE 2\nVersion=1.2\nExpires=2099-12-31\n" + lines.output);
    ASSERT_EQ(signTool({QStringLiteral("sign"), key, control}).exitCode, 0);

    const ControlFileResult read = ReadControlFile(test::TestFolder::read(control), publicKey);
    ASSERT_EQ(read.Error, ControlFileError::None) << read.Detail.toStdString();
    ASSERT_EQ(read.File.Files.size(), 2u);
    EXPECT_EQ(read.File.Files[0].Path, QStringLiteral("DRELM"));
    // The file written with mode 0755 comes back executable and the 0644 one does not, so
    // file-lines takes the execute bit from each file's mode.
    EXPECT_TRUE(read.File.Files[0].Executable);
    EXPECT_FALSE(read.File.Files[1].Executable);
    EXPECT_EQ(signTool({QStringLiteral("verify"), QString::fromLatin1(publicKey.toBase64()), control}).exitCode, 0);

    // Changing the version after signing must make verify exit with 1.
    folder.write(QStringLiteral("DRELM.INF"), test::TestFolder::read(control).replace("1.2", "9.9"));
    EXPECT_EQ(signTool({QStringLiteral("verify"), QString::fromLatin1(publicKey.toBase64()), control}).exitCode, 1);
    EXPECT_EQ(signTool({QStringLiteral("file-lines"), folder.path(), QStringLiteral("../etc/passwd")}).exitCode, 1);
}

} // namespace
} // namespace drelm::update
