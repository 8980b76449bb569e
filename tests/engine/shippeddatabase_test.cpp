#include "enginefixture.h"
#include "model/drivedatabase.h"
#include "model/programstate.h"
#include "model/units.h"
#include "support/scriptedmessageservice.h"

#include <memory>

namespace drelm::test {
namespace {

// The committed drive database, loaded the way the program loads it, answers every request the system page
// can make at the default 480 V: every drive type and every motor power the edit accepts (5 to 500 with two
// decimals), in HP and in kW.
class ShippedDatabaseSearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        program->ProgramDir = QStringLiteral(DRELM_DATA_DIR);
        model::LoadDriveDatabase(*program, messages);
        ASSERT_TRUE(program->Drives.DriveDatabaseLoaded);
        ASSERT_TRUE(messages.texts().empty());
    }
    bool found(std::int32_t type, double hp) {
        return engine::LookUpDrive({program->Drives.DriveTable, index}, 480, type, hp).found();
    }

    /// The powers the motor power edit accepts, in hundredths.
    static constexpr int LowestHundredths = 500;
    static constexpr int HighestHundredths = 50000;

    std::unique_ptr<model::ProgramState> program = std::make_unique<model::ProgramState>();
    ScriptedMessageService messages;
    engine::DriveIndex index;
};

TEST_F(ShippedDatabaseSearchTest, EveryTypeAndPowerInHorsepowerFindsADrive) {
    for (std::int32_t type = model::apptype::SixPulse; type <= model::apptype::Highest; ++type) {
        for (int hundredths = LowestHundredths; hundredths <= HighestHundredths; ++hundredths) {
            const double hp = hundredths / 100.0;
            ASSERT_TRUE(found(type, hp)) << "type " << type << ", " << hp << " HP";
        }
    }
}

TEST_F(ShippedDatabaseSearchTest, EveryTypeAndPowerInKilowattsFindsADrive) {
    for (std::int32_t type = model::apptype::SixPulse; type <= model::apptype::Highest; ++type) {
        for (int hundredths = LowestHundredths; hundredths <= HighestHundredths; ++hundredths) {
            const double kw = hundredths / 100.0;
            ASSERT_TRUE(found(type, model::KwToHp(kw))) << "type " << type << ", " << kw << " kW";
        }
    }
}

} // namespace
} // namespace drelm::test
