#include "distortioncheck.h"
#include "drivecatalogue.h"
#include "model/drivedatabase.h"
#include "model/programstate.h"
#include "support/scriptedmessageservice.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace drelm::drivedb {
namespace {

// The catalogue lists every application type of a rating before the next rating.
constexpr auto TypesPerRating = static_cast<std::size_t>(model::apptype::Highest);

// The committed files, loaded the way the program loads them at start-up.
class ShippedDatabaseTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        globals_ = std::make_unique<model::ProgramState>();
        globals_->ProgramDir = QStringLiteral(DRELM_DATA_DIR);
        model::LoadDriveDatabase(*globals_, messages_);
    }
    static void TearDownTestSuite() { globals_.reset(); }

    static const model::TDriveTable& table() { return globals_->Drives.DriveTable; }

    static std::unique_ptr<model::ProgramState> globals_;
    static test::ScriptedMessageService messages_;
};

std::unique_ptr<model::ProgramState> ShippedDatabaseTest::globals_;
test::ScriptedMessageService ShippedDatabaseTest::messages_;

TEST_F(ShippedDatabaseTest, LoadsEveryCatalogueEntryWithoutAMessage) {
    std::size_t entries = 0;
    for (const double voltageClass : VoltageClasses()) {
        for (const DriveModel& model : CatalogueOfClass(voltageClass)) {
            entries += model.iscKeys.size();
        }
    }
    EXPECT_TRUE(globals_->Drives.DriveDatabaseLoaded);
    EXPECT_TRUE(messages_.texts().empty());
    EXPECT_EQ(static_cast<std::size_t>(table().DriveCount()), entries);
}

// No entry carries a distortion fit, so the program shows the interpolated spectra as they are: a fit would
// rescale them to a quadratic in the short-circuit current, which cannot follow a drive's distortion.
TEST_F(ShippedDatabaseTest, NoEntryCarriesAFit) {
    for (const model::TDriveRecord& entry : table()) {
        EXPECT_TRUE(entry.IxA == 0 && entry.IxB == 0 && entry.IxC == 0) << entry.Model.text().toStdString();
    }
}

// Every drive type at three voltage classes, the ratings walked through so that small and large drives and
// those with an integrated choke take part: what the program shows (interpolation and rescale, as the engine
// builds a system's spectrum) lies within 10 % of a simulation of the drive, at the keys and between them,
// for every short-circuit ratio from 10 to 1000. The generator's --check runs this over every model.
TEST_F(ShippedDatabaseTest, ShownDistortionMatchesTheSimulationOfASample) {
    std::vector<DriveModel> sample;
    std::size_t walk = 0;
    for (const double voltageClass : {208.0, 240.0, 480.0}) {
        const std::vector<DriveModel> catalogue = CatalogueOfClass(voltageClass);
        const std::size_t ratings = Ratings(voltageClass).size();
        for (int type = model::apptype::SixPulse; type <= model::apptype::Highest; ++type) {
            const std::size_t rating = (walk += 5) % ratings;
            sample.push_back(catalogue.at(rating * TypesPerRating + static_cast<std::size_t>(type - 1)));
        }
    }
    const int jobs = static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
    const std::vector<ModelCheck> checks = CheckModels(table(), sample, jobs);
    for (const ModelCheck& check : checks) {
        ASSERT_FALSE(check.points.empty()) << check.model.name;
        const CheckedPoint& worst = check.worst();
        EXPECT_LE(worst.deviation(), AllowedDeviation)
            << check.model.name << " at SCR " << worst.ratio << ": THD " << worst.shownThd << " for "
            << worst.simulatedThd << ", H5 " << worst.shownH5 << " for " << worst.simulatedH5 << ", H7 "
            << worst.shownH7 << " for " << worst.simulatedH7;
    }
}

// The check sees what the program shows: a fit added to a model's entries rescales every spectrum between
// its keys, and the check reports it.
TEST_F(ShippedDatabaseTest, CheckSeesAFitThatMisleadsTheProgram) {
    const DriveModel model = CatalogueOfClass(480).at(2 * TypesPerRating + 3); // 10 HP, 3 % reactor
    model::TDriveTable fitted = table();
    fitted.modifyEach([&](model::TDriveRecord& entry) {
        if (entry.Model.text().toStdString() == model.name) {
            entry.IxC = 60;
        }
    });
    const ModelCheck check = CheckModel(fitted, model);
    EXPECT_NEAR(check.points.front().shownThd, 60, 1e-3) << model.name;
    EXPECT_GT(check.worst().deviation(), 0.5) << model.name;
    EXPECT_LE(CheckModel(table(), model).worst().deviation(), AllowedDeviation) << model.name;
}

} // namespace
} // namespace drelm::drivedb
