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
    void Transfer_Record_To_Project() override;
    void StartNewProject() override;
    void Update_Record_Project() override;
    void Transfer_Record_To_System(int system) override;
    void Update_System_Counter() override;
    void projectLoaded() override;
    void optionsChanged() override;
    const QWindow* window() const override;
    void Show_System_Page() override;
    model::TProjectEditorFields projectFields() const override;
    void BuildSystemOrder() override;
    void setNotes(const QString& notes) override;
    engine::EditorControls& controls() override;

private:
    editor::TFANFORM& form_;
};

} // namespace drelm::app
