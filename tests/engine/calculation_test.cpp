#include "engine/compliance.h"
#include "engine/resulttexts.h"
#include "enginefixture.h"
#include "model/units.h"
#include "support/projectbuilder.h"

#include <array>
#include <cstring>
#include <random>

using namespace Qt::Literals::StringLiterals;

namespace drelm::engine {
namespace {

using test::ProjectOf;
using test::SupplyFields;

const model::TNumberSeparators Separators;

/// A result's text at PCC1, PCC2 and PCC3.
using PccTexts = SummaryTexts::PccTexts;

/// The default supply: utility 50000 kVA, 13800 V, 8 %Z; customer 1500 kVA, 480 V, 5.75 %Z (31377 A); 60 Hz.
class ProjectCalculationTest : public test::CalculationTest {
protected:
    /// The results of a project of that one system.
    SystemResults calculateOne(const model::TSystemRecord& record, const SupplyFields& fields = {}) {
        const ProjectResults results = calculate(ProjectOf({record}, fields));
        EXPECT_EQ(results.Systems.size(), 1u);
        return results.Systems.empty() ? SystemResults{} : results.Systems.front();
    }
    /// A twelve-pulse system of the given power in kW, efficiency 0.95, with 30 % of order 5 of its own.
    static model::TSystemRecord driveSystem(float kw) {
        model::TSystemRecord record = test::SystemOf(model::apptype::TwelvePulse, 0, 0.95f);
        record.PowerkW = kw;
        record.PowerHP = static_cast<float>(model::KwToHp(kw));
        record.Spectrum = test::Spectrum({{5, 30.0f}});
        return record;
    }
};

// ---------------------------------------------------------------------------------------------------------
// One system

TEST_F(ProjectCalculationTest, FundamentalCurrentOfADriveSystem) {
    const SystemResults system = calculateOne(driveSystem(100));
    // 100 kW / 0.95 = 105.263 kW; / (sqrt(3) x 480 V x 0.95 x 0.97) = 137.4 A; x 480 / 13800 = 4.78 A.
    EXPECT_NEAR(system.Summary.FundamentalAmps[2], 137.40, 0.005);
    EXPECT_NEAR(system.Summary.FundamentalAmps[1], 4.779, 0.0005);
    EXPECT_EQ(system.Summary.FundamentalAmps[3], system.Summary.FundamentalAmps[2]);
    EXPECT_EQ(SystemSummaryTexts(Separators, system).FundamentalAmps,
              (PccTexts{u"4.8"_s, u"137.4"_s, u"137.4"_s}));
}

TEST_F(ProjectCalculationTest, OneHarmonicOrderGivesItsPercentAsDistortionAtBothPccs) {
    const SystemResults system = calculateOne(driveSystem(100));
    const TSystemSummary& summary = system.Summary;
    for (int p = 1; p <= PccCount; ++p) {
        EXPECT_NEAR(summary.CurrentTdd[p], 30.0, 1e-4) << p;
        EXPECT_NEAR(system.Spectra.CurrentPercent[p][5], 30.0, 1e-4) << p;
        EXPECT_NEAR(system.Spectra.PwhcTerms[p][5], 5 * 900.0, 0.1) << p;
        EXPECT_EQ(system.Spectra.CurrentPercent[p][1], 100.0f);
    }
    // 30 % of 137.4 A; a fifth harmonic over 23.43 uH drops 1.82 V of the 277.1 V phase voltage.
    EXPECT_NEAR(summary.HarmonicAmps[2], 41.22, 0.005);
    EXPECT_NEAR(summary.VoltageThd[2], 0.657, 0.0005);
    EXPECT_FLOAT_EQ(summary.VoltageThd[1], summary.VoltageThd[2]);
    const SummaryTexts texts = SystemSummaryTexts(Separators, system);
    EXPECT_EQ(texts.CurrentTdd, (PccTexts{u"30.0"_s, u"30.0"_s, u"30.0"_s}));
    EXPECT_EQ(texts.VoltageThd[0], texts.VoltageThd[1]);
    // Isc/IL 31377 / 137.4 = 228.4 (band 5, TDD limit 15 %): the current test fails everywhere.
    EXPECT_EQ(texts.IscToLoad[1], u"228.4"_s);
    EXPECT_EQ(Ieee519BandOf(summary.IscToLoad[2]), 5);
    EXPECT_EQ(texts.Ieee519[General], (PccTexts{u"No"_s, u"No"_s, u"No"_s}));
    // Order 5 lies outside the PWHC orders; THC 30 is within 0.11 x 228.4 + 9 = 34.1, I5 30 above 28.6.
    EXPECT_EQ(system.Compliance.Counters.Iec[2], 1);
    EXPECT_EQ(texts.Iec[2], u"No"_s);
}

TEST_F(ProjectCalculationTest, CompliantSystemShowsYesAndItsContribution) {
    model::TSystemRecord record = test::SystemOf(model::apptype::EighteenPulse, 50, 0.9f, 3);
    record.Spectrum = test::Spectrum({{17, 1.0f}});
    const ProjectResults results = calculate(ProjectOf({record}));
    const SystemResults& system = results.Systems.at(0);
    const SummaryTexts texts = SystemSummaryTexts(Separators, system);
    EXPECT_EQ(texts.Ieee519[Special][1], u"Yes"_s);
    EXPECT_EQ(texts.Ieee519[Dedicated][0], u"Yes"_s);
    EXPECT_EQ(texts.Iec[0], u"Yes"_s);
    EXPECT_EQ(ApplicationTypeName(system.Record.ApplicationType, system.Record.DcLinkFlag),
              u"18 Pulse System"_s);
    // 3 x 50 HP.
    EXPECT_EQ(InstalledPowerText(Separators, system.InstalledPower), u"150"_s);
    const SupplyTexts supply = SupplyTextsOf(Separators, results);
    EXPECT_EQ(supply.Frequency, u"60"_s);
    EXPECT_EQ(supply.Utility[0], u"50,000"_s);
    EXPECT_EQ(supply.User[2], u"5.75"_s);
    EXPECT_EQ(supply.User[3], u"31,378"_s);
    // 3 x 37.3 kW / 0.9 at PCC2 is 162.3 A; at PCC1 5.6 A of the utility transformer's 2091.8 A.
    EXPECT_EQ(TransformerLoadCaption(Separators, results.UtilityLoadPercent), u"Load: (0.3 %)"_s);
}

TEST_F(ProjectCalculationTest, LinearLoadTakesTheMotorEfficiencyOfItsPowerInHp) {
    model::TSystemRecord record = test::SystemOf(model::apptype::Linear, 0, 0.88f);
    record.PowerkW = 50; // 67.02 HP: efficiency 0.945
    const SystemResults system = calculateOne(record);
    // 50 kW / 0.945 = 52.91 kW; / (sqrt(3) x 480 V x 0.88) = 72.3 A.
    EXPECT_NEAR(system.Summary.FundamentalAmps[2], 72.32, 0.005);
    EXPECT_EQ(system.Summary.HarmonicAmps[2], 0.0f);
    EXPECT_EQ(system.Drive, DriveMatch::NotNeeded);
    EXPECT_TRUE(system.Known);
    EXPECT_EQ(ApplicationTypeName(system.Record.ApplicationType, system.Record.DcLinkFlag),
              u"Linear System"_s);
}

TEST_F(ProjectCalculationTest, VoltageDistortionIsTheSameAtPcc1AndPcc2ToTheLastDigit) {
    std::mt19937 random(2103);
    const char* utilityVoltages[] = {"4160", "12470", "13800", "34500", "69000"};
    const char* userVoltages[] = {"208", "400", "480", "600", "4160"};
    for (int i = 0; i < 300; ++i) {
        SupplyFields fields;
        fields.A102 = QString::fromLatin1(utilityVoltages[random() % std::size(utilityVoltages)]);
        fields.A106D = QString::fromLatin1(userVoltages[random() % std::size(userVoltages)]);
        fields.A107 = QString::number(1 + static_cast<int>(random() % 2000) / 100.0);
        model::TSystemRecord record = test::SystemOf(1, static_cast<float>(1 + random() % 2000), 0.9f,
                                                     static_cast<std::uint16_t>(1 + random() % 20));
        for (int h = 2; h <= model::HarmonicCount; ++h)
            record.Spectrum[h] = static_cast<float>(random() % 10000) / 100.0f;
        const ProjectResults results = calculate(ProjectOf({record}, fields));
        ASSERT_TRUE(results.Errors.isEmpty()) << i;
        const SystemResults& system = results.Systems.at(0);
        ASSERT_EQ(system.Summary.VoltageThd[1], system.Summary.VoltageThd[2]) << i;
        ASSERT_EQ(system.Spectra.VoltagePercent[1], system.Spectra.VoltagePercent[2]) << i;
        ASSERT_EQ(results.VoltageThd[1], results.VoltageThd[2]) << i;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Drives found and missing

// The spectrum of a drive found is taken at this project's short-circuit current, whatever was calculated
// before.
TEST_F(ProjectCalculationTest, ADriveFoundGivesItsSpectrumAtTheProjectsShortCircuitCurrent) {
    addDrive(test::Drive("A", 10, 1, 10000, test::Spectrum({{5, 40.0f}})));
    addDrive(test::Drive("B", 10, 1, 50000, test::Spectrum({{5, 20.0f}})));
    const model::TSystemRecord record = test::SystemOf(1, 10, 0.9f);
    // 31377.7 A lies 0.534 of the way from 10000 to 50000 A: 40 - 0.534 x 20 = 29.31 %.
    const SystemResults system = calculateOne(record);
    EXPECT_EQ(system.Drive, DriveMatch::Found);
    EXPECT_NEAR(system.Record.Spectrum[5], 29.31, 0.005);
    EXPECT_EQ(system.Record.CatalogNumber, u"B"_s);
    // 2.875 %Z doubles the short-circuit current to 62755 A, above every key: B's spectrum.
    SupplyFields stiffer;
    stiffer.A107 = u"2.875"_s;
    EXPECT_EQ(calculateOne(record, stiffer).Record.Spectrum[5], 20.0f);
    EXPECT_NEAR(calculateOne(record).Record.Spectrum[5], 29.31, 0.005);
}

TEST_F(ProjectCalculationTest, AMissingDriveIsCalculatedWithTheSpectrumTheProjectHolds) {
    addDrive(test::Drive("S6-20", 20, 1, 30000, test::Spectrum({{5, 35.0f}})));
    model::TSystemRecord record = test::SystemOf(1, 100, 0.93f);
    record.CatalogNumber = u"Own"_s;
    record.Spectrum = test::Spectrum({{5, 30.0f}, {7, 40.0f}});
    const ProjectResults results = calculate(ProjectOf({record}));
    const SystemResults& system = results.Systems.at(0);
    EXPECT_EQ(system.Drive, DriveMatch::Missing);
    EXPECT_TRUE(system.Known);
    EXPECT_EQ(system.Record, record);
    // sqrt(30^2 + 40^2) = 50 %.
    EXPECT_NEAR(system.Summary.CurrentTdd[2], 50.0, 1e-4);
    EXPECT_TRUE(results.VerdictsKnown);
    EXPECT_EQ(ProjectSummaryTexts(Separators, results).Ieee519[General][1], u"No"_s);
}

// Nothing is known of the harmonics of a drive that the database does not have and the project holds no
// spectrum of: its values are calculated, its verdicts and the project's cannot be given.
TEST_F(ProjectCalculationTest, AMissingDriveWithoutASpectrumHasNoVerdicts) {
    model::TSystemRecord linear = test::SystemOf(model::apptype::Linear, 10, 0.9f);
    model::TSystemRecord unknown = test::SystemOf(1, 100, 0.93f);
    const ProjectResults results = calculate(ProjectOf({linear, unknown}));
    ASSERT_EQ(results.Systems.size(), 2u);
    EXPECT_TRUE(results.Systems[0].Known);
    EXPECT_EQ(results.Systems[1].Drive, DriveMatch::Missing);
    EXPECT_FALSE(results.Systems[1].Known);
    EXPECT_FALSE(results.VerdictsKnown);
    EXPECT_TRUE(results.Errors.isEmpty());
    EXPECT_GT(results.Systems[1].Summary.FundamentalAmps[2], 100.0f);

    const SummaryTexts system = SystemSummaryTexts(Separators, results.Systems[1]);
    const SummaryTexts project = ProjectSummaryTexts(Separators, results);
    for (const SummaryTexts& texts : {system, project}) {
        for (const PccTexts& verdicts : texts.Ieee519)
            EXPECT_EQ(verdicts, (PccTexts{u"N/A"_s, u"N/A"_s, u"N/A"_s}));
        EXPECT_EQ(texts.Iec, (PccTexts{u"N/A"_s, u"N/A"_s, u"N/A"_s}));
    }
    EXPECT_EQ(SystemSummaryTexts(Separators, results.Systems[0]).Iec[1], u"Yes"_s);
}

// ---------------------------------------------------------------------------------------------------------
// The project

TEST_F(ProjectCalculationTest, WithoutSystemsAProjectHasTheResultsOfNoLoad) {
    SupplyFields withPreExistingLoad;
    withPreExistingLoad.A115 = u"20.0"_s;
    withPreExistingLoad.A116 = u"100"_s;
    const ProjectResults results = calculate(ProjectOf({}, withPreExistingLoad));
    EXPECT_FALSE(results.hasSystems());
    EXPECT_EQ(results.ConverterLoadTotals, (std::array<float, 21>{}));
    EXPECT_EQ(results.UtilityLoadPercent, 0.0f);
    EXPECT_EQ(results.UserLoadPercent, 0.0f);
    EXPECT_EQ(results.PreExisting.Hp, 0.0);
    EXPECT_EQ(InstalledPowerText(Separators, results.TotalProjectPower), u"0"_s);
    EXPECT_EQ(TransformerLoadCaption(Separators, results.UserLoadPercent), u"Load: (0.0 %)"_s);
    EXPECT_EQ(LoadPercentText(Separators, results.UserLoadPercent), u"0.0 %"_s);
    const SummaryTexts texts = ProjectSummaryTexts(Separators, results);
    EXPECT_EQ(texts.HarmonicAmps[2], u"0.0"_s);
    EXPECT_EQ(texts.VoltageThd[0], u"0.0"_s);
    // The verdicts of no load at all.
    EXPECT_EQ(texts.Iec[1], VerdictText(TComplianceVerdicts{}.Iec[2]));
    EXPECT_TRUE(results.VerdictsKnown);
    EXPECT_TRUE(results.TransformerError.isEmpty());
    EXPECT_TRUE(results.Errors.isEmpty());
    // The transformers are calculated all the same.
    EXPECT_NEAR(results.Transformers.UserShortCircuitAmps, 31377.7, 0.1);
}

TEST_F(ProjectCalculationTest, InstalledPowerCountsABuiltInChokeAsAThreePercentChoke) {
    model::TSystemRecord withChoke = test::SystemOf(1, 10, 0.9f, 2);
    withChoke.DcLinkFlag = true;
    const ProjectResults results = calculate(ProjectOf({withChoke, test::SystemOf(1, 5, 0.9f, 1)}));
    std::array<float, 21> expected{};
    expected[1] = 5;  // 6 Pulse System
    expected[2] = 20; // with 3% DC-Link Choke: 2 x 10 HP with the choke built in
    EXPECT_EQ(results.ConverterLoadTotals, expected);
    EXPECT_EQ(results.TotalProjectPower, 25.0f);
}

TEST_F(ProjectCalculationTest, PreExistingLoadAddsItsFundamentalAndPower) {
    SupplyFields fields;
    fields.A115 = u"20.0"_s;
    fields.A116 = u"100"_s;
    const ProjectResults results =
        calculate(ProjectOf({test::SystemOf(model::apptype::Linear, 10, 0.9f)}, fields));
    // 100 A at 20 % THD: 20 A of harmonics beside sqrt(100^2 - 20^2) = 97.98 A; at 480 V 81.46 kVA, 109.2 HP.
    const TPreExistingResults& load = results.PreExisting;
    EXPECT_NEAR(load.FundamentalAmps, 97.980, 0.0005);
    EXPECT_DOUBLE_EQ(load.HarmonicAmps, 20.0);
    EXPECT_NEAR(load.Kva, 81.459, 0.0005);
    EXPECT_NEAR(load.Hp, 109.19, 0.005);
    const float systems = results.Totals.CurrentAmps[2][1];
    EXPECT_FLOAT_EQ(results.FundamentalAmps[2], systems + 97.97959f);
    EXPECT_NEAR(results.Totals.CurrentPercent[2][1], systems / (systems + 97.97959) * 100, 1e-4);
    EXPECT_FLOAT_EQ(results.HarmonicAmps[2], 20.0f);
    EXPECT_FLOAT_EQ(results.CurrentTdd[2], 20.0f);
    // 10 HP of the system plus 109.2 HP of the pre-existing load.
    EXPECT_EQ(InstalledPowerText(Separators, results.TotalProjectPower), u"119"_s);
}

TEST_F(ProjectCalculationTest, PreExistingLoadWithoutAFundamentalFailsTheProject) {
    SupplyFields fields;
    fields.A115 = u"150.0"_s; // more harmonic current than rms current
    fields.A116 = u"100"_s;
    const ProjectResults results =
        calculate(ProjectOf({test::SystemOf(model::apptype::Linear, 10, 0.9f)}, fields));
    EXPECT_EQ(results.Errors, QStringList{u"Calculation Error Code: 0001"_s});
    EXPECT_FALSE(results.VerdictsKnown);
    // The entered values are taken first; the failure comes before the harmonic current.
    EXPECT_DOUBLE_EQ(results.PreExisting.CurrentThd, 150.0);
    EXPECT_EQ(results.PreExisting.HarmonicAmps, 0.0);
}

TEST_F(ProjectCalculationTest, IecVerdictsLeaveOutThePreExistingLoad) {
    model::TSystemRecord twelvePulse = test::SystemOf(model::apptype::TwelvePulse, 100, 0.95f, 2);
    twelvePulse.Spectrum = test::Spectrum({{5, 12.0f}, {11, 9.0f}, {13, 7.0f}, {17, 2.0f}});
    const ProjectResults without = calculate(ProjectOf({twelvePulse}));
    SupplyFields fields;
    fields.A116 = u"400"_s;
    const ProjectResults with = calculate(ProjectOf({twelvePulse}, fields));
    EXPECT_EQ(with.Counters.Iec, without.Counters.Iec);
    EXPECT_GT(without.Counters.Iec[2], 0);
    // The IEEE 519 test does take it: the larger fundamental lowers every percentage.
    EXPECT_LT(with.Counters.Current[2], without.Counters.Current[2]);
}

// Each system's failure is told once, and the project's totals, which have no current then, fail after them.
TEST_F(ProjectCalculationTest, SystemsWithoutCurrentFailThemselvesAndTheProject) {
    model::TSystemRecord idle = driveSystem(0);
    model::TSystemRecord noEfficiency = driveSystem(100);
    noEfficiency.PowerFactorOrEfficiency = 0;
    const ProjectResults results = calculate(ProjectOf({idle, noEfficiency}));
    EXPECT_EQ(results.Errors,
              (QStringList{u"Calculation Error Code: 0003"_s, u"Calculation Error Code: 0001"_s}));
    ASSERT_EQ(results.Systems.size(), 2u);
    for (const SystemResults& system : results.Systems) {
        EXPECT_FALSE(system.Known);
        EXPECT_EQ(SystemSummaryTexts(Separators, system).Iec[1], u"N/A"_s);
    }
    EXPECT_FALSE(results.VerdictsKnown);
    // The transformer step ran before the failures.
    EXPECT_NEAR(results.Transformers.UserShortCircuitAmps, 31377.7, 0.1);
    EXPECT_NEAR(results.VoltageRatio, 480.0 / 13800.0, 1e-7);
}

TEST_F(ProjectCalculationTest, TransformerValuesThatCannotBeCalculatedFailTheProjectWithTheirCause) {
    SupplyFields fields;
    fields.A102 = u"0"_s; // a utility transformer of 0 V
    const ProjectResults results = calculate(ProjectOf({driveSystem(100)}, fields));
    EXPECT_EQ(results.Errors,
              QStringList{u"The project cannot be calculated with the values entered (Floating point "
                          u"division by zero).\r\rPlease check the utility and transformer data."_s});
    EXPECT_FALSE(results.VerdictsKnown);
    EXPECT_FALSE(results.hasSystems());
}

/// Three systems and a pre-existing load of 100 A at 5 % current and 3 % voltage distortion, from the drive
/// database to every value of steps 4 and 5 and of a system's page.
class ProjectEndToEndTest : public ProjectCalculationTest {
protected:
    ProjectEndToEndTest() {
        addDrive(test::Drive("P12-50", 50, model::apptype::TwelvePulse, 30000,
                             test::Spectrum({{11, 8}, {13, 6}})));
        model::TDriveRecord sixPulse =
            test::Drive("S6-20", 20, 1, 30000, test::Spectrum({{5, 35}, {7, 20}, {11, 8}, {13, 5}}));
        sixPulse.DcLinkFlag = true;
        addDrive(sixPulse);
        SupplyFields fields;
        fields.A114 = u"3.0"_s;
        fields.A115 = u"5.0"_s;
        fields.A116 = u"100"_s;
        results = calculate(
            ProjectOf({test::SystemOf(model::apptype::Linear, 30, 0.85f), test::SystemOf(1, 20, 0.93f, 8),
                       test::SystemOf(model::apptype::TwelvePulse, 50, 0.95f, 2)},
                      fields));
    }
    ProjectResults results;
};

TEST_F(ProjectEndToEndTest, RunsWithoutFailuresWithTheDrivesFound) {
    EXPECT_TRUE(results.Errors.isEmpty());
    EXPECT_TRUE(results.TransformerError.isEmpty());
    EXPECT_TRUE(results.VerdictsKnown);
    ASSERT_EQ(results.Systems.size(), 3u);
    EXPECT_EQ(results.Systems[0].Drive, DriveMatch::NotNeeded);
    EXPECT_TRUE(results.Systems[1].Record.DcLinkFlag); // from the drive found
    EXPECT_EQ(results.Systems[1].Record.CatalogNumber, u"S6-20"_s);
    EXPECT_EQ(results.Systems[2].Record.CatalogNumber, u"P12-50"_s);
}

TEST_F(ProjectEndToEndTest, StepFourShowsInstalledPowerPerConfiguration) {
    // The six-pulse drive has a built-in choke: its 8 x 20 HP count with a 3 % choke (code 2).
    std::array<float, 21> expected{};
    expected[0] = 30;
    expected[2] = 160;
    expected[10] = 100;
    EXPECT_EQ(results.ConverterLoadTotals, expected);
}

TEST_F(ProjectEndToEndTest, StepFiveShowsTheProjectAtBothPccs) {
    // Fundamental at PCC2: 102.5 A (12-pulse) + 167.5 A (six-pulse) + 33.8 A (linear) + 99.9 A pre-existing;
    // PCC1 carries 480 / 13800 of it. TDD: sqrt(17.9^2 + 5^2). Voltage distortion: the systems' 1.54 %
    // with the pre-existing 3 % gives 3.4 %, above the special-application limit.
    // Isc/IL 1862 puts PCC1 in band 6 (TDD limit 20 %), 77.7 puts PCC2 in band 4 (12 %).
    // IEC at PCC2 takes the systems' own fundamental (Rsce 103.3): I5 19.3 % is above 17.3 %.
    const SummaryTexts texts = ProjectSummaryTexts(Separators, results);
    EXPECT_EQ(texts.IscToLoad, (PccTexts{u"1,862.0"_s, u"77.7"_s, u"77.7"_s}));
    EXPECT_EQ(texts.CurrentTdd, (PccTexts{u"18.6"_s, u"18.6"_s, u"18.6"_s}));
    EXPECT_EQ(texts.VoltageThd, (PccTexts{u"3.4"_s, u"3.4"_s, u"3.4"_s}));
    EXPECT_EQ(texts.FundamentalAmps, (PccTexts{u"14.0"_s, u"403.7"_s, u"403.7"_s}));
    EXPECT_EQ(texts.HarmonicAmps, (PccTexts{u"2.5"_s, u"72.5"_s, u"72.5"_s}));
    EXPECT_EQ(texts.Ieee519[Special], (PccTexts{u"No"_s, u"No"_s, u"No"_s}));
    EXPECT_EQ(texts.Ieee519[General], (PccTexts{u"Yes"_s, u"No"_s, u"No"_s}));
    EXPECT_EQ(texts.Ieee519[Dedicated], (PccTexts{u"Yes"_s, u"No"_s, u"No"_s}));
    EXPECT_EQ(texts.Iec, (PccTexts{u"Yes"_s, u"No"_s, u"No"_s}));
    EXPECT_EQ(results.Counters.Current[1], 0);
    EXPECT_GT(results.Counters.Current[2], 0);
    EXPECT_EQ(results.Ieee519Band, 4);
}

TEST_F(ProjectEndToEndTest, ProjectSummaryShowsSupplyInstalledPowerAndLoads) {
    // 2 x 50 + 8 x 20 + 30 HP and the pre-existing 83.0 kVA = 111.3 HP; the customer transformer carries
    // 403.7 A of its 1804.2 A, derated for a K-factor of 3.34.
    const SupplyTexts supply = SupplyTextsOf(Separators, results);
    EXPECT_EQ(supply.Frequency, u"60"_s);
    EXPECT_EQ(supply.Utility, (std::array<QString, 4>{u"50,000"_s, u"13,800"_s, u"8.00"_s, u"26,148"_s}));
    EXPECT_EQ(supply.User, (std::array<QString, 4>{u"1,500"_s, u"480"_s, u"5.75"_s, u"31,378"_s}));
    EXPECT_EQ(InstalledPowerText(Separators, results.TotalProjectPower), u"401"_s);
    EXPECT_EQ(LoadPercentText(Separators, results.UtilityLoadPercent), u"0.8 %"_s);
    EXPECT_EQ(LoadPercentText(Separators, results.UserLoadPercent), u"25.6 %"_s);
    EXPECT_EQ(TransformerLoadCaption(Separators, results.UserLoadPercent), u"Load: (25.6 %)"_s);
    EXPECT_NEAR(results.KFactor[2], 3.335, 0.0005);
}

TEST_F(ProjectEndToEndTest, ASystemsPageShowsThatSystemAlone) {
    // The six-pulse system alone: 167.5 A with 41.4 % distortion; Isc/IL 4487 (band 6) and 187.3 (band 5)
    // both fail the TDD limit. IEC: Rsce 187.3 allows I5 24.9 %, the drive has 35 %.
    const SystemResults& system = results.Systems.at(1);
    EXPECT_EQ(ApplicationTypeName(system.Record.ApplicationType, system.Record.DcLinkFlag),
              u"6 Pulse System (Int. 3% DC-Link Choke)"_s);
    const SummaryTexts texts = SystemSummaryTexts(Separators, system);
    EXPECT_EQ(texts.IscToLoad, (PccTexts{u"4,487.4"_s, u"187.3"_s, u"187.3"_s}));
    EXPECT_EQ(texts.CurrentTdd, (PccTexts{u"41.4"_s, u"41.4"_s, u"41.4"_s}));
    EXPECT_EQ(texts.VoltageThd, (PccTexts{u"1.3"_s, u"1.3"_s, u"1.3"_s}));
    EXPECT_EQ(texts.FundamentalAmps, (PccTexts{u"5.8"_s, u"167.5"_s, u"167.5"_s}));
    EXPECT_EQ(texts.HarmonicAmps, (PccTexts{u"2.4"_s, u"69.4"_s, u"69.4"_s}));
    for (const PccTexts& verdicts : texts.Ieee519)
        EXPECT_EQ(verdicts, (PccTexts{u"No"_s, u"No"_s, u"No"_s}));
    EXPECT_EQ(texts.Iec, (PccTexts{u"Yes"_s, u"No"_s, u"No"_s}));
    EXPECT_EQ(InstalledPowerText(Separators, system.InstalledPower), u"160"_s);
}

// A save writes each system as it was calculated: with the catalogue number, integrated choke and spectrum of
// the drive found, and the project's own where no drive is found; texts and notes as they are.
TEST_F(ProjectEndToEndTest, AsCalculatedIsTheProjectWithItsSystemsAsCalculated) {
    model::TSystemRecord missing = test::SystemOf(1, 75, 0.93f);
    missing.Spectrum = test::Spectrum({{5, 30.0f}});
    SupplyFields fields;
    fields.Notes = u"Notes as typed"_s;
    model::ProjectData project = ProjectOf(
        {test::SystemOf(model::apptype::Linear, 30, 0.85f), test::SystemOf(1, 20, 0.93f, 8), missing},
        fields);
    project.Record.ProjectName = u"Mill"_s;
    project.Systems[1].Record.CatalogNumber = u"Typed"_s;
    const ProjectResults calculated = calculate(project);
    const model::ProjectData saved = AsCalculated(project, calculated);

    model::ProjectData expected = project;
    expected.Systems[1].Record = calculated.Systems[1].Record;
    EXPECT_EQ(saved, expected);
    EXPECT_EQ(saved.Systems[1].Record.CatalogNumber, u"S6-20"_s);
    EXPECT_TRUE(saved.Systems[1].Record.DcLinkFlag);
    EXPECT_NE(saved.Systems[1].Record.Spectrum, project.Systems[1].Record.Spectrum);

    // Results without the systems (a supply that cannot be calculated) leave every system as the project
    // holds it.
    EXPECT_EQ(AsCalculated(project, ProjectResults{}), project);
}

// ---------------------------------------------------------------------------------------------------------
// The calculation is a function of the project

/// A project of any kind, drawn from `random`: up to 30 systems of every type in HP or kW, some without a
/// drive in the database, some with a spectrum of their own, some failing; either transformer mode; with or
/// without a pre-existing load, which may fail too.
model::ProjectData randomProject(std::mt19937& random) {
    const auto pick = [&random](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    const auto number = [&random](double low, double high, int decimals) {
        return model::FloatToFixed(
            decimals, static_cast<float>(std::uniform_real_distribution<double>(low, high)(random)));
    };
    SupplyFields fields;
    fields.KVA_ISC = pick(2);
    fields.A101 = number(500, 100000, 0);
    fields.A102 = number(1000, 20000, 0);
    fields.A103 = number(1, 12, 2);
    fields.A104 = number(1000, 100000, 0);
    fields.A105 = number(50, 5000, 0);
    fields.A106D = QString::number(std::array{208, 230, 240, 480}[static_cast<std::size_t>(pick(4))]);
    fields.A107 = number(1, 10, 2);
    fields.A108 = number(1000, 60000, 0);
    fields.A111D = pick(2) ? u"60"_s : u"50"_s;
    if (pick(3) == 0) {
        fields.A114 = number(0, 8, 1);
        fields.A115 = number(0, pick(5) == 0 ? 150 : 40, 1);
        fields.A116 = number(0, 800, 0);
    }
    const bool metric = pick(2) == 1;
    std::vector<model::TSystemRecord> systems;
    const int count = pick(4) == 0 ? 0 : 1 + pick(30);
    const std::array<float, 6> powers{5, 10, 20, 50, 75, 333.3f};
    for (int n = 1; n <= count; ++n) {
        model::TSystemRecord system = test::SystemOf(pick(12), powers[static_cast<std::size_t>(pick(6))],
                                                     static_cast<float>(0.5 + pick(50) / 100.0),
                                                     static_cast<std::uint16_t>(1 + pick(5)));
        if (pick(4) == 0)
            system.Spectrum = test::Spectrum({{5, 20}, {7, 11}});
        if (pick(20) == 0)
            system.PowerFactorOrEfficiency = 0;
        systems.push_back(system);
    }
    return model::ArrangedAsOpened(ProjectOf(systems, fields, metric));
}

template <typename T>
bool sameBits(const T& a, const T& b) {
    static_assert(std::is_trivially_copyable_v<T>);
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

bool sameCompliance(const TComplianceCounters& a, const TComplianceCounters& b) {
    return a.Current == b.Current && a.Voltage == b.Voltage && a.Iec == b.Iec;
}

bool sameCompliance(const TComplianceVerdicts& a, const TComplianceVerdicts& b) {
    return a.Ieee519 == b.Ieee519 && a.Iec == b.Iec;
}

/// Every result the same to the bit: the results are floats and doubles throughout, compared byte for byte.
void expectSameResults(const ProjectResults& a, const ProjectResults& b) {
    EXPECT_TRUE(sameBits(a.Supply, b.Supply));
    EXPECT_TRUE(sameBits(a.Transformers, b.Transformers));
    EXPECT_TRUE(sameBits(a.VoltageRatio, b.VoltageRatio));
    EXPECT_EQ(a.Limits, b.Limits);
    ASSERT_EQ(a.Systems.size(), b.Systems.size());
    for (std::size_t i = 0; i < a.Systems.size(); ++i) {
        SCOPED_TRACE(i);
        const SystemResults& x = a.Systems[i];
        const SystemResults& y = b.Systems[i];
        EXPECT_EQ(x.Number, y.Number);
        EXPECT_TRUE(x.Record == y.Record && sameBits(x.Record.Spectrum, y.Record.Spectrum));
        EXPECT_EQ(x.Drive, y.Drive);
        EXPECT_EQ(x.Known, y.Known);
        EXPECT_TRUE(sameBits(x.Spectra, y.Spectra));
        EXPECT_TRUE(sameBits(x.Summary, y.Summary));
        EXPECT_TRUE(sameCompliance(x.Compliance.Counters, y.Compliance.Counters));
        EXPECT_TRUE(sameCompliance(x.Compliance.Verdicts, y.Compliance.Verdicts));
        EXPECT_TRUE(sameBits(x.InstalledPower, y.InstalledPower));
    }
    EXPECT_TRUE(sameBits(a.Totals, b.Totals));
    for (const auto member :
         {&ProjectResults::FundamentalAmps, &ProjectResults::HarmonicAmps, &ProjectResults::TotalAmps,
          &ProjectResults::CurrentTdd, &ProjectResults::SystemsVoltageThd, &ProjectResults::VoltageThd,
          &ProjectResults::IscToLoad})
        EXPECT_TRUE(sameBits(a.*member, b.*member));
    EXPECT_TRUE(sameBits(a.KFactor, b.KFactor));
    EXPECT_TRUE(sameCompliance(a.Counters, b.Counters));
    EXPECT_TRUE(sameCompliance(a.Verdicts, b.Verdicts));
    EXPECT_EQ(a.VerdictsKnown, b.VerdictsKnown);
    EXPECT_EQ(a.Ieee519Band, b.Ieee519Band);
    EXPECT_TRUE(sameBits(a.PreExisting, b.PreExisting));
    EXPECT_TRUE(sameBits(a.UtilityLoadPercent, b.UtilityLoadPercent));
    EXPECT_TRUE(sameBits(a.UserLoadPercent, b.UserLoadPercent));
    EXPECT_TRUE(sameBits(a.ConverterLoadTotals, b.ConverterLoadTotals));
    EXPECT_TRUE(sameBits(a.TotalProjectPower, b.TotalProjectPower));
    EXPECT_EQ(a.Errors, b.Errors);
    EXPECT_EQ(a.TransformerError, b.TransformerError);
}

/// Drives of every type at every voltage class, each rating measured at three short-circuit currents with a
/// fit, so that spectra are interpolated and rescaled.
class CalculationFunctionTest : public ProjectCalculationTest {
protected:
    CalculationFunctionTest() {
        for (std::int32_t type = 1; type <= model::apptype::Highest; ++type)
            for (const float voltage : {208.0f, 230.0f, 240.0f, 480.0f})
                for (const float rating : {5.0f, 10.0f, 20.0f, 50.0f})
                    for (const float key : {5000.0f, 20000.0f, 60000.0f})
                        addDrive(fittedDrive(type, voltage, rating, key));
    }
    static model::TDriveRecord fittedDrive(std::int32_t type, float voltage, float rating, float key) {
        model::TDriveRecord drive = test::Drive(
            "D", rating, type, key, test::Spectrum({{5, 40 - key / 2000}, {7, 20}, {11, 8}}), voltage);
        drive.IxB = -2e-4f;
        drive.IxC = 40;
        return drive;
    }
};

TEST_F(CalculationFunctionTest, TheSameProjectGivesTheSameResultsToTheBit) {
    std::mt19937 random(4111);
    for (int i = 0; i < 200; ++i) {
        SCOPED_TRACE(i);
        const model::ProjectData project = randomProject(random);
        const ProjectResults first = calculate(project);
        const model::ProjectData copy = project;
        expectSameResults(calculate(copy), first);
        if (HasFailure())
            return;
    }
}

// Whatever was calculated before, failures included, leaves nothing in the next calculation: each project
// gives what it gives alone, over a fresh drive index.
TEST_F(CalculationFunctionTest, NothingOfOneCalculationStaysInTheNext) {
    std::mt19937 random(4112);
    std::vector<model::ProjectData> projects;
    for (int i = 0; i < 200; ++i)
        projects.push_back(randomProject(random));
    std::vector<ProjectResults> inSequence;
    for (const model::ProjectData& project : projects)
        inSequence.push_back(calculate(project));
    for (std::size_t i = 0; i < projects.size(); ++i) {
        SCOPED_TRACE(i);
        DriveIndex freshIndex;
        expectSameResults(inSequence[i], CalculateProject(projects[i], {drives, freshIndex}, limits));
        if (HasFailure())
            return;
    }
}

// The random projects above fail now and then; these fail every step in turn before a project that does not.
TEST_F(CalculationFunctionTest, AFailedCalculationLeavesNothingInTheNext) {
    model::TSystemRecord sixPulse = test::SystemOf(1, 20, 0.93f, 4);
    SupplyFields preExisting;
    preExisting.A114 = u"2.0"_s;
    preExisting.A115 = u"10.0"_s;
    preExisting.A116 = u"150"_s;
    const model::ProjectData good =
        ProjectOf({test::SystemOf(model::apptype::Linear, 30, 0.85f), sixPulse}, preExisting);
    DriveIndex freshIndex;
    const ProjectResults alone = CalculateProject(good, {drives, freshIndex}, limits);
    ASSERT_TRUE(alone.Errors.isEmpty());

    SupplyFields noVoltage = preExisting;
    noVoltage.A106D = u"0"_s;
    SupplyFields tooDistorted = preExisting;
    tooDistorted.A115 = u"150.0"_s;
    model::TSystemRecord idle = sixPulse;
    idle.PowerHP = idle.PowerkW = 0;
    SupplyFields unloadable;
    unloadable.KVA_ISC = 1;
    unloadable.A107 = u"0"_s;
    for (const model::ProjectData& failing :
         {ProjectOf({sixPulse}, noVoltage), ProjectOf({sixPulse}, tooDistorted), ProjectOf({idle, sixPulse}),
          ProjectOf({sixPulse}, unloadable)}) {
        ASSERT_FALSE(calculate(failing).Errors.isEmpty());
        expectSameResults(calculate(good), alone);
    }
}

} // namespace
} // namespace drelm::engine
