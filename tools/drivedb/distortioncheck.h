#pragma once

#include "drivecatalogue.h"
#include "model/driverecords.h"

#include <string>
#include <vector>

namespace drelm::drivedb {

/// The short-circuit ratios (supply short-circuit current over the drive's rated current) over which what
/// the program shows must match the simulation.
inline constexpr double CheckedLowestRatio = 10;
inline constexpr double CheckedHighestRatio = 1000;
/// Largest relative deviation of a shown value from the simulated one.
inline constexpr double AllowedDeviation = 0.10;

/// What the program shows for a drive on a supply, next to what the simulation of that drive gives.
struct CheckedPoint {
    double isc = 0;
    double ratio = 0;
    double shownThd = 0;
    double simulatedThd = 0;
    double shownH5 = 0;
    double simulatedH5 = 0;
    double shownH7 = 0;
    double simulatedH7 = 0;

    /// The largest of the three relative deviations.
    double deviation() const noexcept;
};

struct ModelCheck {
    DriveModel model;
    std::vector<CheckedPoint> points;

    const CheckedPoint& worst() const;
};

/// The supply currents at which a model is checked: its keys and three points between each pair of
/// neighbouring keys (evenly on a logarithmic scale), and the ends of the checked ratios, all within them.
std::vector<double> CheckCurrents(const DriveModel& model);

/// Checks a model against a loaded database: at each check current the spectrum the program builds from the
/// model's entries (the drive search's candidates, interpolated and rescaled by the engine) is compared with
/// a simulation of the drive at that current. Throws when the database holds no entry of the model.
ModelCheck CheckModel(const model::TDriveTable& table, const DriveModel& model);
/// CheckModel over many models on `jobs` threads; the result lists them in the given order.
std::vector<ModelCheck> CheckModels(const model::TDriveTable& table, const std::vector<DriveModel>& models,
                                    int jobs);

/// The report: the worst deviation per application type as a Markdown table, then every point beyond the
/// allowed deviation.
std::string CheckReport(const std::vector<ModelCheck>& checks);
/// Whether every point of every model lies within the allowed deviation.
bool AllWithinAllowedDeviation(const std::vector<ModelCheck>& checks);

} // namespace drelm::drivedb
