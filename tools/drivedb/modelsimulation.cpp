#include "modelsimulation.h"

#include "drivedesign.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace drelm::drivedb {
namespace {

// The loader refuses a harmonic above 100 % of the fundamental.
constexpr double HighestHarmonic = 100;

void CheckUsable(const DriveModel& model, double isc, const SteadyState& state) {
    const bool finite = std::all_of(state.currentPercent.begin(), state.currentPercent.end(),
                                    [](double value) { return std::isfinite(value); }) &&
                        std::isfinite(state.voltageThd);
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

std::vector<FitPoint> Points(const std::vector<SimulatedEntry>& entries, double SteadyState::*distortion) {
    std::vector<FitPoint> points;
    for (const SimulatedEntry& entry : entries) {
        points.push_back({entry.isc, entry.steadyState.*distortion});
    }
    return points;
}

} // namespace

SimulatedModel SimulateModel(const DriveModel& model) {
    SimulatedModel simulated{model, {}, {}, {}};
    for (const double isc : model.iscKeys) {
        simulated.entries.push_back(SimulateEntry(model, isc));
    }
    // A stiffer source lets the current peak more but distorts the voltage less.
    simulated.currentFit = FitConstrainedQuadratic(Points(simulated.entries, &SteadyState::currentThd),
                                                   Trend::Rising, FitLowIsc, FitHighIsc);
    simulated.voltageFit = FitConstrainedQuadratic(Points(simulated.entries, &SteadyState::voltageThd),
                                                   Trend::Falling, FitLowIsc, FitHighIsc);
    return simulated;
}

std::vector<SimulatedModel> SimulateModels(const std::vector<DriveModel>& models, int jobs) {
    std::vector<SimulatedModel> results(models.size());
    std::atomic<std::size_t> next{0};
    std::exception_ptr failure;
    std::mutex failureMutex;
    const auto work = [&] {
        for (std::size_t index = next++; index < models.size(); index = next++) {
            try {
                results[index] = SimulateModel(models[index]);
            } catch (...) {
                const std::lock_guard lock(failureMutex);
                failure = failure ? failure : std::current_exception();
            }
        }
    };
    std::vector<std::jthread> workers;
    for (int k = 1; k < std::max(jobs, 1); ++k) {
        workers.emplace_back(work);
    }
    work();
    workers.clear();
    if (failure) {
        std::rethrow_exception(failure);
    }
    return results;
}

} // namespace drelm::drivedb
