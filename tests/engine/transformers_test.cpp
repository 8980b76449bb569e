#include "engine/transformers.h"
#include "enginefixture.h"

using namespace Qt::Literals::StringLiterals;

namespace drelm::engine {
namespace {

using test::EngineTest;

class TransformersTest : public EngineTest {
protected:
    void setPage(const char* name, const char* text) {
        editor[QString::fromLatin1(name)].text = QString::fromLatin1(text);
    }
    void useShortCircuitMode() { editor[u"KVA_ISC"_s].comboIndex = 1; }
    const TTransformerResults& results() const { return calc->TransformerResults; }
};

TEST_F(TransformersTest, KvaModeGivesRatedAndShortCircuitCurrentsAndInductance) {
    Calculate_Transformers(ctx);
    // 50000 kVA / (sqrt(3) x 13800 V) = 2091.8 A; / 0.08 = 26148 A.
    EXPECT_NEAR(results().UtilityRatedAmps, 2091.85, 0.01);
    EXPECT_NEAR(results().UtilityShortCircuitAmps, 26148.1, 0.1);
    // 1500 kVA / (sqrt(3) x 480 V) = 1804.2 A; / 0.0575 = 31377 A; 480 V / (sqrt(3) x 31377 A x 2 pi 60 Hz).
    EXPECT_NEAR(results().UserRatedAmps, 1804.22, 0.01);
    EXPECT_NEAR(results().UserShortCircuitAmps, 31377.7, 0.1);
    EXPECT_NEAR(results().UserInductance, 23.43, 0.005);
    EXPECT_EQ(label("ErrorMessage"), QString());
}

TEST_F(TransformersTest, ShortCircuitModeCompletesKvaWhateverTheKvaEditsHold) {
    useShortCircuitMode();
    setPage("A105", "999");
    Calculate_Transformers(ctx);
    // 0.0575 x 10000 A = 575 A; sqrt(3) x 480 V x 575 A = 478.0 kVA.
    EXPECT_FLOAT_EQ(results().UserRatedAmps, 575.0f);
    EXPECT_FLOAT_EQ(results().UserShortCircuitAmps, 10000.0f);
    EXPECT_NEAR(globals->UserKva, 478.05, 0.01);
    EXPECT_EQ(label("A105"), u"999"_s);
}

TEST_F(TransformersTest, UndersizedUtilityTransformerTakesPrecedenceOverOverloads) {
    useShortCircuitMode();
    setPage("A104", "100");
    setPage("A108", "100000");
    calc->UtilityLoadPercent = 150;
    calc->UserLoadPercent = 150;
    Calculate_Transformers(ctx);
    // 8 A at 13800 V is 191.2 kVA; 5750 A at 480 V is 4780.5 kVA.
    EXPECT_NEAR(globals->UtilityKva, 191.2, 0.05);
    EXPECT_NEAR(globals->UserKva, 4780.5, 0.05);
    EXPECT_EQ(label("ErrorMessage"),
              u"The user transformer is sized incorrectly compared to the utility transformer!"_s);
}

TEST_F(TransformersTest, UnreadableTextKeepsThePreviousValue) {
    Read_Transformer_Inputs(ctx);
    setPage("A104", "");
    setPage("A102", "13.8kV");
    setPage("A111D", "59.5"); // halves to the even neighbour
    Read_Transformer_Inputs(ctx);
    EXPECT_EQ(globals->UtilityIsc, 10000.0f);
    EXPECT_EQ(globals->UtilityVoltage, 13800.0f);
    EXPECT_EQ(globals->SourceFrequency, 60.0f);
    setPage("A111D", " 50.5");
    Read_Transformer_Inputs(ctx);
    EXPECT_EQ(globals->SourceFrequency, 50.0f);
}

class TransformerLoadingTest : public TransformersTest {
protected:
    TransformerLoadingTest() {
        globals->UtilityKva = 2000;
        globals->UserKva = 1500;
        calc->TransformerResults.UtilityRatedAmps = 1000;
        calc->TransformerResults.UserRatedAmps = 1000;
        calc->PccKFactor[1] = calc->PccKFactor[2] = 1; // no derating
    }
    void load(float utilityAmps, float userAmps) {
        calc->PccFundamentalAmps[1] = utilityAmps;
        calc->PccFundamentalAmps[2] = userAmps;
        Calculate_Transformer_Loading(ctx);
    }
    bool flashing(const char* timer) { return editor[QString::fromLatin1(timer)].timerEnabled; }
    bool shown(const char* name) { return editor[QString::fromLatin1(name)].visible; }
};

TEST_F(TransformerLoadingTest, DeratesTheRatedCurrentByTheKFactorAndEddyLosses) {
    calc->PccKFactor[2] = 5;
    load(500, 800);
    // 1500 kVA: eddy-loss factor 0.15; sqrt(1.15 / 1.75) x 1000 A = 810.6 A carries 800 A at 98.7 %.
    EXPECT_NEAR(calc->UserLoadPercent, 98.69, 0.01);
    EXPECT_EQ(label("PCC2_TR_LOAD"), u"Load: (98.7 %)"_s);
    EXPECT_EQ(label("PCC1_TR_LOAD"), u"Load: (50.0 %)"_s);
}

TEST(EddyLossFactor, KvaValuesAreTheLowerEndsOfTheRanges) {
    EXPECT_EQ(EddyLossFactor(50), 0.08f);
    EXPECT_EQ(EddyLossFactor(999.9f), 0.08f);
    EXPECT_EQ(EddyLossFactor(1000), 0.12f);
    EXPECT_EQ(EddyLossFactor(1499), 0.12f);
    EXPECT_EQ(EddyLossFactor(1500), 0.15f);
    EXPECT_EQ(EddyLossFactor(100000), 0.15f);
}

TEST_F(TransformerLoadingTest, ExactlyFullLoadIsNoOverload) {
    load(1000, 1000);
    EXPECT_EQ(label("PCC1_TR_LOAD"), u"Load: (100.0 %)"_s);
    EXPECT_FALSE(flashing("Timer1"));
    EXPECT_FALSE(flashing("Timer2"));
    EXPECT_TRUE(shown("PCC1_TR_LOAD"));
    EXPECT_FALSE(shown("PCC1LOAD_OL"));
    EXPECT_EQ(label("ErrorMessage"), QString());
}

TEST_F(TransformerLoadingTest, BothOverloadedFlashBothButNameTheUtilityTransformer) {
    load(12345, 1100);
    EXPECT_TRUE(flashing("Timer1"));
    EXPECT_TRUE(flashing("Timer2"));
    EXPECT_EQ(label("PCC1_TR_LOAD"), u"Load: (1,234.5 %)"_s);
    EXPECT_EQ(label("ErrorMessage"), u"Utility transformer is overloaded to support defined systems."_s);
    load(900, 1100);
    EXPECT_EQ(label("ErrorMessage"), u"User transformer is overloaded to support defined systems."_s);
}

TEST_F(TransformerLoadingTest, FlashingAlternatesUntilTheOverloadEnds) {
    editor[u"PCC2LOAD_OL"_s].visible = false;
    load(500, 1100);
    Timer2Timer(ctx);
    EXPECT_FALSE(shown("PCC2_TR_LOAD"));
    EXPECT_TRUE(shown("PCC2LOAD_OL"));
    load(500, 1200); // still overloaded: the running timer keeps its rhythm
    EXPECT_FALSE(shown("PCC2_TR_LOAD"));
    Timer2Timer(ctx);
    EXPECT_TRUE(shown("PCC2_TR_LOAD"));
    EXPECT_FALSE(shown("PCC2LOAD_OL"));
    Timer2Timer(ctx);
    load(500, 900); // the overload ends mid-flash
    EXPECT_FALSE(flashing("Timer2"));
    EXPECT_TRUE(shown("PCC2_TR_LOAD"));
    EXPECT_FALSE(shown("PCC2LOAD_OL"));
    EXPECT_TRUE(shown("PCC1_TR_LOAD"));
}

TEST_F(TransformerLoadingTest, ZeroMaximumCurrentIsReportedAndKeepsEarlierValues) {
    load(500, 500);
    calc->TransformerResults.UserRatedAmps = 0;
    calc->UserLoadPercent = 150; // an older overload, whose text the refresh still shows
    load(600, 500);
    EXPECT_EQ(messages.texts(), std::vector<QString>{u"Calculation Error Code: 0002"_s});
    EXPECT_FLOAT_EQ(calc->UtilityLoadPercent, 60.0f);
    EXPECT_EQ(calc->UserLoadPercent, 150.0f);
    EXPECT_EQ(label("PCC1_TR_LOAD"), u"Load: (50.0 %)"_s);
    EXPECT_EQ(label("ErrorMessage"), u"User transformer is overloaded to support defined systems."_s);
}

} // namespace
} // namespace drelm::engine
