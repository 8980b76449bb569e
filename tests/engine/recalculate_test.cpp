#include "engine/checkedmath.h"
#include "engine/recalculate.h"
#include "enginefixture.h"
#include "model/parameterlists.h"

using namespace Qt::Literals::StringLiterals;

namespace drelm::engine {
namespace {

using test::EngineTest;

using LabelTexts = std::vector<std::pair<const char*, const char*>>;

class RecalculateTest : public EngineTest {
protected:
    void setEdit(const char* name, const char* text) {
        editor[QString::fromLatin1(name)].text = QString::fromLatin1(text);
    }
    void expectLabels(const LabelTexts& expected) {
        for (const auto& [name, text] : expected)
            EXPECT_EQ(label(name), QString::fromLatin1(text)) << name;
    }
};

TEST_F(RecalculateTest, CustomerBlockSkipsEmptyLinesAndJoinsTheAddressLine) {
    setEdit("ContactFor", "Ann Smith");
    setEdit("Companyfor", "Acme Pumps");
    setEdit("CityFor", "Springfield");
    setEdit("StateFor", "IL");
    RecalculateProject(ctx);
    EXPECT_EQ(editor[u"PREPFORMEMO"_s].lines,
              (QStringList{u"Ann Smith"_s, u"Acme Pumps"_s, u"Springfield, IL "_s}));

    setEdit("CityFor", "");
    setEdit("ZipFor", "62701");
    RecalculateProject(ctx);
    EXPECT_EQ(editor[u"PREPFORMEMO"_s].lines, (QStringList{u"Ann Smith"_s, u"Acme Pumps"_s}));
}

TEST_F(RecalculateTest, RecalculatesTheSystemOnScreenLast) {
    addSystem(test::SystemOf(model::apptype::Linear, 10, 0.9f, 1));
    addSystem(test::SystemOf(model::apptype::Linear, 40, 0.9f, 1));
    globals->CurrentSystem = 1;
    RecalculateProject(ctx);
    EXPECT_EQ(label("lblContributionLoadValue"), u"10"_s);
    const std::vector<QString> calls{u"ShowProjectGraphs"_s, u"Update_Record_Project"_s};
    EXPECT_EQ(editor.log, calls);

    globals->CurrentSystem = -1; // a system is being added: the last system stays calculated
    RecalculateProject(ctx);
    EXPECT_EQ(label("lblContributionLoadValue"), u"40"_s);
}

// Without systems no load is left over from a project calculated before; the transformers' sizes still count.
TEST_F(RecalculateTest, WithoutSystemsTheErrorTextIsThatOfNoLoad) {
    calc->UtilityLoadPercent = 101;
    RecalculateProject(ctx);
    EXPECT_EQ(label("ErrorMessage"), QString());
    EXPECT_NEAR(calc->TransformerResults.UserShortCircuitAmps, 31377.7, 0.1);
    setEdit("A105", "60000");
    RecalculateProject(ctx);
    EXPECT_EQ(label("ErrorMessage"), u"The user transformer is sized incorrectly compared to the utility transformer!"_s);
}

TEST_F(RecalculateTest, FailedTransformerValuesReachTheCaller) {
    // Only an edit that was never clamped can hold a zero voltage; the program's failure handler takes it.
    setEdit("A102", "0");
    EXPECT_THROW(RecalculateProject(ctx), CalculationFailure);
}

/// Three systems and a pre-existing load, from the drive database to every label of steps 4 and 5 and of
/// the system on screen.
class ProjectEndToEndTest : public RecalculateTest {
protected:
    ProjectEndToEndTest() {
        addDrive(test::Drive("P12-50", 50, model::apptype::TwelvePulse, 30000,
                             test::Spectrum({{11, 8}, {13, 6}})));
        model::TDriveRecord sixPulse =
            test::Drive("S6-20", 20, 1, 30000, test::Spectrum({{5, 35}, {7, 20}, {11, 8}, {13, 5}}));
        sixPulse.DcLinkFlag = true;
        addDrive(sixPulse);
        addSystem(test::SystemOf(model::apptype::TwelvePulse, 50, 0.95f, 2));
        addSystem(test::SystemOf(1, 20, 0.93f, 8));
        addSystem(test::SystemOf(model::apptype::Linear, 30, 0.85f, 1));
        globals->CurrentSystem = 2;
        globals->Options.Pcc1Enabled = true;
        // 100 A at 5 % current THD, 3 % voltage THD.
        setEdit("A114", "3.0");
        setEdit("A115", "5.0");
        setEdit("A116", "100");
        parameter(model::paramlist::PreExistingVthd) = 3;
        parameter(model::paramlist::PreExistingIthd) = 5;
        parameter(model::paramlist::PreExistingIrms) = 100;
        setEdit("ContactFor", "Ann Smith");
        RecalculateProject(ctx);
    }
};

TEST_F(ProjectEndToEndTest, RunsWithoutFailures) {
    EXPECT_TRUE(messages.texts().empty());
    EXPECT_EQ(label("ErrorMessage"), QString());
    EXPECT_EQ(editor[u"PREPFORMEMO"_s].lines, QStringList{u"Ann Smith"_s});
    EXPECT_TRUE(globals->SystemRecords[2].DcLinkFlag); // from the drive found
    EXPECT_EQ(globals->SystemRecords[1].CatalogNumber, u"P12-50"_s);
}

TEST_F(ProjectEndToEndTest, StepFourShowsInstalledPowerPerConfiguration) {
    // The six-pulse drive has a built-in choke: its 8 x 20 HP count with a 3 % choke (code 2).
    const char* expected[] = {"30", "0", "160", "0", "0", "0", "0", "0", "0", "0", "100", "0"};
    for (int i = 0; i <= 11; ++i) {
        const QString name = u"HP_SYSTEM%1"_s.arg(i, 2, 10, QChar(u'0'));
        EXPECT_EQ(editor[name].text, QString::fromLatin1(expected[i])) << name.toStdString();
        EXPECT_EQ(editor[name].colour, expected[i][0] == '0' ? FontColour::Black : FontColour::Red);
    }
}

TEST_F(ProjectEndToEndTest, StepFiveShowsTheProjectAtBothPccs) {
    // Fundamental at PCC2: 102.5 A (12-pulse) + 167.5 A (six-pulse) + 33.8 A (linear) + 99.9 A pre-existing;
    // PCC1 carries 480 / 13800 of it. TDD: sqrt(17.9^2 + 5^2). Voltage distortion: the systems' 1.54 %
    // with the pre-existing 3 % gives 3.4 %, above the special-application limit.
    // Isc/IL 1862 puts PCC1 in band 6 (TDD limit 20 %), 77.7 puts PCC2 in band 4 (12 %).
    // IEC at PCC2 takes the systems' own fundamental (Rsce 103.3): I5 19.3 % is above 17.3 %.
    expectLabels({
        {"lblStep5IscLoadPcc1Value", "1,862.0"},
        {"lblStep5IscLoadPcc2Value", "77.7"},
        {"lblStep5IscLoadPcc3Value", "77.7"},
        {"lblStep5ITddPcc1Value", "18.6"},
        {"lblStep5ITddPcc2Value", "18.6"},
        {"lblStep5ITddPcc3Value", "18.6"},
        {"lblStep5VThdPcc1Value", "3.4"},
        {"lblStep5VThdPcc2Value", "3.4"},
        {"lblStep5VThdPcc3Value", "3.4"},
        {"lblStep5AmpsFundamentalPcc1Value", "14.0"},
        {"lblStep5AmpsFundamentalPcc2Value", "403.7"},
        {"lblStep5AmpsFundamentalPcc3Value", "403.7"},
        {"lblStep5AmpsHarmonicsPcc1Value", "2.5"},
        {"lblStep5AmpsHarmonicsPcc2Value", "72.5"},
        {"lblStep5AmpsHarmonicsPcc3Value", "72.5"},
        {"lblStep5SpecialPcc1Value", "No"},
        {"lblStep5SpecialPcc2Value", "No"},
        {"lblStep5SpecialPcc3Value", "No"},
        {"lblStep5GeneralPcc1Value", "Yes"},
        {"lblStep5GeneralPcc2Value", "No"},
        {"lblStep5GeneralPcc3Value", "No"},
        {"lblStep5DedicatedPcc1Value", "Yes"},
        {"lblStep5DedicatedPcc2Value", "No"},
        {"lblStep5DedicatedPcc3Value", "No"},
        {"lblStep5IecPcc1Value", "Yes"},
        {"lblStep5IecPcc2Value", "No"},
        {"lblStep5IecPcc3Value", "No"},
    });
    EXPECT_TRUE(editor[u"pnlStep5Note"_s].visible);
    EXPECT_EQ(calc->ProjectCounters.Current[1], 0);
    EXPECT_GT(calc->ProjectCounters.Current[2], 0);
}

TEST_F(ProjectEndToEndTest, ProjectSummaryShowsSupplyInstalledPowerAndLoads) {
    // 2 x 50 + 8 x 20 + 30 HP and the pre-existing 83.0 kVA = 111.3 HP; the customer transformer carries
    // 403.7 A of its 1804.2 A, derated for a K-factor of 3.34.
    expectLabels({
        {"lblStep5FrequencyValue", "60"},
        {"lblStep5KvaPcc1Value", "50,000"},
        {"lblStep5VoltagePcc1Value", "13,800"},
        {"lblStep5ZPcc1Value", "8.00"},
        {"lblStep5IscPcc1Value", "26,148"},
        {"lblStep5KvaPcc2Value", "1,500"},
        {"lblStep5VoltagePcc2Value", "480"},
        {"lblStep5ZPcc2Value", "5.75"},
        {"lblStep5IscPcc2Value", "31,378"},
        {"lblStep5LoadUnits", "HP"},
        {"lblStep5LoadValue", "401 HP"},
        {"PCC1LOAD", "0.8 %"},
        {"PCC2LOAD", "25.6 %"},
        {"lblStep5Pcc1LoadValue", "0.8 %"},
        {"lblStep5Pcc2LoadValue", "25.6 %"},
        {"PCC1_TR_LOAD", "Load: (0.8 %)"},
        {"PCC2_TR_LOAD", "Load: (25.6 %)"},
    });
    EXPECT_NEAR(calc->PccKFactor[2], 3.335, 0.0005);
    EXPECT_FALSE(editor[u"Timer2"_s].timerEnabled);
}

TEST_F(ProjectEndToEndTest, SystemPageShowsTheSelectedSystem) {
    // System 2 alone: 167.5 A with 41.4 % distortion; Isc/IL 4487 (band 6) and 187.3 (band 5) both fail
    // the TDD limit. IEC: Rsce 187.3 allows I5 24.9 %, the drive has 35 %.
    expectLabels({
        {"lblContributionSystemTypeValue", "6 Pulse System (Int. 3% DC-Link Choke)"},
        {"lblContributionSystemTypeValue2", "6 Pulse System (Int. 3% DC-Link Choke)"},
        {"lblIscLoadPcc1Value", "4,487.4"},
        {"lblIscLoadPcc2Value", "187.3"},
        {"lblIscLoadPcc3Value", "187.3"},
        {"lblITddPcc1Value", "41.4"},
        {"lblITddPcc2Value", "41.4"},
        {"lblITddPcc3Value", "41.4"},
        {"lblVThdPcc1Value", "1.3"},
        {"lblVThdPcc2Value", "1.3"},
        {"lblVThdPcc3Value", "1.3"},
        {"lblAmpsFundamentalPcc1Value", "5.8"},
        {"lblAmpsFundamentalPcc2Value", "167.5"},
        {"lblAmpsFundamentalPcc3Value", "167.5"},
        {"lblAmpsHarmonicsPcc1Value", "2.4"},
        {"lblAmpsHarmonicsPcc2Value", "69.4"},
        {"lblAmpsHarmonicsPcc3Value", "69.4"},
        {"lblSpecialPcc1Ieee519", "No"},
        {"lblSpecialPcc2Ieee519", "No"},
        {"lblSpecialPcc3Ieee519", "No"},
        {"lblGeneralPcc1Ieee519", "No"},
        {"lblGeneralPcc2Ieee519", "No"},
        {"lblGeneralPcc3Ieee519", "No"},
        {"lblDedicatedPcc1Ieee519", "No"},
        {"lblDedicatedPcc2Ieee519", "No"},
        {"lblDedicatedPcc3Ieee519", "No"},
        {"lblIecPcc1Iec", "Yes"},
        {"lblIecPcc2Iec", "No"},
        {"lblIecPcc3Iec", "No"},
        {"lblContributionFrequencyValue", "60"},
        {"lblUtilityKvaValue", "50,000"},
        {"lblUtilityVoltageValue", "13,800"},
        {"lblUtilityZValue", "8.00"},
        {"lblUtilityIscValue", "26,148"},
        {"lblUserKvaValue", "1,500"},
        {"lblUserVoltageValue", "480"},
        {"lblUserZValue", "5.75"},
        {"lblUserIscValue", "31,378"},
        {"lblContributionLoadValue", "160"},
        {"lblContributionLoadUnits", "HP"},
    });
}

} // namespace
} // namespace drelm::engine
