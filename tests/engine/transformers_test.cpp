#include "engine/resulttexts.h"
#include "engine/standardtables.h"
#include "enginefixture.h"
#include "support/projectbuilder.h"

using namespace Qt::Literals::StringLiterals;

namespace drelm::engine {
namespace {

using test::ProjectOf;
using test::SupplyFields;

const model::TNumberSeparators Separators;

class TransformersTest : public test::CalculationTest {
protected:
    ProjectResults calculateSupply(const SupplyFields& fields,
                                   const std::vector<model::TSystemRecord>& systems = {}) {
        return calculate(ProjectOf(systems, fields));
    }
    /// Linear loads of 100 HP at power factor 0.88: 74.6 kW / 0.945 / (sqrt(3) x 480 V x 0.88) = 107.9 A
    /// each.
    static model::TSystemRecord linearLoads(std::uint16_t quantity) {
        return test::SystemOf(model::apptype::Linear, 100, 0.88f, quantity);
    }
    static SupplyFields shortCircuitMode() {
        SupplyFields fields;
        fields.KVA_ISC = 1;
        return fields;
    }
};

TEST_F(TransformersTest, KvaModeGivesRatedAndShortCircuitCurrentsAndInductance) {
    const ProjectResults results = calculateSupply({});
    const TTransformerResults& t = results.Transformers;
    // 50000 kVA / (sqrt(3) x 13800 V) = 2091.8 A; / 0.08 = 26148 A.
    EXPECT_NEAR(t.UtilityRatedAmps, 2091.85, 0.01);
    EXPECT_NEAR(t.UtilityShortCircuitAmps, 26148.1, 0.1);
    // 1500 kVA / (sqrt(3) x 480 V) = 1804.2 A; / 0.0575 = 31377 A; 480 V / (sqrt(3) x 31377 A x 2 pi 60 Hz).
    EXPECT_NEAR(t.UserRatedAmps, 1804.22, 0.01);
    EXPECT_NEAR(t.UserShortCircuitAmps, 31377.7, 0.1);
    EXPECT_NEAR(t.UserInductance, 23.43, 0.005);
    EXPECT_TRUE(results.TransformerError.isEmpty());
    EXPECT_TRUE(results.Errors.isEmpty());
}

TEST_F(TransformersTest, ShortCircuitModeCompletesKvaWhateverTheProjectsKvaHolds) {
    SupplyFields fields = shortCircuitMode();
    fields.A105 = u"999"_s;
    const ProjectResults results = calculateSupply(fields);
    // 0.0575 x 10000 A = 575 A; sqrt(3) x 480 V x 575 A = 478.0 kVA.
    EXPECT_FLOAT_EQ(results.Transformers.UserRatedAmps, 575.0f);
    EXPECT_FLOAT_EQ(results.Transformers.UserShortCircuitAmps, 10000.0f);
    EXPECT_NEAR(results.Supply.UserKva, 478.05, 0.01);
    EXPECT_EQ(SupplyTextsOf(Separators, results).User,
              (std::array<QString, 4>{u"478"_s, u"480"_s, u"5.75"_s, u"10,000"_s}));
}

TEST_F(TransformersTest, UndersizedUtilityTransformerTakesPrecedenceOverOverloads) {
    SupplyFields fields = shortCircuitMode();
    fields.A104 = u"100"_s;
    fields.A108 = u"100000"_s;
    // 8 A at 13800 V is 191.2 kVA; 5750 A at 480 V is 4780.5 kVA. 70 x 107.9 A overload both.
    const ProjectResults results = calculateSupply(fields, {linearLoads(70)});
    EXPECT_NEAR(results.Supply.UtilityKva, 191.2, 0.05);
    EXPECT_NEAR(results.Supply.UserKva, 4780.5, 0.05);
    EXPECT_GT(results.UtilityLoadPercent, 100.0f);
    EXPECT_GT(results.UserLoadPercent, 100.0f);
    EXPECT_EQ(results.TransformerError,
              u"The user transformer is sized incorrectly compared to the utility transformer!"_s);
}

TEST_F(TransformersTest, WithoutSystemsOnlyTheSizesCount) {
    SupplyFields fields;
    fields.A105 = u"60000"_s;
    EXPECT_EQ(calculateSupply(fields).TransformerError,
              u"The user transformer is sized incorrectly compared to the utility transformer!"_s);
}

TEST_F(TransformersTest, AnOverloadNamesTheUtilityTransformerBeforeTheUsers) {
    // 25 x 107.9 A = 2698 A overload the customer transformer's 1804 A; at PCC1 they are 94 A of 2092 A.
    const ProjectResults user = calculateSupply({}, {linearLoads(25)});
    EXPECT_GT(user.UserLoadPercent, 100.0f);
    EXPECT_LT(user.UtilityLoadPercent, 100.0f);
    EXPECT_EQ(user.TransformerError, u"User transformer is overloaded to support defined systems."_s);
    // A 100 kVA utility transformer (4.2 A at 13800 V) is overloaded too.
    SupplyFields small;
    small.A101 = u"100"_s;
    small.A105 = u"90"_s;
    const ProjectResults both = calculateSupply(small, {linearLoads(25)});
    EXPECT_GT(both.UserLoadPercent, 100.0f);
    EXPECT_EQ(both.TransformerError, u"Utility transformer is overloaded to support defined systems."_s);
    EXPECT_EQ(TransformerLoadCaption(Separators, 1234.54f), u"Load: (1,234.5 %)"_s);
}

// A transformer carrying exactly its rated current is fully loaded, not overloaded. 1 %Z of 10000 A rate it
// at 100 A; the pre-existing load brings 100 A without distortion, the linear load next to nothing.
TEST_F(TransformersTest, ExactlyFullLoadIsNoOverload) {
    SupplyFields fields = shortCircuitMode();
    fields.A107 = u"1.00"_s;
    fields.A116 = u"100"_s;
    model::TSystemRecord tiny = test::SystemOf(model::apptype::Linear, 0, 0.88f);
    tiny.PowerkW = 1e-6f;
    const ProjectResults results = calculateSupply(fields, {tiny});
    EXPECT_EQ(results.Transformers.UserRatedAmps, 100.0f);
    EXPECT_EQ(results.UserLoadPercent, 100.0f);
    EXPECT_EQ(TransformerLoadCaption(Separators, results.UserLoadPercent), u"Load: (100.0 %)"_s);
    EXPECT_TRUE(results.TransformerError.isEmpty());
}

TEST_F(TransformersTest, DeratesTheRatedCurrentByTheKFactorAndEddyLosses) {
    // Ten twelve-pulse drives of 100 kW with 30 % of order 5: 10 x 137.4 A, K-factor (1 + 25 x 0.09) / 1.09
    // = 2.98. The 1500 kVA transformer (eddy-loss factor 0.15) carries sqrt(1.15 / (1 + 2.98 x 0.15)) x
    // 1804.2 A = 1608.3 A: 1374.0 A load it to 85.4 %.
    model::TSystemRecord twelvePulse = test::SystemOf(model::apptype::TwelvePulse, 0, 0.95f, 10);
    twelvePulse.PowerkW = 100;
    twelvePulse.PowerHP = 134.05f;
    twelvePulse.Spectrum = test::Spectrum({{5, 30.0f}});
    const ProjectResults results = calculateSupply({}, {twelvePulse});
    EXPECT_NEAR(results.KFactor[2], 2.9817, 0.0005);
    EXPECT_NEAR(results.UserLoadPercent, 85.43, 0.01);
    EXPECT_EQ(TransformerLoadCaption(Separators, results.UserLoadPercent), u"Load: (85.4 %)"_s);
}

TEST(EddyLossFactor, KvaValuesAreTheLowerEndsOfTheRanges) {
    EXPECT_EQ(EddyLossFactor(50), 0.08f);
    EXPECT_EQ(EddyLossFactor(999.9f), 0.08f);
    EXPECT_EQ(EddyLossFactor(1000), 0.12f);
    EXPECT_EQ(EddyLossFactor(1499), 0.12f);
    EXPECT_EQ(EddyLossFactor(1500), 0.15f);
    EXPECT_EQ(EddyLossFactor(100000), 0.15f);
}

// A customer transformer of 0 %Z has no rated current to load: the load step fails and tells its code; the
// utility transformer's load, calculated before, stays.
TEST_F(TransformersTest, NoRatedCurrentFailsTheLoadStep) {
    SupplyFields fields = shortCircuitMode();
    fields.A107 = u"0"_s;
    const ProjectResults results = calculateSupply(fields, {linearLoads(1)});
    EXPECT_EQ(results.Errors, QStringList{u"Calculation Error Code: 0002"_s});
    // 107.9 A x 480 / 13800 = 3.75 A of the utility transformer's 0.08 x 10000 A = 800 A.
    EXPECT_NEAR(results.UtilityLoadPercent, 0.469, 0.001);
    EXPECT_EQ(results.UserLoadPercent, 0.0f);
}

} // namespace
} // namespace drelm::engine
