#include "editorfixture.h"

#include "model/parameterlists.h"
#include "support/tempsettings.h"

#include <QTest>

namespace drelm::test {

EditorTest::EditorTest() {
    ClearTestSettings();
    model::ResetProjectGlobals(*globals);
    model::DefineParameterLists(globals->Parameters, messages);
    globals->ProjectType = 1;
    globals->Options.Pcc1Enabled = true;
    form = std::make_unique<editor::TFANFORM>(*globals, *calc, messages, host);
    form->Beep = [this] { ++beeps; };
}

EditorTest::~EditorTest() {
    form.reset();
    ClearTestSettings();
}

void EditorTest::showEditor() {
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
}

} // namespace drelm::test
