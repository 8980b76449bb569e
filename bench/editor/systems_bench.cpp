#include "support/quietwindows.h"
#include "editor/systemlist.h"
#include "editor/systempage.h"
#include "editor/tfanform.h"
#include "model/drivedatabase.h"
#include "model/parameterlists.h"
#include "model/units.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <QApplication>
#include <QTreeWidget>

using namespace Qt::Literals::StringLiterals;

namespace drelm::editor {
namespace {

/// The editor window over the shipped drive database, shown on step 3 with `count` six-pulse systems.
class Editor {
public:
    explicit Editor(int count) {
        model::ResetProjectGlobals(*globals);
        model::DefineParameterLists(globals->Parameters, messages);
        globals->ProjectType = 1;
        globals->ProgramDir = QStringLiteral(DRELM_DATA_DIR);
        model::LoadDriveDatabase(*globals, messages);
        for (int n = 1; n <= count; ++n) {
            model::TSystemRecord& record = globals->SystemRecords[n];
            record.SystemIdentification = u"System %1"_s.arg(n);
            record.ApplicationType = 1 + n % 9;
            record.PowerHP = static_cast<float>(10 + n % 40 * 5);
            record.PowerkW = static_cast<float>(model::HpToKw(record.PowerHP));
            record.PowerFactorOrEfficiency = 0.95f;
            record.Quantity = 1;
        }
        globals->SystemCount = count;
        form = std::make_unique<TFANFORM>(*globals, *calc, messages, host);
        form->show();
        form->setCurrentStep(2);
        QApplication::processEvents();
    }

    /// Adds a 100 HP six-pulse system from the system page, as the Add System button does.
    void addSystem() {
        form->systemPage().AddButtonClick(true);
        form->systemPage().bibAddSystemClick();
    }

    /// Selects system n in the tree and removes it, as the Remove button does.
    void removeSystem(int n) {
        form->systemList().SelectSystemNode(n);
        form->systemList().RemoveButtonClick();
    }

    std::unique_ptr<model::ProjectGlobals> globals = std::make_unique<model::ProjectGlobals>();
    std::unique_ptr<engine::HarmCalc> calc = std::make_unique<engine::HarmCalc>();
    bench::QuietMessages messages{model::MessageAnswer::Yes};
    bench::QuietHost host;
    std::unique_ptr<TFANFORM> form;
};

void AddThe250thSystem(benchmark::State& state) {
    Editor editor(249);
    for (auto _ : state) {
        editor.addSystem();
        state.PauseTiming();
        if (editor.globals->SystemCount != 250)
            state.SkipWithError("the system was not added");
        editor.removeSystem(250);
        state.ResumeTiming();
    }
}
BENCHMARK(AddThe250thSystem)->Unit(benchmark::kMillisecond);

void RemoveTheFirstOf250Systems(benchmark::State& state) {
    Editor editor(250);
    for (auto _ : state) {
        editor.removeSystem(1);
        state.PauseTiming();
        if (editor.globals->SystemCount != 249)
            state.SkipWithError("the system was not removed");
        editor.addSystem();
        state.ResumeTiming();
    }
}
BENCHMARK(RemoveTheFirstOf250Systems)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace drelm::editor
