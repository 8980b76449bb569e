#include "distortioncheck.h"

#include "drivedesign.h"
#include "engine/driveindex.h"
#include "engine/calculation.h"
#include "frontendsimulator.h"
#include "parallelmap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <stdexcept>

namespace drelm::drivedb {
namespace {

// Points between two neighbouring keys: the quarters of the interval on a logarithmic scale.
constexpr int Quarters = 4;

double RelativeDeviation(double shown, double simulated) {
    return std::abs(shown - simulated) / simulated;
}

/// The drive search's candidates for the model, filled the way the program's search fills them: the first
/// entries in table order of the model's type, voltage class and rating, the last one selected.
struct SearchResult {
    model::TDriveCandidates candidates;
    std::int32_t selected = 0;
};

SearchResult SearchModel(const model::TDriveTable& table, const DriveModel& model) {
    SearchResult found;
    const double rating = engine::DriveRating(static_cast<float>(model.motorHp));
    int matches = 0;
    for (int n = 1; n <= table.DriveCount(); ++n) {
        const model::TDriveRecord& entry = table[n];
        if (entry.ApplicationType != model.applicationType ||
            std::nearbyint(entry.Voltage) != model.voltageClass ||
            engine::DriveRating(entry.PowerHP) != rating) {
            continue;
        }
        found.selected = n;
        if (++matches <= model::MaxDriveCandidates) {
            found.candidates.DriveIndex[matches] = n;
            found.candidates.Key[matches] = entry.Isc;
            found.candidates.Spectrum[matches] = entry.Spectrum;
        }
    }
    if (matches == 0) {
        throw std::runtime_error("the database holds no entry of " + model.name);
    }
    return found;
}

double ShownDistortion(const model::THarmonicSpectrum& spectrum) {
    double sum = 0;
    for (int h = 2; h <= model::HarmonicCount; ++h) {
        sum += static_cast<double>(spectrum[h]) * spectrum[h];
    }
    return std::sqrt(sum);
}

CheckedPoint CheckAt(const model::TDriveTable& table, const SearchResult& found, const DriveModel& model,
                     double isc) {
    model::TSystemRecord record;
    record.ApplicationType = model.applicationType;
    engine::BuildSystemSpectrum(table, found.candidates, found.selected, static_cast<float>(isc), record);
    const DriveEntrySpec spec{model.motorHp, model.voltageClass, model.applicationType, isc,
                              model.integratedChoke};
    const SteadyState simulated = SimulateSteadyState(DesignFrontEnd(spec));
    return {isc,
            isc / RatedInputCurrent(model.motorHp, model.voltageClass),
            ShownDistortion(record.Spectrum),
            simulated.currentThd,
            record.Spectrum[5],
            simulated.currentPercent[4],
            record.Spectrum[7],
            simulated.currentPercent[6]};
}

struct TypeSummary {
    int models = 0;
    int points = 0;
    int beyond = 0;
    const ModelCheck* worstModel = nullptr;
    const CheckedPoint* worstPoint = nullptr;
};

std::string Percent(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

std::string SignedPercent(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%+.1f", value);
    return text;
}

/// "shown / simulated (deviation)" of one value.
std::string Comparison(double shown, double simulated) {
    return Percent(shown) + " / " + Percent(simulated) + " (" +
           SignedPercent(100 * (shown - simulated) / simulated) + " %)";
}

std::string PointLine(const ModelCheck& check, const CheckedPoint& point) {
    char ratio[32];
    std::snprintf(ratio, sizeof ratio, "%.0f", point.ratio);
    return check.model.name + " at " + Percent(point.isc) + " A (SCR " + ratio + "): THD " +
           Comparison(point.shownThd, point.simulatedThd) + ", H5 " +
           Comparison(point.shownH5, point.simulatedH5) + ", H7 " +
           Comparison(point.shownH7, point.simulatedH7) + "\n";
}

} // namespace

double CheckedPoint::deviation() const noexcept {
    return std::max({RelativeDeviation(shownThd, simulatedThd), RelativeDeviation(shownH5, simulatedH5),
                     RelativeDeviation(shownH7, simulatedH7)});
}

const CheckedPoint& ModelCheck::worst() const {
    return *std::max_element(points.begin(), points.end(), [](const CheckedPoint& a, const CheckedPoint& b) {
        return a.deviation() < b.deviation();
    });
}

std::vector<double> CheckCurrents(const DriveModel& model) {
    const double rated = RatedInputCurrent(model.motorHp, model.voltageClass);
    const double lowest = CheckedLowestRatio * rated;
    const double highest = CheckedHighestRatio * rated;
    std::vector<double> currents{lowest, highest};
    for (std::size_t k = 0; k < model.iscKeys.size(); ++k) {
        currents.push_back(model.iscKeys[k]);
        if (k + 1 < model.iscKeys.size()) {
            const double step = std::pow(model.iscKeys[k + 1] / model.iscKeys[k], 1.0 / Quarters);
            for (int q = 1; q < Quarters; ++q) {
                currents.push_back(model.iscKeys[k] * std::pow(step, q));
            }
        }
    }
    std::erase_if(currents, [&](double isc) { return isc < lowest || isc > highest; });
    std::sort(currents.begin(), currents.end());
    currents.erase(std::unique(currents.begin(), currents.end()), currents.end());
    return currents;
}

ModelCheck CheckModel(const model::TDriveTable& table, const DriveModel& model) {
    const SearchResult found = SearchModel(table, model);
    ModelCheck check{model, {}};
    for (const double isc : CheckCurrents(model)) {
        check.points.push_back(CheckAt(table, found, model, isc));
    }
    return check;
}

std::vector<ModelCheck> CheckModels(const model::TDriveTable& table, const std::vector<DriveModel>& models,
                                    int jobs) {
    return MapInParallel<ModelCheck>(models, jobs,
                                     [&](const DriveModel& model) { return CheckModel(table, model); });
}

std::string CheckReport(const std::vector<ModelCheck>& checks) {
    std::map<int, TypeSummary> summaries;
    std::vector<std::string> beyondLines;
    for (const ModelCheck& check : checks) {
        TypeSummary& summary = summaries[check.model.applicationType];
        ++summary.models;
        for (const CheckedPoint& point : check.points) {
            ++summary.points;
            if (point.deviation() > AllowedDeviation) {
                ++summary.beyond;
                beyondLines.push_back(PointLine(check, point));
            }
            if (summary.worstPoint == nullptr || point.deviation() > summary.worstPoint->deviation()) {
                summary.worstModel = &check;
                summary.worstPoint = &point;
            }
        }
    }
    std::string report = "| type | configuration | models | points | beyond 10 % | worst: model | SCR "
                         "| THD shown / simulated | H5 | H7 |\n|---|---|---|---|---|---|---|---|---|---|\n";
    for (const auto& [type, summary] : summaries) {
        const CheckedPoint& point = *summary.worstPoint;
        char row[512];
        std::snprintf(row, sizeof row, "| %d | %s | %d | %d | %d | %s | %.0f | %s | %s | %s |\n", type,
                      ConfigurationName(type), summary.models, summary.points, summary.beyond,
                      summary.worstModel->model.name.c_str(), point.ratio,
                      Comparison(point.shownThd, point.simulatedThd).c_str(),
                      Comparison(point.shownH5, point.simulatedH5).c_str(),
                      Comparison(point.shownH7, point.simulatedH7).c_str());
        report += row;
    }
    report += "\nPoints beyond " + Percent(100 * AllowedDeviation) +
              " %: " + std::to_string(beyondLines.size()) + "\n";
    for (const std::string& line : beyondLines) {
        report += line;
    }
    return report;
}

bool AllWithinAllowedDeviation(const std::vector<ModelCheck>& checks) {
    return std::all_of(checks.begin(), checks.end(), [](const ModelCheck& check) {
        return std::all_of(check.points.begin(), check.points.end(),
                           [](const CheckedPoint& point) { return point.deviation() <= AllowedDeviation; });
    });
}

} // namespace drelm::drivedb
