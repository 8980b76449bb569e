#include "engine/calculation.h"
#include "model/units.h"

#include <benchmark/benchmark.h>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace drelm::engine {
namespace {

constexpr float Ratings[] = {5, 7.5f, 10, 15, 20, 25, 30, 40, 50};
constexpr float Voltages[] = {208, 230, 240, 480, 575};
constexpr float Keys[] = {1000, 5000, 10000, 20000, 50000};

/// 2475 entries: eleven drive types at five voltages and nine ratings, each measured at five supply
/// short-circuit currents, with a current distortion fit.
void fillDriveTable(model::TDriveTable& table) {
    for (std::int32_t type = 1; type <= 11; ++type) {
        for (float voltage : Voltages) {
            for (float rating : Ratings) {
                for (float key : Keys) {
                    model::TDriveRecord drive;
                    drive.Model = u"VFD-%1-%2"_s.arg(type).arg(rating);
                    drive.ApplicationType = type;
                    drive.Voltage = voltage;
                    drive.PowerHP = rating;
                    drive.Isc = key;
                    drive.IxB = -2e-4f;
                    drive.IxC = 40;
                    for (int h = 5; h <= 49; h += 2)
                        drive.Spectrum[h] = 60.0f / static_cast<float>(h) * (1.0f - key / 100000.0f);
                    table.append(drive);
                }
            }
        }
    }
}

/// 250 systems of every type, 5 to 62.5 HP (some between the ratings, some without a drive), in the tree's
/// order, with a pre-existing load.
model::ProjectData projectOf250Systems() {
    std::vector<model::ProjectSystem> systems;
    for (int n = 1; n <= model::MaxSystems; ++n) {
        model::TSystemRecord record;
        record.ApplicationType = n % 12;
        record.PowerHP = Ratings[n % 9] * (n % 7 == 0 ? 1.25f : 1.0f);
        record.PowerkW = static_cast<float>(model::HpToKw(record.PowerHP));
        record.PowerFactorOrEfficiency = 0.9f;
        record.Quantity = static_cast<std::uint16_t>(1 + n % 5);
        systems.push_back({n, record});
    }
    model::ProjectData project = model::NewProjectData(false);
    project.Systems = std::move(systems);
    project.Record.UserKva = 3000;
    project.Record.ExistingVthd = 2;
    project.Record.ExistingIthd = 10;
    project.Record.ExistingIrms = 200;
    return model::ArrangedAsOpened(std::move(project));
}

struct Bench {
    Bench() { fillDriveTable(drives); }
    DriveSearch search() { return {drives, index}; }

    model::TDriveTable drives;
    DriveIndex index;
    const model::ProjectData project = projectOf250Systems();
    const model::VoltageLimits limits;
};

void CalculateProjectOf250Systems(benchmark::State& state) {
    Bench bench;
    // The first calculation builds the drive index, as the first after the database is loaded.
    if (!CalculateProject(bench.project, bench.search(), bench.limits).Errors.isEmpty())
        state.SkipWithError("the project did not calculate");
    for (auto _ : state)
        benchmark::DoNotOptimize(CalculateProject(bench.project, bench.search(), bench.limits));
}
BENCHMARK(CalculateProjectOf250Systems)->Unit(benchmark::kMillisecond);

void LookUpDriveIn2500Entries(benchmark::State& state) {
    Bench bench;
    LookUpDrive(bench.search(), 480, 5, 12);
    for (auto _ : state)
        benchmark::DoNotOptimize(LookUpDrive(bench.search(), 480, 5, 12));
}
BENCHMARK(LookUpDriveIn2500Entries)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace drelm::engine
