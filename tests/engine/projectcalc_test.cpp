/*
 * Tests CalculateProject through the EngineTest fixture. Each test seeds controls in the recording
 * editor, results in calc, or system records in globals, runs the calculation through ctx, and
 * then checks label texts, colours, visibility, placements and reported messages. The cases cover
 * an empty project resetting stale results, installed power grouped by configuration code, the
 * pre-existing load's arithmetic, the IEC counters leaving that load out, PCC1 presentation, and
 * the order in which failures are reported.
 */
#include "engine/projectcalc.h"
#include "engine/resultlabels.h"
#include "engine/transformers.h"
#include "enginefixture.h"
#include "model/parameterlists.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace drelm::engine {
namespace {

using test::EngineTest;

class ProjectCalcTest : public EngineTest {
protected:
    // Reads through operator[], so a name never written is created with the default black colour.
    FontColour colour(const char* name) { return editor[QString::fromLatin1(name)].colour; }
    // Fills the two edits the calculation reads for the pre-existing load: A116 takes its rms
    // current and A115 its current THD.
    void setPreExistingLoad(const char* irms, const char* thd) {
        editor[u"A116"_s].text = QString::fromLatin1(irms);
        editor[u"A115"_s].text = QString::fromLatin1(thd);
    }
};

// Nothing of a project calculated before stays: its verdicts, loads, overload flashing and error text go.
TEST_F(ProjectCalcTest, WithoutSystemsShowsAProjectWithoutResults) {
    // Each seeded value below is stale state from an earlier project that the calculation must
    // reset.
    editor[u"lblStep5IecPcc2Value"_s].text = u"No"_s;
    editor[u"HP_SYSTEM03"_s].colour = FontColour::Red;
    editor[u"Timer2"_s].timerEnabled = true;
    editor[u"PCC2_TR_LOAD"_s].visible = false;
    editor[u"PCC2LOAD_OL"_s].visible = true;
    editor[u"ErrorMessage"_s].text = u"User transformer is overloaded to support defined systems."_s;
    calc->UserLoadPercent = 120;
    calc->PreExistingResults.Hp = 50;
    CalculateProject(ctx);
    // Covers HP_SYSTEM00 to HP_SYSTEM11; the arg call pads to two digits, so i = 3 gives
    // "HP_SYSTEM03".
    for (int i = 0; i <= 11; ++i) {
        const QString name = u"HP_SYSTEM%1"_s.arg(i, 2, 10, QChar(u'0'));
        EXPECT_EQ(editor[name].text, u"0"_s) << name.toStdString();
        EXPECT_EQ(editor[name].colour, FontColour::Black) << name.toStdString();
    }
    EXPECT_EQ(label("PCC1_TR_LOAD"), u"Load: (0.0 %)"_s);
    EXPECT_EQ(label("PCC2_TR_LOAD"), u"Load: (0.0 %)"_s);
    EXPECT_EQ(label("lblStep5Pcc2LoadValue"), u"0.0 %"_s);
    EXPECT_EQ(label("lblContributionLoadValue"), u"0"_s);
    EXPECT_EQ(label("lblStep5AmpsHarmonicsPcc3Value"), u"0.0"_s);
    EXPECT_EQ(label("lblStep5VThdPcc1Value"), u"0.0"_s);
    // The verdicts of a new project, which has no systems either.
    EXPECT_EQ(label("lblStep5IecPcc2Value"), VerdictText(TComplianceVerdicts{}.Iec[2]));
    EXPECT_EQ(label("lblStep5LoadValue"), u"0 HP"_s);
    EXPECT_FALSE(editor[u"Timer2"_s].timerEnabled);
    EXPECT_TRUE(editor[u"PCC2_TR_LOAD"_s].visible);
    EXPECT_FALSE(editor[u"PCC2LOAD_OL"_s].visible);
    EXPECT_EQ(calc->UserLoadPercent, 0.0f);
    EXPECT_EQ(label("ErrorMessage"), QString());
    // The units label must be placed beside the load value with a gap of 8, even with no systems.
    EXPECT_TRUE(std::ranges::any_of(editor.placements, [](const test::FakeEditor::Placement& placement) {
        return placement.anchor == u"lblContributionLoadValue"_s && placement.moved == u"lblContributionLoadUnits"_s &&
               placement.gap == 8;
    }));
    EXPECT_TRUE(messages.texts().empty());
}

TEST_F(ProjectCalcTest, InstalledPowerCountsABuiltInChokeAsAThreePercentChoke) {
    // Two units of 10 HP of type 1 with a built-in choke are filed under code 2, so HP_SYSTEM02
    // shows 2 x 10 = 20 and ConverterLoadTotals[2] is 20.
    model::TSystemRecord withChoke = test::SystemOf(1, 10, 0.9f, 2);
    withChoke.DcLinkFlag = true;
    addSystem(withChoke);
    // One unit of 5 HP of type 1 without a choke stays under code 1.
    addSystem(test::SystemOf(1, 5, 0.9f, 1));
    CalculateProject(ctx);
    EXPECT_EQ(label("HP_SYSTEM01"), u"5"_s);
    // A label with non-zero power turns red, and a label with zero power stays black.
    EXPECT_EQ(colour("HP_SYSTEM01"), FontColour::Red);
    EXPECT_EQ(label("HP_SYSTEM02"), u"20"_s);
    EXPECT_EQ(colour("HP_SYSTEM02"), FontColour::Red);
    EXPECT_EQ(label("HP_SYSTEM00"), u"0"_s);
    EXPECT_EQ(colour("HP_SYSTEM00"), FontColour::Black);
    EXPECT_EQ(globals->ConverterLoadTotals[2], 20.0f);
}

TEST_F(ProjectCalcTest, PreExistingLoadAddsItsFundamentalAndPower) {
    setPreExistingLoad("100", "20.0");
    addSystem(test::SystemOf(model::apptype::Linear, 10, 0.9f, 1));
    Calculate_Transformers(ctx); // the supply voltage the load's kVA is taken at
    CalculateProject(ctx);
    // 100 A at 20 % THD: 20 A of harmonics beside sqrt(100^2 - 20^2) = 97.98 A; at 480 V 81.46 kVA, 109.2 HP.
    const TPreExistingResults& load = calc->PreExistingResults;
    EXPECT_NEAR(load.FundamentalAmps, 97.980, 0.0005);
    EXPECT_DOUBLE_EQ(load.HarmonicAmps, 20.0);
    EXPECT_NEAR(load.Kva, 81.459, 0.0005);
    EXPECT_NEAR(load.Hp, 109.19, 0.005);
    // The systems' own fundamental at PCC2 is order 1 of the project spectrum.
    const float systems = calc->SystemSpectra.Project.CurrentAmps[2][1];
    // The PCC fundamental adds the load's 97.98 A, and the systems' order-1 percentage becomes
    // their share of that total.
    EXPECT_FLOAT_EQ(calc->PccFundamentalAmps[2], systems + 97.97959f);
    EXPECT_NEAR(calc->SystemSpectra.Project.CurrentPercent[2][1], systems / (systems + 97.97959) * 100, 1e-4);
    // A linear system adds no harmonic current, so the PCC's harmonic current is exactly the
    // load's 20 A.
    EXPECT_FLOAT_EQ(calc->PccHarmonicAmps[2], 20.0f);
    EXPECT_FLOAT_EQ(calc->PccCurrentTdd[2], 20.0f);
    // 10 HP of the system plus 109.2 HP of the pre-existing load.
    EXPECT_EQ(label("lblStep5LoadValue"), u"119 HP"_s);
}

TEST_F(ProjectCalcTest, PreExistingLoadWithoutAFundamentalFailsBeforeItsHarmonicCurrent) {
    // The first run succeeds and stores 20 A of harmonic current.
    setPreExistingLoad("100", "20.0");
    addSystem(test::SystemOf(model::apptype::Linear, 10, 0.9f, 1));
    CalculateProject(ctx);
    setPreExistingLoad("100", "150.0"); // more harmonic current than rms current
    CalculateProject(ctx);
    // A THD of 150 % on 100 A gives 150 A of harmonics, and sqrt(100^2 - 150^2) has no real value,
    // so the calculation reports this single message.
    EXPECT_EQ(messages.texts(), std::vector<QString>{u"Calculation Error Code: 0001"_s});
    const TPreExistingResults& load = calc->PreExistingResults;
    EXPECT_DOUBLE_EQ(load.CurrentThd, 150.0); // the entered values are stored first
    // Still the 20 A of the first run, which shows the failure stops the calculation before the
    // harmonic current is recomputed.
    EXPECT_DOUBLE_EQ(load.HarmonicAmps, 20.0);
}

TEST_F(ProjectCalcTest, IecVerdictsLeaveOutThePreExistingLoad) {
    model::TSystemRecord drives = test::SystemOf(model::apptype::TwelvePulse, 100, 0.95f, 2);
    drives.Spectrum = test::Spectrum({{5, 12.0f}, {11, 9.0f}, {13, 7.0f}, {17, 2.0f}});
    addSystem(drives);
    CalculateProject(ctx);
    const TComplianceCounters without = calc->ProjectCounters;

    // Adds 400 A at 0 % THD: fundamental current only.
    setPreExistingLoad("400", "0.0");
    CalculateProject(ctx);
    EXPECT_EQ(calc->ProjectCounters.Iec, without.Iec);
    // Guards against the comparison passing only because both counters are zero.
    EXPECT_GT(without.Iec[2], 0);
    // The IEEE 519 test does take it: the larger fundamental lowers every percentage.
    EXPECT_LT(calc->ProjectCounters.Current[2], without.Current[2]);
}

TEST_F(ProjectCalcTest, Pcc1PresentationFollowsTheOption) {
    addSystem(test::SystemOf(model::apptype::Linear, 10, 0.9f, 1));
    // MetricUnits switches the load units to kW; PCC1 is left disabled by default.
    globals->MetricUnits = true;
    CalculateProject(ctx);
    // While PCC1 is disabled, the shapes that hide its columns show and its graph tabs are hidden.
    for (const char* shape : {"shpHidePcc1", "shpStep3HideContributionPcc1", "shpStep5HideCompliancePcc1",
                              "shpStep5HideContributionPcc1"})
        EXPECT_TRUE(editor[QString::fromLatin1(shape)].visible) << shape;
    for (const char* tab : {"PCC1_GR01", "PCC1_GR02", "ttsIrmsPcc1", "ttsVrmsPcc1"})
        EXPECT_FALSE(editor[QString::fromLatin1(tab)].visible) << tab;
    // Set equality: exactly these two labels, and no others, are brought to the front.
    EXPECT_EQ(editor.broughtToFront, (std::set<QString>{u"lblComplianceIec"_s, u"lblStep5ComplianceIec"_s}));
    EXPECT_EQ(label("lblContributionLoadUnits"), u"kW"_s);
    EXPECT_EQ(label("lblStep5LoadUnits"), u"kW"_s);
    EXPECT_FALSE(editor[u"pnlStep5Note"_s].visible);

    // Enabling PCC1 reverses both groups on the next calculation.
    globals->Options.Pcc1Enabled = true;
    CalculateProject(ctx);
    EXPECT_FALSE(editor[u"shpHidePcc1"_s].visible);
    EXPECT_TRUE(editor[u"ttsVrmsPcc1"_s].visible);
}

TEST_F(ProjectCalcTest, ZeroProjectCurrentFailsAfterEachSystemReportedItsOwnFailure) {
    // Zero power in HP and in kW makes each system fail on its own.
    model::TSystemRecord idle = test::SystemOf(1, 10, 0.9f, 1);
    idle.PowerHP = idle.PowerkW = 0;
    addSystem(idle);
    addSystem(idle);
    editor[u"lblStep5ITddPcc1Value"_s].text = u"7.0"_s;
    CalculateProject(ctx);
    // One message for each idle system, followed by the project-level message.
    const std::vector<QString> expected{u"Calculation Error Code: 0003"_s, u"Calculation Error Code: 0003"_s,
                                        u"Calculation Error Code: 0001"_s};
    EXPECT_EQ(messages.texts(), expected);
    EXPECT_EQ(label("HP_SYSTEM01"), u"0"_s); // written before the failure
    // The seeded step 5 text survives, so the failure comes before the step 5 labels are written.
    EXPECT_EQ(label("lblStep5ITddPcc1Value"), u"7.0"_s);
}

} // namespace
} // namespace drelm::engine
