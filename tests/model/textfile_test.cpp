#include "model/textfile.h"
#include "testfiles.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <QDir>
#include <QStringList>
#include <sys/stat.h>
#include <unistd.h>

namespace drelm::model {
namespace {

using Status = TextFileReader::Status;

QStringList readAllLines(const QString& fileName, TextFileReader::EndOfFileMark mark) {
    TextFileReader reader(mark);
    EXPECT_EQ(reader.open(fileName), 0);
    QStringList lines;
    QString line;
    while (reader.readLine(line) == Status::Line)
        lines.append(line);
    EXPECT_EQ(reader.close(), 0);
    return lines;
}

struct LinesCase {
    const char* name;
    QByteArray bytes;
    bool ctrlZEnds;
    QStringList lines;
};

class TextFileReaderTest : public ::testing::TestWithParam<LinesCase> {};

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
    LinesCase{"LoneCrStays",      "a\rb\n",                  false, {"a\rb"}},
    LinesCase{"BlanksStay",       "  a \r\n",                false, {"  a "}},
    LinesCase{"CtrlZEndsFile",    "a\r\nb\x1a" "c\r\nd\r\n", true,  {"a", "b"}},
    LinesCase{"CtrlZAtLineStart", "a\r\n\x1a" "b\r\n",       true,  {"a"}},
    LinesCase{"CtrlZIsTextElse",  "a\x1a" "b\n",             false, {"a\x1a" "b"}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });
// clang-format on

TEST(TextFileReader, ReadsEveryByteAsOneLatin1Character) {
    const test::TestFolder folder;
    const QString file = folder.write(QStringLiteral("latin1.txt"), QByteArray("M\xfcller \xb0"
                                                                               "C\xff\r\n"));
    EXPECT_EQ(readAllLines(file, TextFileReader::EndOfFileMark::None),
              QStringList{QStringLiteral(u"M\u00fcller \u00b0C\u00ff")});
}

TEST(TextFileReader, CutsOverlongLinesAndGoesOnWithTheNext) {
    const test::TestFolder folder;
    const QByteArray longLine(3 * TextFileReader::MaxLineLength, 'x');
    const QString file = folder.write(QStringLiteral("long.txt"), longLine + "\r\nnext\r\n");
    const QStringList lines = readAllLines(file, TextFileReader::EndOfFileMark::None);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QString(TextFileReader::MaxLineLength, u'x'));
    EXPECT_EQ(lines[1], QStringLiteral("next"));
}

TEST(TextFileReader, ReportsOpenAndReadErrorsAsErrno) {
    const test::TestFolder folder;
    TextFileReader reader;
    EXPECT_EQ(reader.open(folder.path(QStringLiteral("missing.txt"))), ENOENT);
    // A folder opens, but reading it fails.
    ASSERT_EQ(reader.open(folder.path()), 0);
    QString line;
    EXPECT_EQ(reader.readLine(line), Status::Error);
    EXPECT_EQ(reader.error(), EISDIR);
}

class WriteFileAtomicallyTest : public ::testing::Test {
protected:
    test::TestFolder folder;
    const QString target = folder.path(QStringLiteral("project.DRELMProj"));

    QStringList folderEntries() const {
        return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }
};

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
    EXPECT_EQ(WriteFileAtomically(notAFolder + QStringLiteral("/project.DRELMProj"), "content"), ENOTDIR);
    EXPECT_EQ(WriteFileAtomically(folder.path(QStringLiteral("missing/project.DRELMProj")), "content"),
              ENOENT);
}

TEST_F(WriteFileAtomicallyTest, AWriteProtectedFileIsNotReplaced) {
    folder.write(QStringLiteral("project.DRELMProj"), "old");
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0444), 0);
    // The folder itself takes new files from anyone.
    ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0777), 0);

    int error = 0;
    {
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

    int error = 0;
    {
        const test::FileAccessAsNobody nobody;
        error = WriteFileAtomically(target, "new");
    }

    ::chmod(QFile::encodeName(folder.path()).constData(), 0755);
    EXPECT_EQ(error, EACCES);
    EXPECT_EQ(test::TestFolder::read(target), QByteArray("old"));
}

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
