#include "drivecatalogue.h"
#include "model/drivedatabase.h"
#include "model/projectglobals.h"
#include "model/records.h"
#include "model/units.h"
#include "support/scriptedmessageservice.h"

#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>

namespace drelm::drivedb {
namespace {

// The committed files, loaded the way the program loads them at start-up.
class ShippedDatabaseTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        globals_ = std::make_unique<model::ProjectGlobals>();
        globals_->ProgramDir = QStringLiteral(DRELM_DATA_DIR);
        model::LoadDriveDatabase(*globals_, messages_);
    }
    static void TearDownTestSuite() { globals_.reset(); }

    static const model::TDriveTable& table() { return globals_->Drives.DriveTable; }

    static std::unique_ptr<model::ProjectGlobals> globals_;
    static test::ScriptedMessageService messages_;
};

std::unique_ptr<model::ProjectGlobals> ShippedDatabaseTest::globals_;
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

// Every entry got its model's distortion fit from an extended section; an entry without one would keep the
// interpolated spectrum unscaled in the program.
TEST_F(ShippedDatabaseTest, EveryEntryCarriesItsModelsFit) {
    for (const model::TDriveRecord& entry : table()) {
        EXPECT_TRUE(entry.IxA != 0 || entry.IxB != 0 || entry.IxC != 0) << entry.Model.text().toStdString();
    }
}

// The search takes the exact rating, else the next larger one when it is at most twice the requested power.
// Ratings of every drive type at 480 V that start at 5 HP, never more than double and reach the largest power
// the editor accepts (500 HP, or 500 kW in metric units) therefore give every request a drive.
TEST_F(ShippedDatabaseTest, EveryTypeAndPowerFindsADriveAt480V) {
    std::map<int, std::set<double>> ratingsOfType;
    for (const model::TDriveRecord& entry : table()) {
        if (std::lround(entry.Voltage) == 480) {
            ratingsOfType[entry.ApplicationType].insert(std::round(entry.PowerHP * 100) / 100);
        }
    }
    for (int type = model::apptype::SixPulse; type <= model::apptype::Highest; ++type) {
        const std::set<double>& ratings = ratingsOfType[type];
        ASSERT_FALSE(ratings.empty()) << "type " << type;
        EXPECT_EQ(*ratings.begin(), 5) << "type " << type;
        EXPECT_GE(*ratings.rbegin(), model::KwToHp(500)) << "type " << type;
        for (auto next = std::next(ratings.begin()); next != ratings.end(); ++next) {
            EXPECT_LE(*next, 2 * *std::prev(next)) << "type " << type << ", " << *next << " HP";
        }
    }
}

} // namespace
} // namespace drelm::drivedb
