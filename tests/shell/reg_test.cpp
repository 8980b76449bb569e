/*
 * Tests the settings store that keeps option values as texts in an INI file under the user's
 * configuration folder, below a fixed base key. Each test starts and ends with the test settings
 * cleared. The tests check where the file lives, that missing values fall back to each option's
 * default, and that booleans and integers share one integer-literal parser. They also check that
 * texts round-trip unchanged, that a write always moves the file's time stamp forward, and that a
 * read parses the file again exactly when its size or modification time has changed, so writes by
 * another process are seen.
 */
#include "shell/reg.h"
#include "support/tempsettings.h"

#include <gtest/gtest.h>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>

namespace drelm::shell {
namespace {

class RegistryTest : public ::testing::Test {
protected:
    // Cleared both before and after, so no test's values reach another test.
    void SetUp() override { test::ClearTestSettings(); }
    void TearDown() override { test::ClearTestSettings(); }

    /// Stores a text exactly as a hand-edited or foreign file would hold it.
    void storeText(const QString& section, const QString& name, const QString& text) {
        // Goes through the store's own WriteString, which keeps the text as given; the typed reads
        // then apply their own parsing to it.
        reg.WriteString(section, name, text);
    }

    TReg reg;
};

TEST_F(RegistryTest, LivesInTheUsersConfigurationFolder) {
    EXPECT_TRUE(reg.fileName().startsWith(test::TestConfigFolder())) << reg.fileName().toStdString();
    EXPECT_TRUE(reg.fileName().endsWith(QStringLiteral("Tamarel/DRELM.ini")));
}

TEST_F(RegistryTest, ValuesAreTextsUnderTheBaseKey) {
    // The three values land in different sections. The raw reads below show each key as the base
    // key joined with section and name, and a boolean false stored as the text 0.
    reg.WriteBool(options::Pcc1Enabled, false);
    reg.WriteInteger(options::ProxyPort, 3128);
    reg.WriteString(options::PreparedBy, QStringLiteral("A. Engineer, P.E."));

    // A plain QSettings on the same file bypasses the store, so it shows the stored keys and texts
    // as they are.
    QSettings raw(reg.fileName(), QSettings::IniFormat);
    EXPECT_EQ(raw.value(QStringLiteral("SOFTWARE/Tamarel/DRELM/SETUP/PROGRAM/L51")).toString(), u"0");
    EXPECT_EQ(raw.value(QStringLiteral("SOFTWARE/Tamarel/DRELM/SETUP/AutomaticUpdate/ProxySettings/PORT"))
                  .toString(),
              u"3128");
    EXPECT_EQ(reg.ReadString(options::PreparedBy), QStringLiteral("A. Engineer, P.E."));
    EXPECT_EQ(reg.ReadInteger(options::ProxyPort), 3128);
    EXPECT_FALSE(reg.ReadBool(options::Pcc1Enabled));
}

TEST_F(RegistryTest, MissingValuesGiveTheTablesDefaults) {
    // Nothing has been written since SetUp cleared the settings, so the section does not exist yet
    // and every read below gives a default from the option table.
    EXPECT_FALSE(reg.OpenSection());
    EXPECT_TRUE(reg.ReadBool(options::ShowWelcomeMessage));
    EXPECT_FALSE(reg.ReadBool(options::GraphsInAmpsVolts));
    EXPECT_TRUE(reg.ReadBool(options::Pcc1Enabled));
    EXPECT_EQ(reg.ReadInteger(options::ProxyPort), 8080);
    EXPECT_EQ(reg.ReadInteger(options::Pcc1Resolution), 0);
    EXPECT_EQ(reg.ReadString(options::VoltageLimitDedicated), QStringLiteral("10.0"));
    EXPECT_EQ(reg.ReadString(options::History1), QString());
    // A section and name outside the option table take the default passed in.
    EXPECT_EQ(reg.ReadString(QStringLiteral("NOSUCH"), QStringLiteral("X"), QStringLiteral("dflt")),
              QStringLiteral("dflt"));
}

TEST_F(RegistryTest, ValuesOfOtherSettingsFilesAreNotTaken) {
    // Qt would otherwise fall back on the organisation-wide file for a value missing in the program's own.
    QSettings organisationWide(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Tamarel"));
    // Written under the very key the store reads for this option; had it been taken, the read
    // would give true instead of the option's false default.
    organisationWide.setValue(QStringLiteral("SOFTWARE/Tamarel/DRELM/SETUP/PROGRAM/L3"), QStringLiteral("1"));
    organisationWide.sync();
    EXPECT_FALSE(reg.ReadBool(options::GraphsInAmpsVolts));
    // Removed so the organisation-wide value does not linger for later tests.
    QFile::remove(organisationWide.fileName());
}

TEST_F(RegistryTest, AFirstWriteCreatesTheSection) {
    // Switches to a section that does not exist yet: OpenSection fails before the first write and
    // succeeds after it, and the value reads back once the section is closed.
    reg.Section = QStringLiteral("FHIS");
    EXPECT_FALSE(reg.OpenSection());
    reg.WriteString(options::History1, QStringLiteral("/home/u/plant.DRELMProj"));
    EXPECT_TRUE(reg.OpenSection());
    reg.CloseSection();
    EXPECT_EQ(reg.ReadString(options::History1), QStringLiteral("/home/u/plant.DRELMProj"));
}

// One parse case: the text, whether it should parse, and the expected value when it does.
struct LiteralCase {
    const char* text;
    bool valid;
    std::int32_t value;
};

class IntegerLiteralTest : public ::testing::TestWithParam<LiteralCase> {};

TEST_P(IntegerLiteralTest, ReadsDecimalAndHexadecimalLiterals) {
    // Leading blanks and one sign directly before the digits are accepted, and $, x and 0x or 0X
    // mark hexadecimal. Hexadecimal is taken as 32 bits, so $FFFFFFFF gives -1. Decimal values
    // beyond the int32 range, such as 2147483648, and hexadecimal with more than eight digits
    // fail, as do trailing characters and an empty or blank text.
    const std::optional<std::int32_t> value = ParseIntegerLiteral(QString::fromLatin1(GetParam().text));
    ASSERT_EQ(value.has_value(), GetParam().valid) << GetParam().text;
    if (value) {
        EXPECT_EQ(*value, GetParam().value) << GetParam().text;
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Literals, IntegerLiteralTest, ::testing::Values(
    LiteralCase{"1",           true,  1},
    LiteralCase{"   1",        true,  1},
    LiteralCase{"+7",          true,  7},
    LiteralCase{"-1",          true,  -1},
    LiteralCase{"$10",         true,  16},
    LiteralCase{"x1F",         true,  31},
    LiteralCase{"0x10",        true,  16},
    LiteralCase{"0X10",        true,  16},
    LiteralCase{"-$10",        true,  -16},
    LiteralCase{"$FFFFFFFF",   true,  -1},
    LiteralCase{"2147483647",  true,  2147483647},
    LiteralCase{"-2147483648", true,  -2147483648LL},
    LiteralCase{"2147483648",  false, 0},
    LiteralCase{"$100000000",  false, 0},
    LiteralCase{"",            false, 0},
    LiteralCase{"   ",         false, 0},
    LiteralCase{"yes",         false, 0},
    LiteralCase{"1 ",          false, 0},   // nothing may follow
    LiteralCase{"1.0",         false, 0},
    LiteralCase{"$",           false, 0},
    LiteralCase{"0x",          false, 0},
    LiteralCase{"$1G",         false, 0},
    LiteralCase{"- 1",         false, 0}));
// clang-format on

TEST_F(RegistryTest, BooleansFollowTheLiteralRules) {
    const QString section = QStringLiteral("PROGRAM");
    // Each call overwrites L3 in PROGRAM with the raw text and reads it back with the given
    // default.
    const auto readBack = [&](const char* text, bool def) {
        storeText(section, QStringLiteral("L3"), QString::fromLatin1(text));
        return reg.ReadBool(section, QStringLiteral("L3"), def);
    };
    // 2 and 1 read as true while 0 and -1 read as false. A text that is no literal, including the
    // empty one, gives the default, so the same "yes" yields true or false.
    EXPECT_TRUE(readBack("2", false));
    EXPECT_FALSE(readBack("-1", true));
    EXPECT_FALSE(readBack("0", true));
    EXPECT_TRUE(readBack("  1", false));
    EXPECT_TRUE(readBack("yes", true)); // not a literal: the default
    EXPECT_FALSE(readBack("yes", false));
    EXPECT_TRUE(readBack("", true));
}

TEST_F(RegistryTest, IntegersFollowTheLiteralRules) {
    // $10 is hexadecimal 16; a word that is no literal falls back to this option's default of 0.
    storeText(QStringLiteral("GRAPHS"), QStringLiteral("PCC1RES"), QStringLiteral("$10"));
    EXPECT_EQ(reg.ReadInteger(options::Pcc1Resolution), 16);
    storeText(QStringLiteral("GRAPHS"), QStringLiteral("PCC1RES"), QStringLiteral("two"));
    EXPECT_EQ(reg.ReadInteger(options::Pcc1Resolution), 0);
}

TEST_F(RegistryTest, TextsAreKeptExactly) {
    // Leading and trailing blanks, commas and semicolons, a variant-like prefix, backslashes,
    // quotes and the empty text are all things QSettings can treat specially in INI files; each
    // must read back equal.
    for (const QString& text : {QStringLiteral("  leading and trailing  "), QStringLiteral("a, b; c=d"),
                                QStringLiteral("@Variant(x)"), QStringLiteral("C:\\DRELM\\Plant.DRX"),
                                QStringLiteral("\"quoted\""), QString()}) {
        reg.WriteString(options::FirstTimeStartId, text);
        EXPECT_EQ(reg.ReadString(options::FirstTimeStartId), text);
    }
}

TEST_F(RegistryTest, SectionsBelowSubkeysAndPathsWithTrailingSeparator) {
    // A base key written with backslashes and a trailing one reaches the same entries: the value
    // written through it is read by the default store.
    TReg trailing(QStringLiteral("SOFTWARE\\Tamarel\\DRELM\\SETUP\\"));
    trailing.WriteBool(options::ProxyUse, true);
    EXPECT_TRUE(reg.ReadBool(options::ProxyUse));
}

TEST_F(RegistryTest, AFileThatCannotBeReadGivesDefaults) {
    reg.WriteString(options::ProxyAddress, QStringLiteral("proxy.example"));
    QFile file(reg.fileName());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Fifteen bytes, including a zero byte, a 0xff byte and unbalanced section brackets, replace
    // the whole file. The earlier address is gone, and both reads fall back to their defaults: an
    // empty address and port 8080.
    file.write(QByteArray("\x00\xff[[[=\n\x01garbage", 15));
    file.close();
    EXPECT_EQ(reg.ReadString(options::ProxyAddress), QString());
    EXPECT_EQ(reg.ReadInteger(options::ProxyPort), 8080);
}

TEST_F(RegistryTest, AReadSeesWhatAnotherProcessWroteMeanwhile) {
    reg.WriteString(options::OpenFileActive, QStringLiteral("0"));
    ASSERT_EQ(reg.ReadString(options::OpenFileActive), QStringLiteral("0"));
    for (const char* value : {"1", "0", "1"}) {
        // The same length each time: a reader that only looked at the file's size would miss it.
        const int exitCode = QProcess::execute(
            QStringLiteral(DRELM_SETTINGS_WRITER),
            {QStringLiteral("OpenFile"), QStringLiteral("Active"), QString::fromLatin1(value)});
        // DRELM_SETTINGS_WRITER is a helper program, named at build time, that writes one value
        // into the same file from its own process.
        ASSERT_EQ(exitCode, 0);
        // Each written value is one character long, so the file size does not change and only the
        // time stamp can tell the reader that the file changed.
        EXPECT_EQ(reg.ReadString(options::OpenFileActive), QString::fromLatin1(value));
    }
}

TEST_F(RegistryTest, TheFileIsReadAgainOnlyWhenItsSizeOrTimeStampChanged) {
    {
        // A large file: Qt keeps small ones parsed by itself.
        QByteArray filler = "[Filler]\n";
        // The 2000 filler keys make the file large enough that the store's own reread rule
        // decides, not Qt's caching of small files.
        for (int i = 0; i < 2000; ++i)
            filler += "key" + QByteArray::number(i) + "=value\n";
        QDir().mkpath(QFileInfo(reg.fileName()).absolutePath());
        QFile file(reg.fileName());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(filler);
    }
    reg.WriteString(options::ProxyAddress, QStringLiteral("first.example"));
    ASSERT_EQ(reg.ReadString(options::ProxyAddress), QStringLiteral("first.example"));
    // The modification time after the first read is kept so it can be put back after the file is
    // edited.
    const QFileInfo before(reg.fileName());
    const QDateTime modified = before.lastModified();
    QByteArray text;
    {
        QFile file(reg.fileName());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        text = file.readAll();
        // Changed in place behind the store's back, with the same size and time stamp: not read again.
        text.replace("first.example", "other.example");
        ASSERT_TRUE(file.seek(0));
        ASSERT_EQ(file.write(text), text.size());
        file.close();
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Reopened read-only to set the old modification time back; with neither size nor time
        // stamp changed, the store keeps its parsed copy.
        ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
    }
    EXPECT_EQ(reg.ReadString(options::ProxyAddress), QStringLiteral("first.example"));

    {
        QFile file(reg.fileName());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // One millisecond later is enough, because the store compares time stamps to the
        // millisecond.
        ASSERT_TRUE(file.setFileTime(modified.addMSecs(1), QFileDevice::FileModificationTime));
    }
    EXPECT_EQ(reg.ReadString(options::ProxyAddress), QStringLiteral("other.example"));

    QFile file(reg.fileName());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // A longer text under the old time stamp: here the size alone shows the change.
    text.replace("other.example", "longer.other.example");
    file.write(text);
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
    EXPECT_EQ(reg.ReadString(options::ProxyAddress), QStringLiteral("longer.other.example"));
}

TEST_F(RegistryTest, AWriteAlwaysMovesTheTimeStampOn) {
    // Another process's read notices a write by the file's size and its time stamp to the millisecond, so a
    // write of the same length must not leave the time stamp where it was, even where the file system's
    // clock has not moved on since the last write (coarse clocks tick every few milliseconds).
    reg.WriteString(options::OpenFileActive, QStringLiteral("0"));
    // An hour ahead of now, so a write stamped with the current clock would fall behind it.
    const QDateTime ahead = QDateTime::currentDateTimeUtc().addSecs(3600);
    {
        QFile file(reg.fileName());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        ASSERT_TRUE(file.setFileTime(ahead, QFileDevice::FileModificationTime));
    }

    reg.WriteString(options::OpenFileActive, QStringLiteral("1"));

    // The write must leave a time stamp beyond the previous one, not merely the current clock
    // time.
    EXPECT_GT(QFileInfo(reg.fileName()).lastModified(), ahead);
    EXPECT_EQ(reg.ReadString(options::OpenFileActive), QStringLiteral("1"));
}

TEST(OptionKeys, EveryValueHasASectionANameAndADefaultOfItsEncoding) {
    // Boolean and integer defaults must themselves parse under the literal rules that the reads
    // apply to stored texts.
    for (const TOptionKey& key : AllOptionKeys()) {
        EXPECT_NE(QString::fromLatin1(key.Section), QString());
        EXPECT_NE(QString::fromLatin1(key.Name), QString());
        if (key.Encoding == OptionEncoding::Boolean || key.Encoding == OptionEncoding::Integer) {
            EXPECT_TRUE(ParseIntegerLiteral(QString::fromLatin1(key.Default)).has_value()) << key.Name;
        }
    }
}

} // namespace
} // namespace drelm::shell
