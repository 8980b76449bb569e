#pragma once

#include "editor/editorhost.h"
#include "editor/printersetup.h"
#include "shellcontext.h"

#include <memory>
#include <QDialog>

namespace Ui {
class ProjectInfo;
}

namespace drelm::app {

/// The active project's names and results, read-only.
class TProjectInfo final : public QDialog {
    Q_OBJECT

public:
    TProjectInfo(ShellContext& context, editor::EditorHost& host, QWidget* parent = nullptr);
    ~TProjectInfo() override;

    void FormShow();
    /// The print dialog of Print; the platform's unless replaced (tests answer it).
    void setPrinterSetup(editor::PrinterSetup& printerSetup) noexcept { printerSetup_ = &printerSetup; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::ProjectInfo> ui_;
    ShellContext& context_;
    editor::QtPrinterSetup platformPrinterSetup_;
    editor::PrinterSetup* printerSetup_ = &platformPrinterSetup_;
};

} // namespace drelm::app
