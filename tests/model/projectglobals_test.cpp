/*
 * Tests the project state object and the helper functions around it with gtest. Reset tests fill
 * fields across systems, parameters, drives, candidates and history, call ResetProjectGlobals, and
 * then compare the result with start-up values, including the folder paths it derives from the
 * running application. Other tests cover fixed-width text fields that truncate on assignment, the
 * project type queries, the pre-existing system check over the parameter table, the
 * power-to-efficiency rows and the choice of number separators. Parameterised suites hold one case
 * per row.
 */
#include "model/projectglobals.h"

#include <gtest/gtest.h>
#include <memory>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace drelm::model {
namespace {

// gtest builds a new fixture for each TEST_F, so every test starts from a freshly constructed
// ProjectGlobals and values set in one test never reach another.
class ProjectGlobalsTest : public ::testing::Test {
protected:
    std::unique_ptr<ProjectGlobals> globals = std::make_unique<ProjectGlobals>();
};

TEST_F(ProjectGlobalsTest, ResetGivesStartUpValues) {
    // Fields are set in several nested parts so the test shows that the reset reaches each of
    // them, not only the top-level counters.
    globals->SystemCount = 3;
    globals->CurrentSystem = 2;
    globals->SystemRecords[7].Quantity = 4;
    globals->SystemRecords[7].Spectrum[5] = 30;
    globals->SystemRecords[250].SystemIdentification = QStringLiteral("Pump");
    globals->Parameters.ParameterCount = 19;
    globals->Drives.DriveTable.append(TDriveRecord{});
    globals->DriveCandidates.DriveIndex[1] = 9;
    globals->MetricUnits = true;
    globals->ProjectModified = true;
    globals->UserKva = 1500;
    globals->HistoryFiles[2] = QStringLiteral("/tmp/a.DRELMProj");
    globals->ProjectType = 1;
    globals->Options.Pcc1Enabled = true;

    ResetProjectGlobals(*globals);

    EXPECT_EQ(globals->SystemCount, 0);
    EXPECT_EQ(globals->CurrentSystem, 0);
    // Every record is checked, not just the touched records 7 and 250. Spectrum[1] must come back
    // as 100 while Spectrum[5] is 0, so the reset writes a start value into each record instead of
    // zero-filling it.
    for (const TSystemRecord& record : globals->SystemRecords) {
        EXPECT_EQ(record.Spectrum[1], 100.0f);
        EXPECT_EQ(record.Spectrum[5], 0.0f);
        EXPECT_EQ(record.Quantity, 0);
        EXPECT_TRUE(record.SystemIdentification.isEmpty());
    }
    EXPECT_EQ(globals->Parameters.ParameterCount, 0);
    EXPECT_EQ(globals->Drives.DriveTable.DriveCount(), 0);
    EXPECT_EQ(globals->DriveCandidates.filledCount(), 0);
    EXPECT_FALSE(globals->MetricUnits);
    EXPECT_FALSE(globals->ProjectModified);
    EXPECT_EQ(globals->UserKva, 0.0f);
    EXPECT_TRUE(globals->HistoryFiles[2].isEmpty());
    // The reset leaves the project type and the options alone.
    EXPECT_EQ(globals->ProjectType, 1);
    EXPECT_TRUE(globals->Options.Pcc1Enabled);
}

TEST(ProgramFolder, IsTheProgramFilesFolderAndNeverEmpty) {
    // The folder is the path with its last component removed, so "/opt/drelm/bin/drelm" gives
    // "/opt/drelm/bin".
    EXPECT_EQ(ProgramFolderOf("/opt/drelm/bin/drelm"), QStringLiteral("/opt/drelm/bin"));
    // For a program directly in the root, the result is "/" rather than an empty string.
    EXPECT_EQ(ProgramFolderOf("/drelm"), QStringLiteral("/"));
    // The raw byte path is decoded before the folder is taken, so the expected value holds the
    // decoded character.
    EXPECT_EQ(ProgramFolderOf(QByteArray("/opt/\xc3\xa4/drelm")), QStringLiteral(u"/opt/\u00e4"));
    // A name that cannot be decoded gives a folder that does not exist, which the database load reports.
    EXPECT_FALSE(QFileInfo::exists(ProgramFolderOf(QByteArray("/tmp/\xff\xfe/drelm"))));
    EXPECT_FALSE(ProgramFolderOf(QByteArray("/tmp/\xff\xfe/drelm")).isEmpty());
}

TEST_F(ProjectGlobalsTest, FoldersAreTheProgramsAndTheSystemsWithoutTrailingSeparator) {
    ResetProjectGlobals(*globals);
    // After a reset, ProgramDir equals Qt's application folder.
    EXPECT_EQ(globals->ProgramDir, QCoreApplication::applicationDirPath());
    EXPECT_FALSE(globals->TempDir.endsWith(u'/'));
    // GetTempDirectory keeps its trailing '/' while the stored TempDir drops it, so appending one
    // must give the same string back.
    EXPECT_EQ(globals->TempDir + u'/', GetTempDirectory());
    // HelpFile is built from ProgramDir with an explicit separator.
    EXPECT_EQ(globals->HelpFile, globals->ProgramDir + QStringLiteral("/DRELM.HLP"));
}

TEST(FixedText, CutsLongerTextsSilently) {
    TProjectRecord record;
    record.State = QStringLiteral("Texas");
    record.AreaCode = QStringLiteral("5551");
    // The limits seen here are 2 characters for State, 3 for AreaCode and 45 for
    // SystemIdentification, and assignment cuts longer text without error.
    EXPECT_EQ(record.State.text(), QStringLiteral("Te"));
    EXPECT_EQ(record.AreaCode.text(), QStringLiteral("555"));
    TSystemRecord system;
    system.SystemIdentification = QString(60, u'x');
    EXPECT_EQ(system.SystemIdentification.text().size(), 45);
    // A character beyond the basic plane takes two units; it is never cut in half.
    const QString clef = QStringLiteral(u"\U0001D11E");
    // Forty-four 'x' plus the two-unit clef make 46 units. Keeping the 45th unit would split the
    // pair, so only the 44 'x' remain.
    system.SystemIdentification = QString(44, u'x') + clef;
    EXPECT_EQ(system.SystemIdentification.text(), QString(44, u'x'));
    // Forty-three 'x' plus one clef is exactly 45 units, so the first clef fits whole and the
    // second is dropped.
    system.SystemIdentification = QString(43, u'x') + clef + clef;
    EXPECT_EQ(system.SystemIdentification.text(), QString(43, u'x') + clef);
}

TEST_F(ProjectGlobalsTest, ProjectTypeQueries) {
    globals->ProjectType = 1;
    EXPECT_TRUE(IsMultiProject(*globals));
    EXPECT_FALSE(IsSingleProject(*globals));
    globals->ProjectType = 0;
    EXPECT_TRUE(IsSingleProject(*globals));
    // A value that is neither 0 nor 1 makes both queries false.
    globals->ProjectType = -1;
    EXPECT_FALSE(IsSingleProject(*globals));
    EXPECT_FALSE(IsMultiProject(*globals));
}

struct PreExistingCase {
    float vthd, ithd, irms, hiddenIrms;
    int projectType;
    bool defined;
};

class PreExistingSystemDefinedTest : public ::testing::TestWithParam<PreExistingCase> {};

TEST_P(PreExistingSystemDefinedTest, CountsValuesThatRoundAwayFromZero) {
    const PreExistingCase& c = GetParam();
    auto globals = std::make_unique<ProjectGlobals>();
    globals->ProjectType = c.projectType;
    auto& table = globals->Parameters.ParameterTable;
    // Values go straight into the parameter table by index, so the check reads these four table
    // entries.
    table[paramlist::PreExistingVthd].Value = c.vthd;
    table[paramlist::PreExistingIthd].Value = c.ithd;
    table[paramlist::PreExistingIrms].Value = c.irms;
    table[paramlist::HiddenPreExistingIrms].Value = c.hiddenIrms;
    // In the table rows, 0.6 rounds to 1 and 1.5 rounds to 2; both are non-zero, so the system
    // counts as defined.
    EXPECT_EQ(PreExistingSystemDefined(*globals), c.defined);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Values, PreExistingSystemDefinedTest, ::testing::Values(
    //             vthd  ithd  irms  hidden type defined
    PreExistingCase{0.4f, 0.5f, 0.0f, 0,     1,   false},  // 0.5 rounds to the even 0
    PreExistingCase{0.6f, 0.0f, 0.0f, 0,     1,   true},
    PreExistingCase{0.0f, 0.0f, 1.5f, 0,     1,   true},
    PreExistingCase{0.0f, 0.0f, 0.0f, 500,   1,   false},  // the hidden lists never count
    PreExistingCase{5.0f, 5.0f, 100,  0,     0,   false}));  // only projects of type 1 have one
// clang-format on

struct EfficiencyCase {
    double power;
    double efficiency;
};

class DefaultMotorEfficiencyTest : public ::testing::TestWithParam<EfficiencyCase> {};

// Each boundary belongs to the row below it: 5 still gives 0.879 while 5.01 already gives 0.915,
// and 200 gives 0.952 while 200.5 gives 0.958.
TEST_P(DefaultMotorEfficiencyTest, LimitsBelongToTheLowerRow) {
    // EXPECT_EQ compares doubles exactly, so the function has to return these very constants.
    EXPECT_EQ(DefaultMotorEfficiency(GetParam().power), GetParam().efficiency);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, DefaultMotorEfficiencyTest, ::testing::Values(
    EfficiencyCase{0, 0.879},   EfficiencyCase{5, 0.879},    EfficiencyCase{5.01, 0.915},
    EfficiencyCase{15, 0.915},  EfficiencyCase{40, 0.936},   EfficiencyCase{67.02, 0.945},
    EfficiencyCase{100, 0.945}, EfficiencyCase{200, 0.952},  EfficiencyCase{200.5, 0.958}));
// clang-format on

struct LocaleCase {
    QLocale locale;
    QChar decimal;
    QChar thousand;
};

class LocaleSeparatorsTest : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(LocaleSeparatorsTest, TakesTheLocalesSeparators) {
    // The start values 'x' and 'y' match no locale, so passing checks prove that both separators
    // were overwritten.
    TNumberSeparators separators{u'x', u'y'};
    InitLocaleSeparators(separators, GetParam().locale);
    EXPECT_EQ(separators.DecimalSep, GetParam().decimal);
    EXPECT_EQ(separators.ThousandSep, GetParam().thousand);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Locales, LocaleSeparatorsTest, ::testing::Values(
    LocaleCase{QLocale(QLocale::English, QLocale::UnitedStates), u'.', u','},
    LocaleCase{QLocale(QLocale::German, QLocale::Germany),       u',', u'.'},
    LocaleCase{QLocale(QLocale::C),                              u'.', u','}));
// clang-format on

TEST(LocaleSeparators, EqualSeparatorsFallBackToPointAndComma) {
    TNumberSeparators separators{u'x', u'y'};
    // The arguments are the decimal and thousand strings; when they are equal, the pair falls back
    // to '.' and ','.
    ApplySeparators(separators, QStringLiteral(","), QStringLiteral(","));
    EXPECT_EQ(separators.DecimalSep, u'.');
    EXPECT_EQ(separators.ThousandSep, u',');
}

TEST(LocaleSeparators, UnreadableLocaleKeepsThePreviousSeparators) {
    TNumberSeparators separators{u',', u'.'};
    // Empty strings leave the earlier separators untouched.
    ApplySeparators(separators, QString(), QString());
    EXPECT_EQ(separators.DecimalSep, u',');
    EXPECT_EQ(separators.ThousandSep, u'.');
    // Before any locale was read both are the same "nothing", which the rule turns into '.' and ','.
    TNumberSeparators unset{QChar(), QChar()};
    ApplySeparators(unset, QString(), QString());
    EXPECT_EQ(unset.DecimalSep, u'.');
    EXPECT_EQ(unset.ThousandSep, u',');
}

} // namespace
} // namespace drelm::model
