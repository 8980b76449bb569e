#include "drivecatalogue.h"
#include "drivedesign.h"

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

// The loader refuses a 2501st entry; the catalogue keeps some room below that.
TEST(DriveCatalogueTest, FitsTheLoadersTableWithRoomToSpare) {
    std::size_t entries = 0;
    for (const DriveModel& model : WholeCatalogue()) {
        entries += model.iscKeys.size();
    }
    EXPECT_LE(entries, 2450U);
}

// A search uses at most five entries per model; keys must be distinct, ascending, within the currents the
// program accepts, and no weaker than a short-circuit ratio of 10 for the drive.
TEST(DriveCatalogueTest, KeysSpanTheAcceptedShortCircuitCurrents) {
    for (const DriveModel& model : WholeCatalogue()) {
        const std::vector<double>& keys = model.iscKeys;
        ASSERT_GE(keys.size(), 2U) << model.name;
        EXPECT_LE(keys.size(), 5U) << model.name;
        EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end())) << model.name;
        EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end()) << model.name;
        EXPECT_GE(keys.front(), 100) << model.name;
        EXPECT_GE(keys.front(), 9.9 * RatedInputCurrent(model.motorHp, model.voltageClass)) << model.name;
        EXPECT_EQ(keys.back(), 100000) << model.name;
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
