#include "fanformeditor.h"

#include "editor/spectrumcharts.h"
#include "editor/systemlist.h"
#include "editor/systemsoverview.h"
#include "editor/tfanform.h"
#include "engine/projectcalc.h"

namespace drelm::app {

namespace {

using engine::ControlName;

} // namespace

void FanFormEditor::showModal() {
    form_.exec();
}

bool FanFormEditor::isShowing() const {
    return form_.isVisible();
}

void FanFormEditor::closeWindow() {
    form_.close();
}

void FanFormEditor::Transfer_Record_To_Project() {
    form_.Transfer_Record_To_Project();
}

void FanFormEditor::StartNewProject() {
    form_.ForgetSystemValues();
    setNotes(QString());
    form_.Transfer_Record_To_Project();
    form_.systemList().Update_System_Counter();
    engine::StartEmptyProject(form_.context());
}

void FanFormEditor::Update_Record_Project() {
    form_.Update_Record_Project();
}

void FanFormEditor::Transfer_Record_To_System(int system) {
    form_.Transfer_Record_To_System(system);
}

void FanFormEditor::Update_System_Counter() {
    form_.systemList().Update_System_Counter();
}

void FanFormEditor::projectLoaded() {
    form_.ForgetSystemValues();
    form_.TakePcc1Option();
    form_.systemList().RebuildSystemNodes();
    form_.RecalculateProject();
}

void FanFormEditor::optionsChanged() {
    form_.systemsOverview().charts().ApplyAllValueCombos();
    // The editor recalculates by itself when Program Setup, opened from it, closes. Closed, it takes the PCC1
    // option at once, as it would when shown next: the results shown meanwhile are those it would show.
    if (!form_.isVisible() && form_.globals().ProjectActive) {
        form_.ShowPcc1Option();
        form_.RecalculateProject();
    }
}

const QWindow* FanFormEditor::window() const {
    return form_.windowHandle();
}

void FanFormEditor::Show_System_Page() {
    form_.Show_System_Page();
}

model::TProjectEditorFields FanFormEditor::projectFields() const {
    const engine::EditorControls& controls = form_.controls();
    const auto text = [&controls](const char* name) { return controls.text(ControlName(name)); };
    return {controls.comboIndex(ControlName("KVA_ISC")),
            text("A101"),
            text("A102"),
            text("A103"),
            text("A104"),
            text("A105"),
            text("A106D"),
            text("A107"),
            text("A108"),
            text("A111D"),
            text("A114"),
            text("A115"),
            text("A116"),
            text("NotesDummy")};
}

void FanFormEditor::BuildSystemOrder() {
    // The tree's order when the tree holds every system; a project not yet shown in the tree (just opened)
    // keeps its numbering, so that no system is ever left out of a save.
    form_.systemList().BuildSystemOrder();
    model::ProjectGlobals& globals = form_.globals();
    int ordered = 0;
    while (ordered < model::MaxSystems && globals.ReportSystemList[ordered + 1] != 0)
        ++ordered;
    if (ordered == globals.SystemCount)
        return;
    for (int n = 1; n <= model::MaxSystems; ++n)
        globals.ReportSystemList[n] = n <= globals.SystemCount ? n : 0;
}

void FanFormEditor::setNotes(const QString& notes) {
    form_.controls().setLines(ControlName("NotesDummy"), notes.isEmpty() ? QStringList() : notes.split(u'\n'));
}

engine::EditorControls& FanFormEditor::controls() {
    return form_.controls();
}

} // namespace drelm::app
