// Temporary: the pure calculation against the engine over the editor's labels, on random projects.
#include "enginefixture.h"

#include "engine/calculation.h"
#include "engine/recalculate.h"
#include "engine/singlesystem.h"
#include "engine/systemrecord.h"
#include "model/drivedatabase.h"
#include "model/units.h"

#include <random>

namespace drelm::test {
namespace {

// Loads the drive database before each test; the fatal check in SetUp keeps the test body from
// running if loading fails.
class EquivalenceTest : public EngineTest {
protected:
    void SetUp() override {
        globals->ProgramDir = QStringLiteral(DRELM_DATA_DIR);
        model::LoadDriveDatabase(*globals, messages);
        ASSERT_TRUE(globals->Drives.DriveDatabaseLoaded);
    }
};

QString fixed(int d, float v) { return model::FloatToFixed(d, v); }
// Rounds through the same fixed-decimal text the labels carry, so the pure calculation gets
// exactly the values the label engine reads back.
float rounded(int d, float v) { return model::FloatToFixed(d, v).toFloat(); }

TEST_F(EquivalenceTest, PureCalculationEqualsTheLabelEngine) {
    // EQ_SEEDS sets the number of random projects; unset or non-positive gives 200.
    const int seeds = qEnvironmentVariableIntValue("EQ_SEEDS") > 0 ? qEnvironmentVariableIntValue("EQ_SEEDS") : 200;
    for (int seed = 1; seed <= seeds; ++seed) {
        // Failures name their seed, so a failing project can be rebuilt from it.
        SCOPED_TRACE(seed);
        std::mt19937 random(static_cast<unsigned>(seed));
        auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
        // pick(n) gives 0 to n - 1.
        auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
        model::ProjectData data = model::NewProjectData(pick(2) == 1);
        model::TProjectRecord& r = data.Record;
        r.TransformerSpecMode = pick(2);
        r.UtilityKva = rounded(0, static_cast<float>(uniform(500, 100000)));
        r.UtilityVoltage = rounded(0, static_cast<float>(uniform(1000, 20000)));
        r.UtilityImpedance = rounded(2, static_cast<float>(uniform(1, 12)));
        r.UtilityIsc = rounded(0, static_cast<float>(uniform(1000, 100000)));
        r.UserKva = rounded(0, static_cast<float>(uniform(50, 5000)));
        const float classes[] = {208, 230, 240, 480};
        r.UserVoltage = classes[pick(4)];
        r.UserImpedance = rounded(2, static_cast<float>(uniform(1, 10)));
        r.UserIsc = rounded(0, static_cast<float>(uniform(1000, 60000)));
        r.SourceFrequency = pick(2) ? 50 : 60;
        // One project in three gets pre-existing distortion values; the rest keep what
        // NewProjectData set.
        if (pick(3) == 0) {
            r.ExistingVthd = rounded(1, static_cast<float>(uniform(0, 8)));
            // Current THD goes up to 40, or up to 150 one time in five.
            r.ExistingIthd = rounded(1, static_cast<float>(uniform(0, pick(5) == 0 ? 150 : 40)));
            r.ExistingIrms = rounded(0, static_cast<float>(uniform(0, 800)));
        }
        // One project in four has no systems; the others have 1 to 12, or 1 to 250 one time in
        // five.
        const int count = pick(4) == 0 ? 0 : 1 + pick(pick(5) == 0 ? 250 : 12);
        for (int n = 1; n <= count; ++n) {
            model::TSystemRecord s;
            s.ApplicationType = pick(12);
            const float power = rounded(2, static_cast<float>(uniform(5, 500)));
            // The power is rounded in the project's own unit, and the other unit is derived from
            // it.
            if (data.MetricUnits) { s.PowerkW = power; s.PowerHP = static_cast<float>(model::KwToHp(power)); }
            else { s.PowerHP = power; s.PowerkW = static_cast<float>(model::HpToKw(power)); }
            s.PowerFactorOrEfficiency = rounded(2, static_cast<float>(uniform(0.5, 1)));
            s.Quantity = static_cast<std::uint16_t>(1 + pick(5));
            if (pick(8) == 0) s.Spectrum = Spectrum({{5, 20}, {7, 11}});
            // One system in ten gets 1234.5 HP, overriding the drawn power.
            if (pick(10) == 0) { s.PowerHP = 1234.5f; s.PowerkW = static_cast<float>(model::HpToKw(1234.5)); }
            data.Systems.push_back({n, s});
        }
        data = model::ArrangedAsOpened(data);

        // The old engine over the same values, its records in tree order.
        globals->SystemCount = 0;
        globals->MetricUnits = data.MetricUnits;
        for (const model::ProjectSystem& s : data.Systems)
            addSystem(s.Record);
        globals->CurrentSystem = globals->SystemCount;
        // The page fields get the same fixed texts that the rounded record values produce, so both
        // engines start from equal inputs.
        const std::pair<const char*, QString> page[] = {
            {"A101", fixed(0, r.UtilityKva)}, {"A102", fixed(0, r.UtilityVoltage)}, {"A103", fixed(2, r.UtilityImpedance)},
            {"A104", fixed(0, r.UtilityIsc)}, {"A105", fixed(0, r.UserKva)}, {"A106D", fixed(0, r.UserVoltage)},
            {"A107", fixed(2, r.UserImpedance)}, {"A108", fixed(0, r.UserIsc)}, {"A111D", fixed(0, r.SourceFrequency)},
            {"A114", fixed(1, r.ExistingVthd)}, {"A115", fixed(1, r.ExistingIthd)}, {"A116", fixed(0, r.ExistingIrms)}};
        for (const auto& [name, text] : page)
            editor[QString::fromLatin1(name)].text = text;
        editor[QStringLiteral("KVA_ISC")].comboIndex = r.TransformerSpecMode;
        parameter(model::paramlist::PreExistingVthd) = r.ExistingVthd;
        // Clears messages so the comparison with res.Errors covers this run alone.
        messages.clear();
        engine::RecalculateProject(ctx);

        // A fresh index per seed, over the table the label engine also searches.
        engine::DriveIndex index;
        const engine::ProjectResults res =
            engine::CalculateProject(data, {globals->Drives.DriveTable, index}, calc->Limits);

        const std::vector<QString> shown = messages.texts();
        // Messages must match in number and in order.
        EXPECT_EQ(res.Errors, QStringList(shown.begin(), shown.end()));
        EXPECT_EQ(res.TransformerError, editor[QStringLiteral("ErrorMessage")].text);
        EXPECT_EQ(res.Transformers.UserShortCircuitAmps, calc->TransformerResults.UserShortCircuitAmps);
        EXPECT_EQ(res.Supply.UtilityKva, globals->UtilityKva);
        EXPECT_EQ(res.UtilityLoadPercent, calc->UtilityLoadPercent);
        EXPECT_EQ(res.UserLoadPercent, calc->UserLoadPercent);
        EXPECT_EQ(res.ConverterLoadTotals, globals->ConverterLoadTotals);
        if (shown.empty()) { EXPECT_EQ(res.TotalProjectPower, globals->TotalProjectPower); }
        EXPECT_EQ(res.FundamentalAmps, calc->PccFundamentalAmps);
        EXPECT_EQ(res.HarmonicAmps, calc->PccHarmonicAmps);
        if (count > 0 && shown.empty()) { EXPECT_EQ(res.TotalAmps, calc->PccTotalAmps); }
        EXPECT_EQ(res.CurrentTdd, calc->PccCurrentTdd);
        EXPECT_EQ(res.SystemsVoltageThd, calc->PccVoltageThd);
        EXPECT_EQ(res.IscToLoad, calc->PccIscToLoad);
        if (count > 0 && shown.empty()) { EXPECT_EQ(res.KFactor, calc->PccKFactor); }
        EXPECT_TRUE(res.Totals.CurrentAmps == calc->SystemSpectra.Project.CurrentAmps);
        EXPECT_TRUE(res.Totals.VoltagePercent == calc->SystemSpectra.Project.VoltagePercent);
        EXPECT_TRUE(res.Totals.VoltageVolts == calc->SystemSpectra.Project.VoltageVolts);
        EXPECT_TRUE(res.Verdicts.Ieee519 == calc->ComplianceFlags.Ieee519);
        EXPECT_TRUE(res.Verdicts.Iec == calc->ComplianceFlags.Iec);
        if (shown.empty()) { EXPECT_EQ(res.PreExisting.FundamentalAmps, calc->PreExistingResults.FundamentalAmps); }
        // Both summary labels must have been written by the recalculation.
        for (const char* label : {"lblStep5VThdPcc2Value", "lblStep5ITddPcc1Value"})
            EXPECT_FALSE(editor[QString::fromLatin1(label)].text.isEmpty());
        // A fatal check here keeps the per-system loop from indexing past res.Systems.
        ASSERT_EQ(res.Systems.size(), static_cast<std::size_t>(globals->SystemCount));
        for (int n = 1; n <= globals->SystemCount; ++n) {
            SCOPED_TRACE(n);
            // Recomputes system n into the single-system fields. These are compared with
            // res.Systems at n - 1, since systems count from 1 and the results from 0.
            engine::Calculate_Single_System(ctx, n);
            const engine::SystemResults& s = res.Systems[static_cast<std::size_t>(n - 1)];
            EXPECT_TRUE(s.Record == globals->SystemRecords[n]);
            EXPECT_EQ(s.Summary.IscToLoad, calc->SystemSummary.IscToLoad);
            EXPECT_EQ(s.Summary.CurrentTdd, calc->SystemSummary.CurrentTdd);
            EXPECT_EQ(s.Summary.VoltageThd, calc->SystemSummary.VoltageThd);
            EXPECT_EQ(s.Summary.FundamentalAmps, calc->SystemSummary.FundamentalAmps);
            EXPECT_EQ(s.Summary.HarmonicAmps, calc->SystemSummary.HarmonicAmps);
            EXPECT_TRUE(s.Spectra.CurrentPercent == calc->SystemSpectra.System.CurrentPercent);
            EXPECT_TRUE(s.Spectra.VoltageVolts == calc->SystemSpectra.System.VoltageVolts);
            EXPECT_TRUE(s.Compliance.Verdicts.Ieee519 == calc->SystemCompliance.Verdicts.Ieee519);
            EXPECT_TRUE(s.Compliance.Verdicts.Iec == calc->SystemCompliance.Verdicts.Iec);
        }
        // HasFailure also counts earlier seeds, so the loop ends at the first seed with any
        // failure.
        if (HasFailure())
            return;
    }
}

} // namespace
} // namespace drelm::test
