/*
 * Tests the line reader, the Windows-1252 text conversion, the atomic file replacement and the
 * blank trimming against real files in a temporary folder. Each reader test writes exact bytes
 * with TestFolder, opens them with a size limit, takes lines from readLine until it stops
 * returning Line, and compares the list. Open refusals come back from open as an errno or a
 * fileerror code, while read refusals come back as an Error status with the code in error(). The
 * WriteFileAtomically tests check both the content and the folder listing, so a leftover temporary
 * file fails them. Permission tests run file access as nobody so they hold under root, and the
 * crash test forks so the killed write cannot take the test process with it.
 */
#include "model/textfile.h"
#include "model/units.h"
#include "support/scriptedmessageservice.h"
#include "testfiles.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <QDir>
#include <QStringList>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace drelm::model {
namespace {

using Status = TextFileReader::Status;

// The limit is 1 << 20, that is 1,048,576 bytes. Any status other than Line ends the list, so an
// Error ends it as quietly as EndOfFile; close must still report 0.
QStringList readAllLines(const QString& fileName, TextFileReader::EndOfFileMark mark) {
    TextFileReader reader(mark);
    EXPECT_EQ(reader.open(fileName, 1 << 20), 0);
    QStringList lines;
    QString line;
    while (reader.readLine(line) == Status::Line)
        lines.append(line);
    EXPECT_EQ(reader.close(), 0);
    return lines;
}

// name becomes the test's name through the generator lambda, and ctrlZEnds picks the CtrlZ end
// mark instead of None.
struct LinesCase {
    const char* name;
    QByteArray bytes;
    bool ctrlZEnds;
    QStringList lines;
};

class TextFileReaderTest : public ::testing::TestWithParam<LinesCase> {};

// Each case pins one splitting rule, e.g. CrCrLf: "a\r\r\nb" gives a, "" and b, because the lone
// CR ends "a" and the CR LF then ends an empty line.
TEST_P(TextFileReaderTest, SplitsLines) {
    const test::TestFolder folder;
    const QString file = folder.write(QStringLiteral("lines.txt"), GetParam().bytes);
    const auto mark =
        GetParam().ctrlZEnds ? TextFileReader::EndOfFileMark::CtrlZ : TextFileReader::EndOfFileMark::None;
    EXPECT_EQ(readAllLines(file, mark), GetParam().lines);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, TextFileReaderTest, ::testing::Values(
    LinesCase{"Empty",            "",                        false, {}},
    LinesCase{"CrLf",             "a\r\nb\r\n",              false, {"a", "b"}},
    LinesCase{"Lf",               "a\nb\n",                  false, {"a", "b"}},
    LinesCase{"LastLineOpen",     "a\nb",                    false, {"a", "b"}},
    LinesCase{"EmptyLinesCount",  "\r\n\r\nx",               false, {"", "", "x"}},
    LinesCase{"CrOnly",           "a\rb\r",                  false, {"a", "b"}},
    LinesCase{"CrCrLf",           "a\r\r\nb",                false, {"a", "", "b"}},
    LinesCase{"LastLineEndsInCr", "x\n[DRIVE-END]\r",        false, {"x", "[DRIVE-END]"}},
    LinesCase{"Utf8MarkSkipped",  "\xEF\xBB\xBF" "a\r\nb",   false, {"a", "b"}},
    LinesCase{"Utf8MarkDecodes",  "\xEF\xBB\xBF" "M\xC3\xBCller\n", false, {u"M\u00fcller"_s}},
    LinesCase{"MarkOnlyAtStart",  "a\n\xEF\xBB\xBF" "b",      false, {"a", QString::fromLatin1("\xEF\xBB\xBF" "b")}},
    LinesCase{"BlanksStay",       "  a \r\n",                false, {"  a "}},
    LinesCase{"CtrlZEndsFile",    "a\r\nb\x1a" "c\r\nd\r\n", true,  {"a", "b"}},
    LinesCase{"CtrlZAtLineStart", "a\r\n\x1a" "b\r\n",       true,  {"a"}},
    LinesCase{"CtrlZIsTextElse",  "a\x1a" "b\n",             false, {"a\x1a" "b"}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });
// clang-format on

TEST(TextFileReader, ReadsEveryByteAsOneWindows1252Character) {
    const test::TestFolder folder;
    // 0x80 reads as the euro sign and 0x96 as the en dash, while 0x9D, which has no character of
    // its own in Windows-1252, reads as U+009D.
    const QString file = folder.write(QStringLiteral("cp1252.txt"), QByteArray("M\xfcller \xb0"
                                                                               "C\xff \x80\x96\x9d\r\n"));
    EXPECT_EQ(readAllLines(file, TextFileReader::EndOfFileMark::None),
              QStringList{QStringLiteral(u"M\u00fcller \u00b0C\u00ff \u20ac\u2013\u009d")});
}

// Every byte but NUL (which no text file holds) reads as a character that is written back as that byte.
TEST(Windows1252, EveryByteReadsAndWritesBackUnchanged) {
    // Bytes 1 to 255, 255 in all; NUL is left out.
    QByteArray bytes;
    for (int byte = 1; byte < 256; ++byte)
        bytes += static_cast<char>(byte);
    const QString text = FromWindows1252(bytes);
    // Equal sizes mean each byte became exactly one character.
    ASSERT_EQ(text.size(), bytes.size());
    EXPECT_EQ(ToWindows1252(text), bytes);
    // Byte b sits at index b - 1 because the table starts at byte 1, e.g. 0x80 at index 127.
    EXPECT_EQ(text[0x80 - 1], QChar(0x20AC));
    EXPECT_EQ(text[0x93 - 1], QChar(0x201C));
    EXPECT_EQ(text[0xE9 - 1], QChar(0x00E9));
}

// Each of these texts is refused as a whole: ł has no byte, U+0085 is not what byte 0x85 reads as,
// U+FFFD and U+0100 lie outside the table, and the plug sign is a surrogate pair.
TEST(Windows1252, CharactersWithoutAByteHaveNoSingleByteText) {
    for (const QString& text : {QStringLiteral(u"Zak\u0142ad"), QStringLiteral(u"\u0085 read as a control"),
                                QStringLiteral(u"\ufffd"), QStringLiteral(u"\U0001F50C"), QStringLiteral(u"\u0100")})
        EXPECT_FALSE(ToWindows1252(text).has_value()) << text.toStdString();
}

// The CR is byte 65,536 and the LF byte 65,537, so a reader working in 64 KiB chunks sees them in
// different reads; an extra empty line between them would fail the two expected lines.
TEST(TextFileReader, CrLfSplitAcrossReadsIsOneLineEnd) {
    const test::TestFolder folder;
    const QByteArray first(65535, 'x');
    const QString file = folder.write(QStringLiteral("split.txt"), first + "\r\nnext");
    EXPECT_EQ(readAllLines(file, TextFileReader::EndOfFileMark::None),
              (QStringList{QString::fromLatin1(first), QStringLiteral("next")}));
}

// error 0 means the file must read to its end without a refusal.
struct RefusedCase {
    const char* name;
    QByteArray bytes;
    int error;
};

class TextFileRefusalTest : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(TextFileRefusalTest, FailsWithAClearReason) {
    const test::TestFolder folder;
    const QString file = folder.write(QStringLiteral("odd.txt"), GetParam().bytes);
    TextFileReader reader;
    // Files of more than 64 bytes are too large, except those made to reach a second read.
    int error = reader.open(file, GetParam().bytes.size() > 65536 ? 1 << 20 : 64);
    QString line;
    // A refusal may come from open or only from a later readLine, as NulInALaterChunk shows past
    // byte 65,536, so both are funnelled into one code. A file of exactly 64 bytes passes and one
    // of 65 is TooLarge, so the limit is inclusive.
    while (error == 0) {
        const Status status = reader.readLine(line);
        if (status == Status::EndOfFile)
            break;
        if (status == Status::Error)
            error = reader.error();
    }
    EXPECT_EQ(error, GetParam().error);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, TextFileRefusalTest, ::testing::Values(
    RefusedCase{"Utf16LittleEndian", QByteArray("\xFF\xFE" "a\0\r\0\n\0", 8),     fileerror::Utf16Text},
    RefusedCase{"Utf16BigEndian",    QByteArray("\xFE\xFF\0" "a\0\r\0\n", 8),      fileerror::Utf16Text},
    RefusedCase{"Utf16WithoutMark",  QByteArray("[\0" "D\0" "R\0", 6),           fileerror::Utf16Text},
    RefusedCase{"Utf16OfOneCharacter", QByteArray("a\0", 2),                      fileerror::Utf16Text},
    RefusedCase{"Utf16BigEndianNoMark", QByteArray("\0[\0D\0R", 6),              fileerror::Utf16Text},
    RefusedCase{"NulLaterInTheFile", QByteArray("abc\r\nd\0", 7),                fileerror::BinaryData},
    RefusedCase{"NulsOnBothHalves",  QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16), fileerror::BinaryData},
    RefusedCase{"NulInALaterChunk",  QByteArray(70000, 'a') + QByteArray(1, '\0'), fileerror::BinaryData},
    RefusedCase{"AboveTheSizeLimit", QByteArray(65, 'a'),                           fileerror::TooLarge},
    RefusedCase{"AtTheSizeLimit",    QByteArray(64, 'a'),                           0}),
    [](const auto& testCase) { return std::string(testCase.param.name); });
// clang-format on

TEST(TextFileReader, RefusesWhatIsNoPlainFileWithoutWaiting) {
    // Opening a FIFO for reading blocks until a writer appears, so a reader that opened it before
    // checking its type would hang here instead of returning NotAPlainFile. A folder gets the same
    // code.
    const test::TestFolder folder;
    const QByteArray fifo = QFile::encodeName(folder.path(QStringLiteral("pipe")));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0644), 0);
    TextFileReader reader;
    EXPECT_EQ(reader.open(QFile::decodeName(fifo), 1024), fileerror::NotAPlainFile);
    EXPECT_EQ(reader.open(folder.path(), 1024), fileerror::NotAPlainFile);
}

// The line is three times the maximum. Exactly two lines are expected, so the cut-off rest is
// dropped rather than returned as further lines.
TEST(TextFileReader, CutsOverlongLinesAndGoesOnWithTheNext) {
    const test::TestFolder folder;
    const QByteArray longLine(3 * TextFileReader::MaxLineLength, 'x');
    const QString file = folder.write(QStringLiteral("long.txt"), longLine + "\r\nnext\r\n");
    const QStringList lines = readAllLines(file, TextFileReader::EndOfFileMark::None);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QString(TextFileReader::MaxLineLength, u'x'));
    EXPECT_EQ(lines[1], QStringLiteral("next"));
}

// A missing file gives the plain errno, not a fileerror code.
TEST(TextFileReader, ReportsOpenErrorsAsErrno) {
    const test::TestFolder folder;
    TextFileReader reader;
    EXPECT_EQ(reader.open(folder.path(QStringLiteral("missing.txt")), 1024), ENOENT);
}

// folder is declared before target, and members are initialised in declaration order, so target's
// initialiser can already use folder.
class WriteFileAtomicallyTest : public ::testing::Test {
protected:
    test::TestFolder folder;
    const QString target = folder.path(QStringLiteral("project.DRELMProj"));

    // Hidden files are listed too, so a leftover temporary file whose name starts with a dot still
    // shows up.
    QStringList folderEntries() const {
        return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }
};

// The mask 07777 compares the permission bits together with the setuid, setgid and sticky bits.
// The listing check then finds the one target and no temporary file.
TEST_F(WriteFileAtomicallyTest, ReplacesTheFileAndKeepsItsPermissions) {
    folder.write(QStringLiteral("project.DRELMProj"), "old");
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0640), 0);

    EXPECT_EQ(WriteFileAtomically(target, "new content"), 0);

    EXPECT_EQ(test::TestFolder::read(target), QByteArray("new content"));
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("project.DRELMProj")});
}

// The link must still be a link afterwards, and the new bytes must land in real.DRELMProj;
// replacing the link itself with a file would fail isSymLink.
TEST_F(WriteFileAtomicallyTest, WritesThroughALinkIntoTheFileItNames) {
    folder.write(QStringLiteral("real.DRELMProj"), "old");
    const QString link = folder.path(QStringLiteral("link.DRELMProj"));
    ASSERT_TRUE(QFile::link(folder.path(QStringLiteral("real.DRELMProj")), link));

    EXPECT_EQ(WriteFileAtomically(link, "new"), 0);

    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(test::TestFolder::read(folder.path(QStringLiteral("real.DRELMProj"))), QByteArray("new"));
}

TEST_F(WriteFileAtomicallyTest, AFolderThatIsAFileFailsWithItsErrno) {
    // Stands for a folder that cannot take new files in a way that also holds for root.
    const QString notAFolder = folder.write(QStringLiteral("plain"), "x");
    // A path component is a plain file, so ENOTDIR; in the next call the folder is missing, so
    // ENOENT.
    EXPECT_EQ(WriteFileAtomically(notAFolder + QStringLiteral("/project.DRELMProj"), "content"), ENOTDIR);
    EXPECT_EQ(WriteFileAtomically(folder.path(QStringLiteral("missing/project.DRELMProj")), "content"),
              ENOENT);
}

// With the folder open to everyone, nobody could create and rename a file there, so the expected
// EACCES comes from the target's own 0444 mode. Neither the content nor the listing may change.
TEST_F(WriteFileAtomicallyTest, AWriteProtectedFileIsNotReplaced) {
    folder.write(QStringLiteral("project.DRELMProj"), "old");
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0444), 0);
    // The folder itself takes new files from anyone.
    ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0777), 0);

    int error = 0;
    {
        // The scope ends before the checks, so the destructor gives root its file access back
        // before the read.
        const test::FileAccessAsNobody nobody;
        error = WriteFileAtomically(target, "new");
    }

    EXPECT_EQ(error, EACCES);
    EXPECT_EQ(test::TestFolder::read(target), QByteArray("old"));
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("project.DRELMProj")});
}

TEST_F(WriteFileAtomicallyTest, AReadOnlyFolderKeepsTheOldFile) {
    folder.write(QStringLiteral("project.DRELMProj"), "old");
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0666), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0555), 0);

    // The error is taken out of the block so the nobody access ends first; the folder then gets
    // back 0755 so its files can be read and deleted at cleanup.
    int error = 0;
    {
        const test::FileAccessAsNobody nobody;
        error = WriteFileAtomically(target, "new");
    }

    ::chmod(QFile::encodeName(folder.path()).constData(), 0755);
    EXPECT_EQ(error, EACCES);
    EXPECT_EQ(test::TestFolder::read(target), QByteArray("old"));
}

// Three saves are killed one after another. Each may leave a temporary file, but the limit of two
// entries means later saves do not add to what an earlier one left.
TEST_F(WriteFileAtomicallyTest, SavesKilledMidWriteLeaveNothingThatPilesUp) {
    folder.write(QStringLiteral("project.DRELMProj"), "old");
    const QByteArray large(256 * 1024, 'x');
    for (int kill = 0; kill < 3; ++kill) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Writing beyond the file size limit kills the process mid-write, as a crash or kill would.
            const rlimit noCore{0, 0};
            ::setrlimit(RLIMIT_CORE, &noCore);
            // The soft limit is 4,096 bytes against a 256 KiB write, and the hard limit stays
            // infinite.
            const rlimit small{4096, RLIM_INFINITY};
            ::setrlimit(RLIMIT_FSIZE, &small);
            // The child may inherit SIGXFSZ as ignored, as FileSizeLimit sets it. Then the write
            // would only fail with EFBIG, the child would exit 0, and the signal check would fail.
            std::signal(SIGXFSZ, SIG_DFL);
            WriteFileAtomically(target, large);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
        // Two entries are the target plus at most one leftover.
        EXPECT_LE(folderEntries().size(), 2u) << folderEntries().join(u' ').toStdString();
    }
    EXPECT_EQ(test::TestFolder::read(target), QByteArray("old"));

    // A successful save afterwards must leave only the target, so it also clears the leftover of
    // the killed saves.
    EXPECT_EQ(WriteFileAtomically(target, "new"), 0);
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("project.DRELMProj")});
}

// Each 'a' name is length minus 10 letters plus the 10 of ".DRELMProj", e.g. 245 + 10 = 255 bytes.
// ä takes two UTF-8 bytes, so 122 of them plus the suffix make 254 bytes, and with "x" 255.
TEST_F(WriteFileAtomicallyTest, NamesUpToTheLongestLegalOneSave) {
    // 'a' x n; and names of two-byte characters, whose shortened temporary name must not split one.
    QStringList names;
    for (int length : {248, 250, 254, 255})
        names.append(QString(length - 10, u'a') + QStringLiteral(".DRELMProj"));
    names.append(QString(122, QChar(0xE4)) + QStringLiteral(".DRELMProj")); // 254 bytes
    names.append(QString(122, QChar(0xE4)) + QStringLiteral("x.DRELMProj")); // 255 bytes
    for (const QString& name : names) {
        const QString file = folder.path(name);
        ASSERT_LE(QFile::encodeName(name).size(), 255);
        EXPECT_EQ(WriteFileAtomically(file, "content"), 0) << name.size();
        // The second save replaces an existing file, so both creating and replacing are run at
        // every name length.
        EXPECT_EQ(WriteFileAtomically(file, "content 2"), 0) << name.size();
        EXPECT_EQ(test::TestFolder::read(file), QByteArray("content 2"));
        EXPECT_EQ(folderEntries(), QStringList{name});
        // The file is removed so the next name's listing shows only that name.
        QFile::remove(file);
    }
}

// error is the code that both WriteFileAtomically and CheckIOError are expected to handle for this
// kind of target.
struct SpecialTargetCase {
    const char* name;
    /// Makes the target; false when this system does not allow it (a device node needs root).
    bool (*make)(const QByteArray& target, const QByteArray& folder);
    int error;
};

class WriteFileAtomicallySpecialTest : public WriteFileAtomicallyTest,
                                       public ::testing::WithParamInterface<SpecialTargetCase> {};

// lstat looks at the target itself, not at what a link leads to. The same inode and mode show it
// was neither replaced nor changed.
TEST_P(WriteFileAtomicallySpecialTest, IsRefusedAndLeftAsItWas) {
    const QByteArray path = QFile::encodeName(target);
    if (!GetParam().make(path, QFile::encodeName(folder.path())))
        GTEST_SKIP() << "this system does not allow making " << GetParam().name;
    struct stat before {};
    ASSERT_EQ(::lstat(path.constData(), &before), 0);

    EXPECT_EQ(WriteFileAtomically(target, "new"), GetParam().error);

    struct stat after {};
    ASSERT_EQ(::lstat(path.constData(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    test::ScriptedMessageService messages;
    // The code must produce a message with real text, not the "Unknown error N" fallback.
    EXPECT_TRUE(CheckIOError(messages, GetParam().error));
    EXPECT_FALSE(messages.messages().front().text.isEmpty());
    EXPECT_NE(messages.messages().front().text, QStringLiteral("Unknown error %1").arg(GetParam().error));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, WriteFileAtomicallySpecialTest, ::testing::Values(
    SpecialTargetCase{"Fifo",
        [](const QByteArray& file, const QByteArray&) { return ::mkfifo(file.constData(), 0644) == 0; },
        fileerror::NotAPlainFile},
    SpecialTargetCase{"Device",
        [](const QByteArray& file, const QByteArray&) {
            return ::mknod(file.constData(), S_IFCHR | 0666, ::makedev(1, 3)) == 0; },
        fileerror::NotAPlainFile},
    SpecialTargetCase{"Folder",
        [](const QByteArray& file, const QByteArray&) { return ::mkdir(file.constData(), 0755) == 0; },
        fileerror::NotAPlainFile},
    SpecialTargetCase{"BrokenLink",
        [](const QByteArray& file, const QByteArray& dir) { return ::symlink((dir + "/missing").constData(), file.constData()) == 0; },
        fileerror::LinkLeadsNowhere},
    SpecialTargetCase{"LinkLoop",
        [](const QByteArray& file, const QByteArray&) { return ::symlink(file.constData(), file.constData()) == 0; },
        fileerror::LinkLeadsNowhere},
    SpecialTargetCase{"LinkToAFifo",
        [](const QByteArray& file, const QByteArray& dir) {
            // A link to a FIFO is followed, so it gives NotAPlainFile rather than
            // LinkLeadsNowhere.
            return ::mkfifo((dir + "/pipe").constData(), 0644) == 0 && ::symlink((dir + "/pipe").constData(), file.constData()) == 0; },
        fileerror::NotAPlainFile}),
    [](const auto& testCase) { return std::string(testCase.param.name); });
// clang-format on

TEST_F(WriteFileAtomicallyTest, KeepsTheFilesOwnerAndGroup) {
    // Only root may hand a file to another owner, so the test is skipped for any other user.
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may give a file to another owner";
    folder.write(QStringLiteral("project.DRELMProj"), "old");
    const QByteArray path = QFile::encodeName(target);
    ASSERT_EQ(::chown(path.constData(), 65534, 65534), 0);

    // A replacement file made by root would belong to root, so an owner and group of 65534
    // afterwards show that both carry over to the new file.
    EXPECT_EQ(WriteFileAtomically(target, "new"), 0);

    struct stat status {};
    ASSERT_EQ(::stat(path.constData(), &status), 0);
    EXPECT_EQ(status.st_uid, 65534u);
    EXPECT_EQ(status.st_gid, 65534u);
}

// Only spaces (code 32) are trimmed: the tab survives at both ends, and a text of nothing but
// spaces becomes empty.
TEST(TrimBlanks, RemovesCode32OnlyAtTheirEnd) {
    QString text = QStringLiteral("  \ta b\t  ");
    TrimLeadingBlanks(text);
    EXPECT_EQ(text, QStringLiteral("\ta b\t  "));
    TrimTrailingBlanks(text);
    EXPECT_EQ(text, QStringLiteral("\ta b\t"));
    QString blanks = QStringLiteral("   ");
    TrimTrailingBlanks(blanks);
    EXPECT_TRUE(blanks.isEmpty());
}

} // namespace
} // namespace drelm::model
