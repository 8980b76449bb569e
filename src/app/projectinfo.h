#pragma once

#include "editor/editorhost.h"
#include "editor/printersetup.h"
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
    /// The print dialog of Print; the platform's unless replaced (tests answer it).
    void setPrinterSetup(editor::PrinterSetup& printerSetup) noexcept { printerSetup_ = &printerSetup; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::ProjectInfo> ui_;
    const model::ProjectGlobals& globals_;
    ProjectEditor& editor_;
    editor::QtPrinterSetup platformPrinterSetup_;
    editor::PrinterSetup* printerSetup_ = &platformPrinterSetup_;
};

} // namespace drelm::app
