// Adding the 250th system and removing the first of 250 in the editor window over the shipped drive database,
// as the Add System and Remove buttons do: the project, the tree, the recalculation and every result shown.
// Goal: one frame (16 ms) each.

#include "editor/systemlist.h"
#include "editor/systempage.h"
#include "model/drivedatabase.h"
#include "model/units.h"
#include "support/editorwindow.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QTreeWidget>

using namespace Qt::Literals::StringLiterals;

namespace drelm::editor {
namespace {

void loadShippedDatabase(model::ProgramState& program) {
    program.ProgramDir = QStringLiteral(DRELM_DATA_DIR);
    bench::QuietMessages messages;
    model::LoadDriveDatabase(program, messages);
}

/// `count` six-pulse systems of 10 to 205 HP.
model::ProjectData projectOf(int count) {
    model::ProjectData project = model::NewProjectData(false);
    for (int n = 1; n <= count; ++n) {
        model::TSystemRecord record;
        record.SystemIdentification = u"System %1"_s.arg(n);
        record.ApplicationType = 1 + n % 9;
        record.PowerHP = static_cast<float>(10 + n % 40 * 5);
        record.PowerkW = static_cast<float>(model::HpToKw(record.PowerHP));
        record.PowerFactorOrEfficiency = 0.95f;
        record.Quantity = 1;
        project.Systems.push_back({n, record});
    }
    return model::ArrangedAsOpened(std::move(project));
}

/// The editor on step 3 with `count` systems.
class Editor {
public:
    explicit Editor(int count) : window(loadShippedDatabase, projectOf(count)) {
        window.form->setCurrentStep(2);
        QApplication::processEvents();
    }

    /// Adds a system of the page's proposed values, as the Add System button does.
    void addSystem() {
        window.form->systemPage().AddButtonClick(true);
        window.form->systemPage().bibAddSystemClick();
    }
    /// Highlights system n in the tree, as a click does.
    void select(int n) { window.systemNode(n)->treeWidget()->setCurrentItem(window.systemNode(n)); }
    /// Removes the highlighted system, as the Remove button does.
    void removeSelected() { window.form->systemList().RemoveSystem(); }
    int count() { return window.project().systemCount(); }

    bench::EditorWindow window;
};

void AddThe250thSystem(benchmark::State& state) {
    Editor editor(249);
    for (auto _ : state) {
        editor.addSystem();
        state.PauseTiming();
        if (editor.count() != 250) {
            state.SkipWithError("the system was not added");
            break;
        }
        editor.select(editor.window.project().nextSystemNumber() - 1);
        editor.removeSelected();
        state.ResumeTiming();
    }
}
BENCHMARK(AddThe250thSystem)->Unit(benchmark::kMillisecond);

void RemoveTheFirstOf250Systems(benchmark::State& state) {
    Editor editor(250);
    for (auto _ : state) {
        state.PauseTiming();
        editor.select(editor.window.firstSystem());
        state.ResumeTiming();
        editor.removeSelected();
        state.PauseTiming();
        if (editor.count() != 249) {
            state.SkipWithError("the system was not removed");
            break;
        }
        editor.addSystem();
        state.ResumeTiming();
    }
}
BENCHMARK(RemoveTheFirstOf250Systems)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace drelm::editor
