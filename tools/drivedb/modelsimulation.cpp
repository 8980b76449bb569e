#include "modelsimulation.h"

#include "drivedesign.h"
#include "parallelmap.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace drelm::drivedb {
namespace {

// The loader refuses a harmonic above 100 % of the fundamental.
constexpr double HighestHarmonic = 100;

void CheckUsable(const DriveModel& model, double isc, const SteadyState& state) {
    const bool finite = std::all_of(state.currentPercent.begin(), state.currentPercent.end(),
                                    [](double value) { return std::isfinite(value); });
    const bool inRange = std::all_of(state.currentPercent.begin() + 1, state.currentPercent.end(),
                                     [](double value) { return value <= HighestHarmonic; });
    if (!state.converged || !finite || !inRange) {
        throw std::runtime_error(model.name + " at " + std::to_string(isc) + " A has no usable steady state");
    }
}

SimulatedEntry SimulateEntry(const DriveModel& model, double isc) {
    const DriveEntrySpec spec{model.motorHp, model.voltageClass, model.applicationType, isc,
                              model.integratedChoke};
    SimulatedEntry entry{isc, SimulateSteadyState(DesignFrontEnd(spec))};
    CheckUsable(model, isc, entry.steadyState);
    return entry;
}

} // namespace

SimulatedModel SimulateModel(const DriveModel& model) {
    SimulatedModel simulated{model, {}};
    for (const double isc : model.iscKeys) {
        simulated.entries.push_back(SimulateEntry(model, isc));
    }
    return simulated;
}

std::vector<SimulatedModel> SimulateModels(const std::vector<DriveModel>& models, int jobs) {
    return MapInParallel<SimulatedModel>(models, jobs, SimulateModel);
}

} // namespace drelm::drivedb
