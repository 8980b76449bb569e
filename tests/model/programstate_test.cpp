#include "model/programstate.h"

#include <gtest/gtest.h>
#include <memory>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace drelm::model {
namespace {

class ProgramStateTest : public ::testing::Test {
protected:
    std::unique_ptr<ProgramState> state = std::make_unique<ProgramState>();
};

TEST_F(ProgramStateTest, ResetGivesStartUpValues) {
    state->Parameters.ParameterCount = 19;
    state->Drives.DriveTable.append(TDriveRecord{});
    state->HistoryFiles[2] = QStringLiteral("/tmp/a.DRELMProj");
    state->StartFileName = QStringLiteral("/tmp/b.DRELMProj");
    state->OpenStartFile = true;
    state->Separators = {u'x', u'y'};

    ResetProgramState(*state);

    EXPECT_EQ(state->Parameters.ParameterCount, 0);
    EXPECT_EQ(state->Drives.DriveTable.DriveCount(), 0);
    EXPECT_TRUE(state->HistoryFiles[2].isEmpty());
    EXPECT_TRUE(state->StartFileName.isEmpty());
    EXPECT_FALSE(state->OpenStartFile);
    TNumberSeparators system{u'x', u'y'};
    InitLocaleSeparators(system);
    EXPECT_EQ(state->Separators.DecimalSep, system.DecimalSep);
    EXPECT_EQ(state->Separators.ThousandSep, system.ThousandSep);
}

TEST(ProgramFolder, IsTheProgramFilesFolderAndNeverEmpty) {
    EXPECT_EQ(ProgramFolderOf("/opt/drelm/bin/drelm"), QStringLiteral("/opt/drelm/bin"));
    EXPECT_EQ(ProgramFolderOf("/drelm"), QStringLiteral("/"));
    EXPECT_EQ(ProgramFolderOf(QByteArray("/opt/\xc3\xa4/drelm")), QStringLiteral(u"/opt/\u00e4"));
    // A name that cannot be decoded gives a folder that does not exist, which the database load reports.
    EXPECT_FALSE(QFileInfo::exists(ProgramFolderOf(QByteArray("/tmp/\xff\xfe/drelm"))));
    EXPECT_FALSE(ProgramFolderOf(QByteArray("/tmp/\xff\xfe/drelm")).isEmpty());
}

TEST_F(ProgramStateTest, FoldersAreTheProgramsAndTheSystemsWithoutTrailingSeparator) {
    ResetProgramState(*state);
    EXPECT_EQ(state->ProgramDir, QCoreApplication::applicationDirPath());
    EXPECT_FALSE(state->TempDir.endsWith(u'/'));
    EXPECT_EQ(state->TempDir + u'/', GetTempDirectory());
    EXPECT_EQ(state->HelpFile, state->ProgramDir + QStringLiteral("/DRELM.HLP"));
}

struct EfficiencyCase {
    double power;
    double efficiency;
};

class DefaultMotorEfficiencyTest : public ::testing::TestWithParam<EfficiencyCase> {};

TEST_P(DefaultMotorEfficiencyTest, LimitsBelongToTheLowerRow) {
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
    ApplySeparators(separators, QStringLiteral(","), QStringLiteral(","));
    EXPECT_EQ(separators.DecimalSep, u'.');
    EXPECT_EQ(separators.ThousandSep, u',');
}

TEST(LocaleSeparators, UnreadableLocaleKeepsThePreviousSeparators) {
    TNumberSeparators separators{u',', u'.'};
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
