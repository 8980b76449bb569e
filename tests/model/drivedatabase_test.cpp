#include "model/drivedatabase.h"
#include "model/programstate.h"
#include "support/scriptedmessageservice.h"
#include "testfiles.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <QDir>
#include <QStringList>

namespace drelm::model {
namespace {

using test::crlfLines;
using test::TestFolder;

/// A complete drive section of the given model and application type.
QStringList driveSection(const QString& model, int type = 1, const QStringList& extra = {}) {
    return QStringList{"[DRIVE-START]", "MDL=" + model, QStringLiteral("SID=%1").arg(type), "HPR=10",
                       "VLT=480"} +
           extra + QStringList{"[DRIVE-END]"};
}

QStringList extendedSection(const QString& model, int type, const QStringList& coefficients) {
    return QStringList{"[DRIVE-XSTART]", "MDL=" + model, QStringLiteral("SID=%1").arg(type)} + coefficients +
           QStringList{"[DRIVE-XEND]"};
}

const QStringList AllCoefficients{"IXA=1.5", "IXB=-2.5", "IXC=30", "VXA=0.5", "VXB=0.25", "VXC=4"};

class DriveDatabaseTest : public ::testing::Test {
protected:
    std::unique_ptr<ProgramState> globals = std::make_unique<ProgramState>();
    test::ScriptedMessageService messages;
    TestFolder folder;
    TDriveParserState state;
    DriveDatabaseLoader loader{*globals, messages, state};

    DriveDatabaseTest() { globals->ProgramDir = folder.path(); }

    void writeDatabase(const QString& name, const QStringList& lines) const {
        folder.write(name, crlfLines(lines));
    }

    /// The start-up load; true when the database counts as loaded.
    bool loadAtStartUp() {
        LoadDriveDatabase(*globals, messages);
        return globals->Drives.DriveDatabaseLoaded;
    }

    const TDriveTable& table() const { return globals->Drives.DriveTable; }
};

TEST_F(DriveDatabaseTest, LoadsEveryDatabaseFileSortedByName) {
    writeDatabase(QStringLiteral("b.DRELM"), driveSection(QStringLiteral("B1")));
    writeDatabase(QStringLiteral("a.DRELM"), QStringList{"// drives of maker A", ""} +
                                                 driveSection(QStringLiteral("A1"), 4,
                                                              QStringList{"ISC=20000", "BFR=50", "DCR=1",
                                                                          "H05=31.5", "H07=-2", "H50=0.01"} +
                                                                  AllCoefficients) +
                                                 driveSection(QStringLiteral("A2"), 10));
    writeDatabase(QStringLiteral("c.drelm"), driveSection(QStringLiteral("other case")));
    writeDatabase(QStringLiteral("notes.txt"), driveSection(QStringLiteral("not a database")));

    ASSERT_TRUE(loadAtStartUp());

    EXPECT_TRUE(messages.messages().empty());
    ASSERT_EQ(table().DriveCount(), 3);
    EXPECT_EQ(table()[1].Model, QStringLiteral("A1"));
    EXPECT_EQ(table()[2].Model, QStringLiteral("A2"));
    EXPECT_EQ(table()[3].Model, QStringLiteral("B1"));
    TDriveRecord a1;
    a1.Model = QStringLiteral("A1");
    a1.ApplicationType = 4;
    a1.PowerHP = 10;
    a1.Voltage = 480;
    a1.Isc = 20000;
    a1.BaseFrequency = 50;
    a1.DcLinkFlag = true;
    a1.IxA = 1.5f;
    a1.IxB = -2.5f;
    a1.IxC = 30;
    a1.VxA = 0.5f;
    a1.VxB = 0.25f;
    a1.VxC = 4;
    a1.Spectrum[5] = 31.5f;
    a1.Spectrum[7] = -2; // no lower bound
    a1.Spectrum[50] = 0.01f;
    EXPECT_EQ(table()[1], a1);
    // A section starts from the defaults: 60 Hz, no DC link, the fundamental alone.
    EXPECT_EQ(table()[2].BaseFrequency, 60);
    EXPECT_EQ(table()[2].Spectrum, FundamentalOnlySpectrum());
}

struct PreparedLineCase {
    const char* name;
    const char* line;
    TDriveLineResult result;
    const char* model;
    float powerHP;
};

class DriveLinePreparationTest : public DriveDatabaseTest,
                                 public ::testing::WithParamInterface<PreparedLineCase> {};

TEST_P(DriveLinePreparationTest, TrimsCutsCommentsAndMatchesKeysExactly) {
    ASSERT_EQ(loader.ParseDriveLine(QStringLiteral("[DRIVE-START]")), TDriveLineResult::SectionOpened);
    EXPECT_EQ(loader.ParseDriveLine(QLatin1String(GetParam().line)), GetParam().result);
    EXPECT_EQ(state.DriveScratch.Model, QLatin1String(GetParam().model));
    EXPECT_EQ(state.DriveScratch.PowerHP, GetParam().powerHP);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, DriveLinePreparationTest, ::testing::Values(
    PreparedLineCase{"ModelKeepsBlanks",      "  MDL=ACS 550  ",        TDriveLineResult::Nothing,   "ACS 550",  0},
    PreparedLineCase{"CommentRemovesBlanks",  "MDL=ACS 550 / 3 phase",  TDriveLineResult::Nothing,   "ACS550",   0},
    PreparedLineCase{"SlashCutsTheModel",     "MDL=ACS/550",            TDriveLineResult::Nothing,   "ACS",      0},
    PreparedLineCase{"ModelCutTo20",          "MDL=123456789012345678901234", TDriveLineResult::Nothing, "12345678901234567890", 0},
    PreparedLineCase{"BlanksAroundEquals",    "HPR = 10",               TDriveLineResult::Unmatched, "",         0},
    PreparedLineCase{"SameWithAComment",      "HPR = 10 / rated",       TDriveLineResult::Nothing,   "",         10},
    PreparedLineCase{"LeadingBlanksOfValue",  "HPR=  7.5",              TDriveLineResult::Nothing,   "",         7.5f},
    PreparedLineCase{"LowerCaseKey",          "hpr=10",                 TDriveLineResult::Unmatched, "",         0},
    PreparedLineCase{"TabIsNoBlank",          "\tHPR=10",               TDriveLineResult::Unmatched, "",         0},
    PreparedLineCase{"MarkerWithComment",     "[DRIVE-END] / last one", TDriveLineResult::DriveEnd,  "",         0},
    PreparedLineCase{"ShortHarmonicLine",     "H05=5",                  TDriveLineResult::Unmatched, "",         0},
    PreparedLineCase{"CommentOnly",           "/ HPR=10",               TDriveLineResult::Unmatched, "",         0}),
    [](const auto& testCase) { return std::string(testCase.param.name); });
// clang-format on

TEST_F(DriveDatabaseTest, HarmonicAndFlagValuesWithinTheirBounds) {
    loader.ParseDriveLine(QStringLiteral("[DRIVE-START]"));
    EXPECT_EQ(loader.ParseDriveLine(QStringLiteral("H05=5.0")), TDriveLineResult::Nothing);
    EXPECT_EQ(loader.ParseDriveLine(QStringLiteral("H07=100")), TDriveLineResult::Nothing);
    EXPECT_EQ(state.DriveScratch.Spectrum[5], 5.0f);
    EXPECT_EQ(state.DriveScratch.Spectrum[7], 100.0f);
    loader.ParseDriveLine(QStringLiteral("DCR=2"));
    EXPECT_TRUE(state.DriveScratch.DcLinkFlag);
    loader.ParseDriveLine(QStringLiteral("DCR=0"));
    EXPECT_FALSE(state.DriveScratch.DcLinkFlag);
}

TEST_F(DriveDatabaseTest, KeyLinesOutsideSectionsAreIgnored) {
    EXPECT_EQ(loader.ParseDriveLine(QStringLiteral("HPR=not a number")), TDriveLineResult::Nothing);
    EXPECT_EQ(loader.ParseDriveLine(QStringLiteral("[NOTES]")), TDriveLineResult::BlockEnd);
    EXPECT_EQ(loader.ParseDriveLine(QStringLiteral("H51=abc")), TDriveLineResult::Nothing);
    EXPECT_EQ(state.Section, TDriveSection::Notes);
}

// ---------------------------------------------------------------------------------------------------------
// Errors

struct DriveErrorCase {
    const char* name;
    const char* line;
    const char* message;
};

class DriveLineErrorTest : public DriveDatabaseTest, public ::testing::WithParamInterface<DriveErrorCase> {};

TEST_P(DriveLineErrorTest, FailsTheCheckingPassWithOneMessage) {
    // Lines 1 and 2, a comment and a blank line, count like any other.
    writeDatabase(QStringLiteral("drives.DRELM"),
                  QStringList{"/ test drives", ""} +
                      driveSection(QStringLiteral("X"), 1, {QLatin1String(GetParam().line)}) +
                      driveSection(QStringLiteral("Y")));

    EXPECT_FALSE(loadAtStartUp());

    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].text, QLatin1String(GetParam().message));
    EXPECT_EQ(messages.messages()[0].type, MessageType::Error);
    EXPECT_EQ(messages.messages()[0].buttons, MessageButtons::Ok);
    EXPECT_EQ(table().DriveCount(), 0); // the loading pass never ran
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, DriveLineErrorTest, ::testing::Values(
    DriveErrorCase{"SystemId",       "SID=one",   "SYSTEM ID ENTRY ERROR : LINE 8 !"},
    DriveErrorCase{"Power",          "HPR=10HP",  "HP ENTRY ERROR : LINE 8 !"},
    DriveErrorCase{"Voltage",        "VLT=",      "VOLTAGE ENTRY ERROR : LINE 8 !"},
    DriveErrorCase{"Isc",            "ISC=1e39",  "ISC ENTRY ERROR : LINE 8 !"},
    DriveErrorCase{"BaseFrequency",  "BFR=50.0",  "SOURCE FREQUENCY ENTRY ERROR : LINE 8 !"},
    DriveErrorCase{"DcLink",         "DCR=yes",   "DC-LINK REACTOR ENTRY ERROR : LINE 8 !"},
    DriveErrorCase{"IxA",            "IXA=a",     "IXA ENTRY ERROR : LINE 8 !"},
    DriveErrorCase{"IxB",            "IXB=b",     "IXB ENTRY ERROR : LINE 8 !"},
    DriveErrorCase{"IxC",            "IXC=c",     "IXC ENTRY ERROR : LINE 8 !"},
    DriveErrorCase{"VxA",            "VXA=1,5",   "VXA ENTRY ERROR : LINE 8 !"},
    DriveErrorCase{"VxB",            "VXB=-",     "VXB ENTRY ERROR : LINE 8 !"},
    DriveErrorCase{"VxC",            "VXC=nan",   "VXC ENTRY ERROR : LINE 8 !"},
    DriveErrorCase{"Order51",        "H51=5.0",   "HARMONIC NUMBER OUT OF RANGE ERROR : LINE 8 !"},
    DriveErrorCase{"Order00",        "H00=5.0",   "HARMONIC NUMBER OUT OF RANGE ERROR : LINE 8 !"},
    DriveErrorCase{"Above100",       "H05=100.5", "HARMONIC PERCENTAGE OUT OF RANGE ERROR : LINE 8 !"},
    DriveErrorCase{"HarmonicText",   "H05=abc",   "HARMONIC PERCENTAGE OUT OF RANGE ERROR : LINE 8 !"},
    // Entry checks at "[DRIVE-END]", line 9; these texts have no blank before the colon.
    DriveErrorCase{"PowerBelowHalf", "HPR=0.4",   "MOTOR HP ENTRY ERROR: LINE 9 !"},
    DriveErrorCase{"VoltageRounds0", "VLT=0.5",   "MOTOR VOLTAGE NOT SPECIFIED ENTRY ERROR: LINE 9 !"},
    DriveErrorCase{"SystemId13",     "SID=13",    "SYSTEM ID ENTRY ERROR: LINE 9 !"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });
// clang-format on

TEST_F(DriveDatabaseTest, EntryChecksComeInOrderAndAcceptTheirLimits) {
    writeDatabase(QStringLiteral("a.DRELM"),
                  {"[DRIVE-START]", "SID=12", "HPR=0.5", "VLT=0.51", "[DRIVE-END]"});
    EXPECT_TRUE(loadAtStartUp());
    EXPECT_EQ(table().DriveCount(), 1);

    // No "HPR=" and no "VLT=": the power is reported first.
    writeDatabase(QStringLiteral("a.DRELM"), {"[DRIVE-START]", "MDL=X", "[DRIVE-END]"});
    EXPECT_FALSE(loadAtStartUp());
    EXPECT_EQ(messages.texts(), std::vector<QString>{QStringLiteral("MOTOR HP ENTRY ERROR: LINE 3 !")});
}

TEST_F(DriveDatabaseTest, ASecondDriveEndAppendsTheSameEntryAgain) {
    writeDatabase(QStringLiteral("a.DRELM"), driveSection(QStringLiteral("X")) + QStringList{"[DRIVE-END]"});
    ASSERT_TRUE(loadAtStartUp());
    ASSERT_EQ(table().DriveCount(), 2);
    EXPECT_EQ(table()[1], table()[2]);
}

TEST_F(DriveDatabaseTest, HoldsAtMost2500Entries) {
    QStringList lines;
    for (int n = 0; n < TDriveTable::Capacity; ++n)
        lines += driveSection(QStringLiteral("D%1").arg(n));
    writeDatabase(QStringLiteral("a.DRELM"), lines);
    ASSERT_TRUE(loadAtStartUp());
    EXPECT_EQ(table().DriveCount(), TDriveTable::Capacity);

    writeDatabase(QStringLiteral("b.DRELM"), driveSection(QStringLiteral("one more")));
    globals->Drives.DriveTable.clear();
    EXPECT_FALSE(loadAtStartUp());
    // Only the loading pass counts, and its message has no line number.
    EXPECT_EQ(messages.texts(), std::vector<QString>{QStringLiteral(
                                    "Maximum Number of Drives defined has reached maximum, only 2500 entries "
                                    "allowed in the database!")});
}

TEST_F(DriveDatabaseTest, TheWindowsGetATurnForEveryLineRead) {
    int turns = 0;
    DriveDatabaseLoader counting(*globals, messages, state, [&turns] { ++turns; });
    writeDatabase(QStringLiteral("a.DRELM"), driveSection(QStringLiteral("X")));
    ASSERT_TRUE(counting.LoadDriveDatabaseFile(folder.path(QStringLiteral("a.DRELM")), DriveCheckMode));
    EXPECT_GE(turns, 6);
}

TEST_F(DriveDatabaseTest, NoDatabaseFileMeansNotLoadedWithoutAMessage) {
    writeDatabase(QStringLiteral("drives.txt"), driveSection(QStringLiteral("X")));
    EXPECT_EQ(loader.LoadDriveDatabases(DriveCheckMode), 0);
    EXPECT_FALSE(loadAtStartUp());
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(DriveDatabaseTest, AFolderNamedLikeADatabaseFailsLikeAnUnreadableFile) {
    writeDatabase(QStringLiteral("a.DRELM"), driveSection(QStringLiteral("X")));
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("b.DRELM")));
    EXPECT_FALSE(loadAtStartUp());
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].type, MessageType::Warning);
}

TEST_F(DriveDatabaseTest, ReadsFilesWhoseNamesAreNotValidUtf8) {
    const QByteArray name = QFile::encodeName(folder.path()) + "/\xff\xfe drives.DRELM";
    {
        const QByteArray content = crlfLines(driveSection(QStringLiteral("Odd")));
        FILE* raw = std::fopen(name.constData(), "wb");
        ASSERT_NE(raw, nullptr);
        std::fwrite(content.constData(), 1, static_cast<std::size_t>(content.size()), raw);
        std::fclose(raw);
    }
    writeDatabase(QStringLiteral("plain.DRELM"), driveSection(QStringLiteral("Plain")));
    ASSERT_TRUE(loadAtStartUp());
    EXPECT_TRUE(messages.messages().empty());
    ASSERT_EQ(table().DriveCount(), 2);
    EXPECT_EQ(table()[1].Model, QStringLiteral("Plain"));
    EXPECT_EQ(table()[2].Model, QStringLiteral("Odd"));
}

TEST_F(DriveDatabaseTest, AProgramFolderThatCannotBeOpenedIsReported) {
    globals->ProgramDir = folder.path(QStringLiteral("missing"));
    EXPECT_FALSE(loadAtStartUp());
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].type, MessageType::Warning);
    EXPECT_TRUE(messages.messages()[0].text.contains(folder.path(QStringLiteral("missing"))));
}

TEST_F(DriveDatabaseTest, ReadsAUtf8MarkAndCarriageReturnLineEnds) {
    folder.write(QStringLiteral("a.DRELM"), "\xEF\xBB\xBF" + driveSection(QStringLiteral("A")).join(u'\r').toLatin1());
    folder.write(QStringLiteral("b.DRELM"), "// last line open\r\n" +
                                                driveSection(QStringLiteral("B")).join(QStringLiteral("\r\n")).toLatin1() + "\r");
    ASSERT_TRUE(loadAtStartUp());
    EXPECT_TRUE(messages.messages().empty());
    ASSERT_EQ(table().DriveCount(), 2);
    EXPECT_EQ(table()[1].Model, QStringLiteral("A"));
    EXPECT_EQ(table()[2].Model, QStringLiteral("B"));
}

TEST_F(DriveDatabaseTest, RefusesAFileInUtf16OrFarTooLargeWithAWarning) {
    QByteArray utf16 = "\xFF\xFE";
    for (char c : crlfLines(driveSection(QStringLiteral("A"))))
        utf16 += QByteArray(1, c) + '\0';
    const QByteArray tooLarge = QByteArray(DriveDatabaseFileSizeLimit + 1, '/');
    for (const QByteArray& content : {utf16, tooLarge}) {
        messages.clear();
        folder.write(QStringLiteral("a.DRELM"), content);
        EXPECT_FALSE(loadAtStartUp());
        ASSERT_EQ(messages.messages().size(), 1u);
        EXPECT_EQ(messages.messages()[0].type, MessageType::Warning);
        EXPECT_EQ(table().DriveCount(), 0);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Extended sections

TEST_F(DriveDatabaseTest, ExtendedSectionsCompleteEarlierEntriesOfTheirModelAndType) {
    writeDatabase(QStringLiteral("a.DRELM"), driveSection(QStringLiteral("X")) +
                                                 driveSection(QStringLiteral("X"), 2) +
                                                 driveSection(QStringLiteral("XY")));
    // The second file completes entries of the first; entries after the extended section stay as they are.
    writeDatabase(QStringLiteral("b.DRELM"),
                  extendedSection(QStringLiteral("X"), 1, AllCoefficients) +
                      extendedSection(QStringLiteral("nowhere"), 1, AllCoefficients) +
                      driveSection(QStringLiteral("X")));

    ASSERT_TRUE(loadAtStartUp());

    EXPECT_TRUE(messages.messages().empty());
    ASSERT_EQ(table().DriveCount(), 4);
    EXPECT_EQ(table()[1].IxA, 1.5f);
    EXPECT_EQ(table()[1].IxB, -2.5f);
    EXPECT_EQ(table()[1].IxC, 30.0f);
    EXPECT_EQ(table()[1].VxA, 0.5f);
    EXPECT_EQ(table()[1].VxB, 0.25f);
    EXPECT_EQ(table()[1].VxC, 4.0f);
    EXPECT_EQ(table()[2].IxC, 0.0f); // other type
    EXPECT_EQ(table()[3].IxC, 0.0f); // other model
    EXPECT_EQ(table()[4].IxC, 0.0f); // appended later
}

TEST_F(DriveDatabaseTest, AMissingCoefficientFailsOnlyTheLoadingPass) {
    writeDatabase(QStringLiteral("a.DRELM"), driveSection(QStringLiteral("X")) +
                                                 extendedSection(QStringLiteral("X"), 1, {"IXA=1", "IXB=2"}));
    EXPECT_FALSE(loadAtStartUp());
    EXPECT_EQ(messages.texts(), std::vector<QString>{QStringLiteral("IXC MISSING ERROR : LINE 12 !")});
}

TEST_F(DriveDatabaseTest, NotesAndEndRepeatTheBlockEndAndNeedAnExtendedSectionFirst) {
    writeDatabase(QStringLiteral("a.DRELM"),
                  driveSection(QStringLiteral("X")) + QStringList{"[NOTES]", "N01=Hello"});
    EXPECT_FALSE(loadAtStartUp());
    EXPECT_EQ(messages.texts(), std::vector<QString>{QStringLiteral("IXA MISSING ERROR : LINE 7 !")});

    // After an extended section, "[END]" applies the drive's own values to the entries of its model and type.
    messages.clear();
    globals->Drives.DriveTable.clear();
    writeDatabase(QStringLiteral("a.DRELM"), driveSection(QStringLiteral("X")) +
                                                 extendedSection(QStringLiteral("Y"), 1, AllCoefficients) +
                                                 driveSection(QStringLiteral("X"), 1, {"IXC=7"}) +
                                                 QStringList{"[END]"});
    ASSERT_TRUE(loadAtStartUp());
    EXPECT_EQ(table()[1].IxC, 7.0f);
}

TEST_F(DriveDatabaseTest, AnExtendedSectionLeftOpenGoesOnInTheNextFile) {
    writeDatabase(QStringLiteral("a.DRELM"),
                  driveSection(QStringLiteral("X")) + QStringList{"[DRIVE-XSTART]", "MDL=X", "SID=1"});
    writeDatabase(QStringLiteral("b.DRELM"), {"IXA=1", "IXB=2", "IXC=3", "[DRIVE-XEND]"});
    ASSERT_TRUE(loadAtStartUp());
    EXPECT_EQ(table()[1].IxC, 3.0f);
}

} // namespace
} // namespace drelm::model
