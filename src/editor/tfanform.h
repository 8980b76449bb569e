#pragma once

#include "editorcontext.h"
#include "editorstate.h"
#include "shell/reg.h"

#include <functional>
#include <memory>
#include <QDialog>
#include <QString>

class QLineEdit;
class QTimer;

namespace Ui {
class TFANFORM;
class Step1;
class Step2;
class ProjectOverview;
class SystemAddPage;
class Step4;
class Step5;
class GraphPanel2;
} // namespace Ui

namespace drelm::editor {

class NumberFields;
class ReportPageController;
class ResultPages;
class SystemList;
class SystemPage;
class SystemSelection;
class SystemsOverview;

/// The project editor: a six-step wizard over the open project. The main window creates it once and shows
/// it modally with exec(). Its fields show the project's values and give the project what the user changes;
/// its result labels and charts show the project's results, whenever they change, shown or not.
class TFANFORM final : public QDialog {
    Q_OBJECT

public:
    explicit TFANFORM(const EditorContext& context, QWidget* parent = nullptr);
    ~TFANFORM() override;

    const EditorContext& context() const noexcept { return context_; }
    model::Project& project() noexcept { return context_.project; }
    const engine::ProjectResults& results() const noexcept;
    const model::TProgramOptions& options() const noexcept;
    const model::TNumberSeparators& separators() const noexcept;
    model::MessageService& messages() noexcept { return context_.messages; }
    EditorHost& host() noexcept { return context_.host; }
    shell::TReg& REGIST() noexcept { return regist_; }
    EditorState& state() noexcept { return state_; }

    // The layouts of the pages, for the controllers that work on them.
    Ui::TFANFORM& frame() noexcept { return *ui_; }
    Ui::Step1& step1() noexcept { return *step1_; }
    Ui::Step2& step2() noexcept { return *step2_; }
    Ui::ProjectOverview& overview() noexcept { return *overview_; }
    Ui::SystemAddPage& systemPageUi() noexcept { return *systemPageUi_; }
    Ui::Step4& step4() noexcept { return *step4_; }
    Ui::Step5& step5() noexcept { return *step5_; }
    Ui::GraphPanel2& graphPanel() noexcept { return *graphPanel_; }
    QWidget* overviewPage() const noexcept { return overviewPage_; }
    QWidget* systemAddPage() const noexcept { return systemAddPage_; }
    /// The graph panel of the project's charts, which covers the wizard while it shows.
    QWidget* graphPanelWidget() const noexcept { return graphPanelWidget_; }

    /// Step 3: the current system, the list of systems and its tree, the overview with the charts, the
    /// system page; step 6.
    SystemSelection& selection() noexcept { return *selection_; }
    SystemList& systemList() noexcept { return *systemList_; }
    SystemsOverview& systemsOverview() noexcept { return *systemsOverview_; }
    SystemPage& systemPage() noexcept { return *systemPage_; }
    ReportPageController& reportPage() noexcept { return *reportPage_; }

    // Panel and button bar switching.
    void ShowSummaryPanel();
    void ShowProjectOverview();
    void ReturnToProjectOverview();
    void Show_System_Page();
    void Show_Add_System_Page();

    // Navigation.
    void CONTINUECLICK();
    void GOBACKCLICK();
    void PageControl1Change();
    int currentStep() const;
    void setCurrentStep(int index);

    /// The numeric field or text field being typed in takes its value, as leaving it does: before a save, a
    /// report or a close reads the project.
    void leaveFieldBeingEdited();

    /// The system's default message beep; tests count the beeps instead.
    std::function<void()> Beep;

    // Lifecycle, public so that tests and the main window can run them as the toolkit would.
    void FormShow();
    void FormClose();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildPages();
    void buildSystemsStep();
    void connectFrame();
    void connectProject();
    void connectProjectPages();
    void FormCreate();
    void updateNavigationButtons();
    void showIntroOrMain();
    void focusSystemIdentification();
    bool systemPageHasFocus() const;
    void focusSystemsTree();

    // Steps 1 and 2 (projectpages.cpp).
    /// Shows the project's texts, notes and supply in their fields.
    void showProjectValues();
    void showSupplyMode();
    void showSupplyCombos();
    void showPowerUnit();
    void PCC1_ENABLEClick();
    void showPcc1Option();
    void BitBtn9Click();
    void ClearInfoClick();
    void ReportSetupClick();

    EditorContext context_;
    std::unique_ptr<Ui::TFANFORM> ui_;
    std::unique_ptr<Ui::Step1> step1_;
    std::unique_ptr<Ui::Step2> step2_;
    std::unique_ptr<Ui::ProjectOverview> overview_;
    std::unique_ptr<Ui::SystemAddPage> systemPageUi_;
    std::unique_ptr<Ui::Step4> step4_;
    std::unique_ptr<Ui::Step5> step5_;
    std::unique_ptr<Ui::GraphPanel2> graphPanel_;
    QWidget* overviewPage_ = nullptr;
    QWidget* systemAddPage_ = nullptr;
    QWidget* graphPanelWidget_ = nullptr;
    EditorState state_;
    shell::TReg regist_;
    std::unique_ptr<NumberFields> numberFields_;
    std::unique_ptr<SystemSelection> selection_;
    std::unique_ptr<SystemList> systemList_;
    std::unique_ptr<SystemPage> systemPage_;
    std::unique_ptr<SystemsOverview> systemsOverview_;
    std::unique_ptr<ResultPages> resultPages_;
    std::unique_ptr<ReportPageController> reportPage_;
};

} // namespace drelm::editor
