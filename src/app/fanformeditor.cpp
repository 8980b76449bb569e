/*
 * Forwards each editor-window call from the shell to the wrapped TFANFORM: exec() to show it,
 * visibility, close, window handle, the system page and committing the field being edited.
 */
#include "fanformeditor.h"

#include "editor/tfanform.h"

namespace drelm::app {

void FanFormEditor::showModal() {
    form_.exec();
}

bool FanFormEditor::isShowing() const {
    return form_.isVisible();
}

void FanFormEditor::closeWindow() {
    form_.close();
}

const QWindow* FanFormEditor::window() const {
    return form_.windowHandle();
}

void FanFormEditor::Show_System_Page() {
    form_.Show_System_Page();
}

void FanFormEditor::leaveFieldBeingEdited() {
    form_.leaveFieldBeingEdited();
}

} // namespace drelm::app
