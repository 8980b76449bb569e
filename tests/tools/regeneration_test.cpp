#include "databasefile.h"
#include "drivecatalogue.h"
#include "modelsimulation.h"

#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <thread>

namespace drelm::drivedb {
namespace {

std::string CommittedFile(double voltageClass) {
    std::ifstream file(std::string(DRELM_DATA_DIR) + "/" + DatabaseFileName(voltageClass), std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Every 23rd model of the catalogue: 23 is prime to the eleven application types, so the sample walks
// through all of them, every voltage class and the whole rating range.
std::vector<DriveModel> SampleOfCatalogue() {
    constexpr std::size_t Stride = 23;
    std::vector<DriveModel> sample;
    std::size_t index = 0;
    for (const double voltageClass : VoltageClasses()) {
        for (const DriveModel& model : CatalogueOfClass(voltageClass)) {
            if (index++ % Stride == 0) {
                sample.push_back(model);
            }
        }
    }
    return sample;
}

// The committed files are the generator's output: simulating a sample of models again gives their sections
// byte for byte.
TEST(RegenerationTest, SampleOfCommittedEntriesIsReproducedExactly) {
    std::map<double, std::string> files;
    for (const double voltageClass : VoltageClasses()) {
        files[voltageClass] = CommittedFile(voltageClass);
        ASSERT_FALSE(files[voltageClass].empty()) << DatabaseFileName(voltageClass);
    }
    const std::vector<DriveModel> sample = SampleOfCatalogue();
    const int jobs = static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
    for (const SimulatedModel& simulated : SimulateModels(sample, jobs)) {
        const std::string& file = files[simulated.model.voltageClass];
        const std::string expected = ModelSectionsText(simulated);
        const std::size_t start = file.find("[DRIVE-START]\r\nMDL=" + simulated.model.name + "\r\n");
        ASSERT_NE(start, std::string::npos) << simulated.model.name;
        EXPECT_EQ(file.substr(start, expected.size()), expected) << simulated.model.name;
    }
}

} // namespace
} // namespace drelm::drivedb
