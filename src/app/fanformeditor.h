#pragma once

#include "projecteditor.h"

namespace drelm::editor {
class TFANFORM;
}

namespace drelm::app {

/// The wizard window as the shell's windows use it.
class FanFormEditor final : public ProjectEditor {
public:
    explicit FanFormEditor(editor::TFANFORM& form) : form_(form) {}

    void showModal() override;
    bool isShowing() const override;
    void closeWindow() override;
    const QWindow* window() const override;
    void Show_System_Page() override;
    void leaveFieldBeingEdited() override;

private:
    editor::TFANFORM& form_;
};

} // namespace drelm::app
