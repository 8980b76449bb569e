// Start-up load of the shipped drive database: the checking pass and the loading pass over every file.

#include "model/drivedatabase.h"
#include "model/messageservice.h"
#include "model/programstate.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Answers Ok to every message and ignores endProgram, so a load that would ask the user runs on
// without waiting.
class SilentMessages final : public drelm::model::MessageService {
public:
    drelm::model::MessageAnswer show(drelm::model::MessageType, const QString&,
                                     drelm::model::MessageButtons) override {
        return drelm::model::MessageAnswer::Ok;
    }
    void endProgram() override {}
};

void BM_LoadShippedDriveDatabase(benchmark::State& state) {
    SilentMessages messages;
    for (auto _ : state) {
        // A fresh ProgramState on every pass, so each load starts from empty state; its
        // construction and destruction are timed too.
        auto program = std::make_unique<drelm::model::ProgramState>();
        program->ProgramDir = QStringLiteral(DRELM_DATA_DIR);
        drelm::model::LoadDriveDatabase(*program, messages);
        if (!program->Drives.DriveDatabaseLoaded) {
            // The library ends the loop at its next check after a skip; the rest of this pass
            // still runs.
            state.SkipWithError("the shipped database did not load");
        }
        // Using the loaded drive count keeps the compiler from dropping the load as unused work.
        benchmark::DoNotOptimize(program->Drives.DriveTable.DriveCount());
    }
}
BENCHMARK(BM_LoadShippedDriveDatabase)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
