// The editor's reaction to one accepted edit in a project of 250 systems: from leaving the customer
// transformer's kVA edit to the last result label written. Goal: under 50 ms.

#include "support/quietwindows.h"
#include "editor/tfanform.h"
#include "engine/harmcalc.h"
#include "model/parameterlists.h"
#include "model/units.h"

#include <benchmark/benchmark.h>
#include <QLineEdit>

namespace drelm::editor {
namespace {

constexpr float Ratings[] = {5, 10, 20, 30, 50, 75, 100};

/// Six-pulse, twelve- and eighteen-pulse drives of each rating at 480 V.
void fillDrives(model::TDriveTable& table) {
    for (const std::int32_t type : {1, 2, 10, 11})
        for (const float rating : Ratings) {
            model::TDriveRecord drive;
            drive.Model = QStringLiteral("D%1-%2").arg(type).arg(rating);
            drive.PowerHP = rating;
            drive.Voltage = 480;
            drive.ApplicationType = type;
            drive.Isc = 30000;
            drive.Spectrum = model::FundamentalOnlySpectrum();
            drive.Spectrum[5] = type < 10 ? 35.0f : 3.0f;
            drive.Spectrum[7] = type < 10 ? 20.0f : 2.0f;
            drive.Spectrum[11] = 8;
            drive.Spectrum[13] = 5;
            table.append(drive);
        }
}

/// 250 systems of every kind and rating.
void fillSystems(model::ProjectGlobals& globals) {
    const std::int32_t types[] = {0, 1, 2, 10, 11};
    for (int n = 1; n <= model::MaxSystems; ++n) {
        model::TSystemRecord& record = globals.SystemRecords[n];
        record.ApplicationType = types[n % 5];
        record.PowerHP = Ratings[n % 7];
        record.PowerkW = static_cast<float>(model::HpToKw(record.PowerHP));
        record.PowerFactorOrEfficiency = 0.93f;
        record.Quantity = 1;
    }
    globals.SystemCount = model::MaxSystems;
}

void AcceptedEditWith250Systems(benchmark::State& state) {
    bench::QuietMessages messages;
    bench::QuietHost host;
    auto globals = std::make_unique<model::ProjectGlobals>();
    auto calc = std::make_unique<engine::HarmCalc>();
    model::ResetProjectGlobals(*globals);
    model::DefineParameterLists(globals->Parameters, messages);
    globals->ProjectType = 1;
    globals->Options.Pcc1Enabled = true;
    fillDrives(globals->Drives.DriveTable);
    fillSystems(*globals);
    TFANFORM form(*globals, *calc, messages, host);
    form.show();
    auto* userKva = form.control<QLineEdit>("A105");
    bool larger = false;
    for (auto _ : state) {
        userKva->setText(larger ? QStringLiteral("2500") : QStringLiteral("2000"));
        larger = !larger;
        form.CheckRange(userKva);
    }
    form.close();
}
BENCHMARK(AcceptedEditWith250Systems)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace drelm::editor
