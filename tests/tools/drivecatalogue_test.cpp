#include "distortioncheck.h"
#include "drivecatalogue.h"
#include "drivedesign.h"
#include "model/driverecords.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>

namespace drelm::drivedb {
namespace {

std::vector<DriveModel> WholeCatalogue() {
    std::vector<DriveModel> models;
    for (const double voltageClass : VoltageClasses()) {
        const std::vector<DriveModel> ofClass = CatalogueOfClass(voltageClass);
        models.insert(models.end(), ofClass.begin(), ofClass.end());
    }
    return models;
}

// The loader keeps 20 characters of a model, and a "/" or a blank on the line would be read as a comment.
TEST(DriveCatalogueTest, ModelNamesFitTheLoaderAndAreUnique) {
    std::set<std::string> names;
    for (const DriveModel& model : WholeCatalogue()) {
        EXPECT_LE(model.name.size(), 20U) << model.name;
        EXPECT_EQ(model.name.find_first_of(" /"), std::string::npos) << model.name;
        EXPECT_TRUE(names.insert(model.name).second) << model.name;
    }
}

// The loader refuses a 2501st entry.
TEST(DriveCatalogueTest, FitsTheLoadersTable) {
    std::size_t entries = 0;
    for (const DriveModel& model : WholeCatalogue()) {
        entries += model.iscKeys.size();
    }
    EXPECT_LE(entries, static_cast<std::size_t>(model::TDriveTable::Capacity));
}

// A search uses at most five entries per model; keys must be distinct, ascending and span the short-circuit
// ratios 10 to 1000 of the drive (to the three digits they are rounded to), so that the program interpolates
// over that whole range and never extrapolates inside it.
TEST(DriveCatalogueTest, KeysSpanTheCheckedShortCircuitRatios) {
    for (const DriveModel& model : WholeCatalogue()) {
        const std::vector<double>& keys = model.iscKeys;
        const double rated = RatedInputCurrent(model.motorHp, model.voltageClass);
        ASSERT_GE(keys.size(), 3U) << model.name;
        EXPECT_LE(keys.size(), static_cast<std::size_t>(model::MaxDriveCandidates)) << model.name;
        EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end())) << model.name;
        EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end()) << model.name;
        EXPECT_NEAR(keys.front() / rated, CheckedLowestRatio, 0.005 * CheckedLowestRatio) << model.name;
        EXPECT_NEAR(keys.back() / rated, CheckedHighestRatio, 0.005 * CheckedHighestRatio) << model.name;
    }
}

// Larger frames carry their own DC-link choke; the documentation's 100 HP reference drive does not.
TEST(DriveCatalogueTest, OnlyLargeFramesHaveAnIntegratedChoke) {
    EXPECT_FALSE(HasIntegratedChoke(100, 480));
    EXPECT_TRUE(HasIntegratedChoke(150, 480));
    EXPECT_FALSE(HasIntegratedChoke(60, 208));
    EXPECT_TRUE(HasIntegratedChoke(75, 208));
    for (const DriveModel& model : CatalogueOfClass(480)) {
        EXPECT_EQ(model.integratedChoke, IsSixPulse(model.applicationType) && model.motorHp >= 150)
            << model.name;
    }
}

} // namespace
} // namespace drelm::drivedb
