#include "drivecatalogue.h"
#include "model/drivedatabase.h"
#include "model/projectglobals.h"
#include "support/scriptedmessageservice.h"

#include <gtest/gtest.h>
#include <memory>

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

} // namespace
} // namespace drelm::drivedb
