// The editor's reaction to one accepted edit in a project of 250 systems: from leaving the customer
// transformer's kVA field to the last result label written. Goal: 8 ms.

#include "model/units.h"
#include "support/editorwindow.h"

#include <benchmark/benchmark.h>
#include <QLineEdit>

namespace drelm::editor {
namespace {

constexpr float Ratings[] = {5, 10, 20, 30, 50, 75, 100};

/// Six-pulse, twelve- and eighteen-pulse drives of each rating at 480 V.
void fillDrives(model::ProgramState& program) {
    for (const std::int32_t type : {1, 2, 10, 11})
        for (const float rating : Ratings) {
            model::TDriveRecord drive;
            drive.Model = QStringLiteral("D%1-%2").arg(type).arg(rating);
            drive.PowerHP = rating;
            drive.Voltage = 480;
            drive.ApplicationType = type;
            drive.Isc = 30000;
            drive.Spectrum[5] = type < 10 ? 35.0f : 3.0f;
            drive.Spectrum[7] = type < 10 ? 20.0f : 2.0f;
            drive.Spectrum[11] = 8;
            drive.Spectrum[13] = 5;
            program.Drives.DriveTable.append(drive);
        }
}

/// 250 systems of every kind and rating.
model::ProjectData projectOf250Systems() {
    const std::int32_t types[] = {0, 1, 2, 10, 11};
    model::ProjectData project = model::NewProjectData(false);
    for (int n = 1; n <= model::MaxSystems; ++n) {
        model::TSystemRecord record;
        record.ApplicationType = types[n % 5];
        record.PowerHP = Ratings[n % 7];
        record.PowerkW = static_cast<float>(model::HpToKw(record.PowerHP));
        record.PowerFactorOrEfficiency = 0.93f;
        record.Quantity = 1;
        project.Systems.push_back({n, record});
    }
    return model::ArrangedAsOpened(std::move(project));
}

void AcceptedEditWith250Systems(benchmark::State& state) {
    bench::EditorWindow editor(fillDrives, projectOf250Systems());
    auto* userKva = editor.form->findChild<QLineEdit*>(QStringLiteral("A105"));
    bool larger = false;
    for (auto _ : state) {
        userKva->setFocus(Qt::TabFocusReason);
        userKva->setText(larger ? QStringLiteral("2500") : QStringLiteral("2000"));
        larger = !larger;
        editor.form->leaveFieldBeingEdited();
    }
    if (editor.project().record().UserKva != (larger ? 2000.0f : 2500.0f))
        state.SkipWithError("the edit did not reach the project");
}
BENCHMARK(AcceptedEditWith250Systems)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace drelm::editor
