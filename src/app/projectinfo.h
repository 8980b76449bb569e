#pragma once

#include "editor/editorhost.h"
#include "model/projectglobals.h"

#include <memory>
#include <QDialog>

namespace Ui {
class ProjectInfo;
}

namespace drelm::app {

class ProjectEditor;

/// The active project's names and totals as the editor shows them, read-only.
class TProjectInfo final : public QDialog {
    Q_OBJECT

public:
    TProjectInfo(const model::ProjectGlobals& globals, ProjectEditor& editor, editor::EditorHost& host,
                 QWidget* parent = nullptr);
    ~TProjectInfo() override;

    void FormShow();

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::ProjectInfo> ui_;
    const model::ProjectGlobals& globals_;
    ProjectEditor& editor_;
};

} // namespace drelm::app
