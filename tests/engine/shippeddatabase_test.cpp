#include "enginefixture.h"

#include "engine/driveselection.h"
#include "model/drivedatabase.h"
#include "model/units.h"

namespace drelm::test {
namespace {

// The committed drive database, loaded the way the program loads it, answers every request the system page
// can make at the default 480 V: every drive type and every motor power the edit accepts (5 to 500 with two
// decimals), in HP and in kW.
class ShippedDatabaseSearchTest : public EngineTest {
protected:
    void SetUp() override {
        globals->ProgramDir = QStringLiteral(DRELM_DATA_DIR);
        model::LoadDriveDatabase(*globals, messages);
        ASSERT_TRUE(globals->Drives.DriveDatabaseLoaded);
        ASSERT_TRUE(messages.texts().empty());
    }

    /// The powers the motor power edit accepts, in hundredths.
    static constexpr int LowestHundredths = 500;
    static constexpr int HighestHundredths = 50000;
};

TEST_F(ShippedDatabaseSearchTest, EveryTypeAndPowerInHorsepowerFindsADrive) {
    for (std::int32_t type = model::apptype::SixPulse; type <= model::apptype::Highest; ++type) {
        for (int hundredths = LowestHundredths; hundredths <= HighestHundredths; ++hundredths) {
            const double hp = hundredths / 100.0;
            ASSERT_TRUE(engine::FindDrive(ctx, 480, 60, type, hp)) << "type " << type << ", " << hp << " HP";
        }
    }
}

TEST_F(ShippedDatabaseSearchTest, EveryTypeAndPowerInKilowattsFindsADrive) {
    for (std::int32_t type = model::apptype::SixPulse; type <= model::apptype::Highest; ++type) {
        for (int hundredths = LowestHundredths; hundredths <= HighestHundredths; ++hundredths) {
            const double kw = hundredths / 100.0;
            ASSERT_TRUE(engine::FindDrive(ctx, 480, 60, type, model::KwToHp(kw)))
                << "type " << type << ", " << kw << " kW";
        }
    }
}

} // namespace
} // namespace drelm::test
