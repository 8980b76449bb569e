/*
 * Tests Calculate_Single_System. The fixture adds system records, and each call computes one
 * system's fundamental and harmonic currents, voltage distortion, and IEEE 519 and IEC verdicts at
 * each PCC, then writes the system page labels. Failures are reported as coded messages while the
 * labels written so far are kept. Further cases cover system number 0 clearing the results, the
 * spectrum refreshed from drive records at the previous short-circuit current, and exact equality
 * of voltage THD at PCC1 and PCC2 over random inputs.
 */
#include "engine/singlesystem.h"
#include "engine/compliance.h"
#include "enginefixture.h"
#include "model/units.h"

#include <random>

using namespace Qt::Literals::StringLiterals;

namespace drelm::engine {
namespace {

using test::EngineTest;

class SingleSystemTest : public EngineTest {
protected:
    /// A twelve-pulse system of the given power in kW, efficiency 0.95, with 30 % of order 5.
    int addDriveSystem(float kw) {
        // The 0 HP is replaced below, because this helper sets the power in kW and derives the HP
        // from it.
        model::TSystemRecord record = test::SystemOf(model::apptype::TwelvePulse, 0, 0.95f);
        record.PowerkW = kw;
        record.PowerHP = static_cast<float>(model::KwToHp(kw));
        record.Spectrum = test::Spectrum({{5, 30.0f}});
        // Returns the system number that the calculation is given.
        return addSystem(record);
    }
    const TSystemSummary& summary() const { return calc->SystemSummary; }
};

TEST_F(SingleSystemTest, FundamentalCurrentOfADriveSystem) {
    Calculate_Single_System(ctx, addDriveSystem(100));
    // 100 kW / 0.95 = 105.263 kW; / (sqrt(3) x 480 V x 0.95 x 0.97) = 137.4 A; x 480 / 13800 = 4.78 A.
    EXPECT_NEAR(summary().FundamentalAmps[2], 137.40, 0.005);
    // PCC1 carries the PCC2 current scaled by the voltage ratio, 137.4 x 480 / 13800.
    EXPECT_NEAR(summary().FundamentalAmps[1], 4.779, 0.0005);
    // PCC3 carries exactly the PCC2 value.
    EXPECT_EQ(summary().FundamentalAmps[3], summary().FundamentalAmps[2]);
    EXPECT_EQ(label("lblAmpsFundamentalPcc2Value"), u"137.4"_s);
    EXPECT_EQ(label("lblAmpsFundamentalPcc1Value"), u"4.8"_s);
    EXPECT_TRUE(messages.texts().empty());
}

TEST_F(SingleSystemTest, OneHarmonicOrderGivesItsPercentAsDistortionAtBothPccs) {
    Calculate_Single_System(ctx, addDriveSystem(100));
    const TSpectraSlot& slot = calc->SystemSpectra.System;
    for (int p = 1; p <= PccCount; ++p) {
        EXPECT_NEAR(summary().CurrentTdd[p], 30.0, 1e-4) << p;
        EXPECT_NEAR(slot.CurrentPercent[p][5], 30.0, 1e-4) << p;
        // Each PWHC term is the order times its percentage squared: 5 x 30^2 = 4500.
        EXPECT_NEAR(slot.PwhcTerms[p][5], 5 * 900.0, 0.1) << p;
        EXPECT_EQ(slot.CurrentPercent[p][1], 100.0f);
    }
    // 30 % of 137.4 A; a fifth harmonic over 23.43 uH drops 1.82 V of the 277.1 V phase voltage.
    EXPECT_NEAR(summary().HarmonicAmps[2], 41.22, 0.005);
    // 1.82 V of the 277.1 V phase voltage (480 / sqrt(3)) is 0.657 %.
    EXPECT_NEAR(summary().VoltageThd[2], 0.657, 0.0005);
    EXPECT_FLOAT_EQ(summary().VoltageThd[1], summary().VoltageThd[2]);
    EXPECT_EQ(label("lblITddPcc1Value"), u"30.0"_s);
    EXPECT_EQ(label("lblVThdPcc1Value"), label("lblVThdPcc2Value"));
    // Isc/IL 31377 / 137.4 = 228.4 (band 5, TDD limit 15 %): the current test fails everywhere.
    EXPECT_EQ(label("lblIscLoadPcc2Value"), u"228.4"_s);
    EXPECT_EQ(Ieee519BandOf(summary().IscToLoad[2]), 5);
    EXPECT_EQ(label("lblGeneralPcc1Ieee519"), u"No"_s);
    // Order 5 lies outside the PWHC orders; THC 30 is within 0.11 x 228.4 + 9 = 34.1, I5 30 above 28.6.
    EXPECT_EQ(calc->SystemCompliance.Counters.Iec[2], 1);
    EXPECT_EQ(label("lblIecPcc3Iec"), u"No"_s);
}

TEST_F(SingleSystemTest, CompliantSystemShowsYesAndItsContribution) {
    // Three units of 50 HP with 1 % at order 17 pass every test, and the contribution is 3 x 50 =
    // 150 HP.
    model::TSystemRecord record = test::SystemOf(model::apptype::EighteenPulse, 50, 0.9f, 3);
    record.Spectrum = test::Spectrum({{17, 1.0f}});
    Calculate_Single_System(ctx, addSystem(record));
    for (const char* name : {"lblSpecialPcc2Ieee519", "lblDedicatedPcc1Ieee519", "lblIecPcc1Iec"})
        EXPECT_EQ(label(name), u"Yes"_s) << name;
    EXPECT_EQ(label("lblContributionSystemTypeValue2"), u"18 Pulse System"_s);
    EXPECT_EQ(label("lblContributionLoadValue"), u"150"_s);
    EXPECT_EQ(label("lblContributionLoadUnits"), u"HP"_s);
    EXPECT_EQ(label("lblUtilityKvaValue"), u"50,000"_s);
    EXPECT_EQ(label("lblUserZValue"), u"5.75"_s);
    EXPECT_EQ(label("lblUserIscValue"), u"31,378"_s);
    EXPECT_EQ(label("lblContributionFrequencyValue"), u"60"_s);
    EXPECT_EQ(label("PCC1_TR_LOAD"), u"Load: (0.0 %)"_s);
}

TEST_F(SingleSystemTest, ZeroPowerFailsAfterTheTypeLabels) {
    // Seeded so that a later check can show the failure stops before the current labels are
    // written.
    editor[u"lblAmpsFundamentalPcc2Value"_s].text = u"12.3"_s;
    const int n = addDriveSystem(0);
    Calculate_Single_System(ctx, n);
    EXPECT_EQ(messages.texts(), std::vector<QString>{u"Calculation Error Code: 0003"_s});
    const std::vector<QString> written{u"lblContributionSystemTypeValue"_s,
                                       u"lblContributionSystemTypeValue2"_s, u"ErrorMessage"_s};
    // Only the two type labels and the error text are written; every result label is skipped.
    EXPECT_EQ(editor.textsWritten(), written);
    EXPECT_EQ(label("lblAmpsFundamentalPcc2Value"), u"12.3"_s);
    EXPECT_EQ(summary().FundamentalAmps[2], 0.0f);
    // The transformer step ran before the failure.
    EXPECT_NEAR(calc->TransformerResults.UserShortCircuitAmps, 31377.7, 0.1);
    // The voltage ratio is computed even though the power is zero.
    EXPECT_NEAR(calc->VoltageRatio, 480.0 / 13800.0, 1e-7);
}

TEST_F(SingleSystemTest, ZeroEfficiencyFails) {
    model::TSystemRecord record = test::SystemOf(1, 10, 0.0f);
    Calculate_Single_System(ctx, addSystem(record));
    // Zero efficiency gives the same code as zero power.
    EXPECT_EQ(messages.texts(), std::vector<QString>{u"Calculation Error Code: 0003"_s});
}

TEST_F(SingleSystemTest, LinearLoadTakesTheMotorEfficiencyOfItsPowerInHp) {
    model::TSystemRecord record = test::SystemOf(model::apptype::Linear, 0, 0.88f);
    // 50 kW is 67.02 HP, which selects a motor efficiency of 0.945; the record's 0.88 is used only
    // as the divisor's last factor.
    record.PowerkW = 50; // 67.02 HP: efficiency 0.945
    Calculate_Single_System(ctx, addSystem(record));
    // 50 kW / 0.945 = 52.91 kW; / (sqrt(3) x 480 V x 0.88) = 72.3 A.
    EXPECT_NEAR(summary().FundamentalAmps[2], 72.32, 0.005);
    // A linear load has no harmonic current.
    EXPECT_EQ(summary().HarmonicAmps[2], 0.0f);
    EXPECT_EQ(label("lblContributionSystemTypeValue"), u"Linear System"_s);
}

TEST_F(SingleSystemTest, SystemNumberZeroClearsTheResultsSilently) {
    Calculate_Single_System(ctx, addDriveSystem(100));
    // Clears the record of writes so that the check below sees only what the call with system 0
    // writes.
    editor.forgetTextsWritten();
    Calculate_Single_System(ctx, 0);
    EXPECT_EQ(summary().FundamentalAmps[2], 0.0f);
    EXPECT_EQ(calc->SystemSpectra.System.CurrentAmps[2][5], 0.0f);
    // System 0 zeroes the results without writing any label or reporting any message.
    EXPECT_TRUE(editor.textsWritten().empty());
    EXPECT_TRUE(messages.texts().empty());
}

TEST_F(SingleSystemTest, RefreshesTheSpectrumAtThePreviousShortCircuitCurrent) {
    // Two drive records of the same type and power whose spectra are keyed at 10000 A and 50000 A.
    addDrive(test::Drive("A", 10, 1, 10000, test::Spectrum({{5, 40.0f}})));
    addDrive(test::Drive("B", 10, 1, 50000, test::Spectrum({{5, 20.0f}})));
    calc->TransformerResults.UserShortCircuitAmps = 30000; // left by an earlier transformer calculation
    const int n = addSystem(test::SystemOf(1, 10, 0.9f));
    Calculate_Single_System(ctx, n);
    // Halfway between the two keys; the calculation's own transformer step comes afterwards.
    EXPECT_FLOAT_EQ(globals->SystemRecords[n].Spectrum[5], 30.0f);
    EXPECT_EQ(globals->SystemRecords[n].CatalogNumber, u"B"_s);
    // The transformer step later replaces the 30000 A, which proves the lookup used the earlier
    // value.
    EXPECT_NEAR(calc->TransformerResults.UserShortCircuitAmps, 31377.7, 0.1);
}

TEST_F(SingleSystemTest, VoltageDistortionIsTheSameAtPcc1AndPcc2ToTheLastDigit) {
    // A fixed seed keeps the 300 random cases the same on every run.
    std::mt19937 random(2103);
    const char* utilityVoltages[] = {"4160", "12470", "13800", "34500", "69000"};
    const char* userVoltages[] = {"208", "400", "480", "600", "4160"};
    for (int i = 0; i < 300; ++i) {
        editor[u"A102"_s].text = QString::fromLatin1(utilityVoltages[random() % std::size(utilityVoltages)]);
        editor[u"A106D"_s].text = QString::fromLatin1(userVoltages[random() % std::size(userVoltages)]);
        // User transformer impedance from 1.00 to 20.99 in steps of 0.01.
        editor[u"A107"_s].text = QString::number(1 + static_cast<int>(random() % 2000) / 100.0);
        model::TSystemRecord record = test::SystemOf(1, static_cast<float>(1 + random() % 2000), 0.9f,
                                                     static_cast<std::uint16_t>(1 + random() % 20));
        // Orders 2 up to HarmonicCount each get 0.00 to 99.99 %.
        for (int h = 2; h <= model::HarmonicCount; ++h)
            record.Spectrum[h] = static_cast<float>(random() % 10000) / 100.0f;
        // Resetting the count stops systems from piling up across iterations.
        globals->SystemCount = 0;
        Calculate_Single_System(ctx, addSystem(record));
        ASSERT_TRUE(messages.texts().empty());
        // Exact equality, not closeness: both PCCs must give the same float.
        ASSERT_EQ(summary().VoltageThd[1], summary().VoltageThd[2]) << i;
        ASSERT_EQ(calc->SystemSpectra.System.VoltagePercent[1], calc->SystemSpectra.System.VoltagePercent[2]);
        ASSERT_EQ(label("lblVThdPcc1Value"), label("lblVThdPcc2Value")) << i;
    }
}

TEST_F(SingleSystemTest, AnyFailureInsideTheCalculationIsReportedAsItsCode) {
    // Writing this label throws inside the calculation, the way a real window may fail.
    editor.failingCall = u"lblIscLoadPcc2Value"_s;
    Calculate_Single_System(ctx, addDriveSystem(100));
    EXPECT_EQ(messages.texts(), std::vector<QString>{u"Calculation Error Code: 0003"_s});
    // The currents are computed before that label is written, so they keep their values.
    EXPECT_NEAR(summary().FundamentalAmps[2], 137.40, 0.005); // computed before the failure
    // The error text is refreshed after the failure, so it is the last label written.
    EXPECT_EQ(editor.textsWritten().back(), u"ErrorMessage"_s); // the error text still refreshed
}

// One row of the table: configuration code, built-in DC-link flag, and the expected name from
// ApplicationTypeName.
struct TypeNameCase {
    std::int32_t code;
    bool dcLink;
    const char* name;
};

class ApplicationTypeNameTest : public ::testing::TestWithParam<TypeNameCase> {};

TEST_P(ApplicationTypeNameTest, NamesTheType) {
    EXPECT_EQ(ApplicationTypeName(GetParam().code, GetParam().dcLink), QString::fromLatin1(GetParam().name));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Codes, ApplicationTypeNameTest, ::testing::Values(
    TypeNameCase{0,  true,  "Linear System"},
    TypeNameCase{1,  true,  "6 Pulse System (Int. 3% DC-Link Choke)"},
    TypeNameCase{2,  true,  "6 Pulse System with 3% DC-Link Choke"},
    TypeNameCase{4,  true,  "6 Pulse System with 3% AC-Line Reactor (Int. 3% DC-Link Choke)"},
    TypeNameCase{4,  false, "6 Pulse System with 3% AC-Line Reactor"},
    TypeNameCase{6,  false, "6 Pulse System with 5% DC-Link Choke and 3% AC-Line Reactor"},
    TypeNameCase{7,  true,  "6 Pulse System with 5% AC-Line Reactor (Int. 3% DC-Link Choke)"},
    TypeNameCase{9,  false, "6 Pulse System with 5% DC-Link Choke and 5% AC-Line Reactor"},
    TypeNameCase{10, true,  "12 Pulse System"},
    TypeNameCase{11, false, "18 Pulse System"},
    TypeNameCase{12, false, "N/A"},
    TypeNameCase{-1, false, "N/A"}));
// clang-format on

} // namespace
} // namespace drelm::engine
