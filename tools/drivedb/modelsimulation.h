#pragma once

#include "drivecatalogue.h"
#include "frontendsimulator.h"

#include <vector>

namespace drelm::drivedb {

struct SimulatedEntry {
    double isc = 0;
    SteadyState steadyState;
};

/// A model's simulated entries, one per short-circuit key.
struct SimulatedModel {
    DriveModel model;
    std::vector<SimulatedEntry> entries;
};

SimulatedModel SimulateModel(const DriveModel& model);
/// Simulates the models on `jobs` threads; the result lists them in the given order whatever the scheduling.
std::vector<SimulatedModel> SimulateModels(const std::vector<DriveModel>& models, int jobs);

} // namespace drelm::drivedb
