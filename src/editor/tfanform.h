#pragma once

#include "editorstate.h"
#include "engine/editoroperations.h"
#include "engine/enginecontext.h"
#include "reports/reporteditor.h"
#include "shell/reg.h"
#include "widgetcontrols.h"

#include <functional>
#include <memory>
#include <optional>
#include <QDialog>
#include <QString>

class QLineEdit;
class QTimer;

namespace Ui {
class TFANFORM;
class Step1;
class Step2;
class Step4;
class Step5;
} // namespace Ui

namespace drelm::editor {

class EditorHost;
class SystemList;
class SystemPage;
class SystemSelection;
class SystemsOverview;
class ReportPageController;

/// The project editor: a six-step wizard over the open project. The main window creates it once and shows
/// it modally with exec(); its controls keep their contents between showings.
class TFANFORM final : public QDialog, public engine::EditorOperations, public reports::ReportEditor {
    Q_OBJECT

public:
    TFANFORM(model::ProjectGlobals& globals, engine::HarmCalc& calc, model::MessageService& messages,
             EditorHost& host, QWidget* parent = nullptr);
    ~TFANFORM() override;

    /// The window's state objects, for the pages that other files build.
    EditorState& state() noexcept { return state_; }
    model::ProjectGlobals& globals() noexcept { return context_.globals; }
    engine::HarmCalc& calc() noexcept { return context_.calc; }
    engine::EngineContext& context() noexcept { return context_; }
    WidgetControls& controls() noexcept { return controls_; }
    model::MessageService& messages() noexcept { return context_.messages; }
    EditorHost& host() noexcept { return host_; }
    shell::TReg& REGIST() noexcept { return regist_; }
    /// Step 3: the current system, the list of systems and its tree, the overview with the charts, the
    /// system page.
    SystemSelection& selection() noexcept { return *selection_; }
    SystemList& systemList() noexcept { return *systemList_; }
    SystemsOverview& systemsOverview() noexcept { return *systemsOverview_; }
    SystemPage& systemPage() noexcept { return *systemPage_; }
    ReportPageController& reportPage() noexcept { return *reportPage_; }

    /// The window's control of that object name, or null.
    template <typename T = QWidget>
    T* control(const char* name) const {
        return findChild<T*>(QString::fromLatin1(name));
    }

    // The engine's operations on this window.
    void ShowProjectGraphs() override;
    void Update_Record_Project() override;
    void set_fields(int Direction) override;
    std::int32_t GetApplicationType() override;
    void Set_Application_Type(std::int32_t Code) override;

    // The report's operations on this window.
    void Transfer_Record_To_System(int n) override;
    void ShowSystemGraphs() override;
    bool SaveChartSvg(reports::ReportChart chart, const QString& fileName) override;

    /// Brings every result up to date; a failure that no calculation step reports goes to the main window's
    /// global failure handler.
    void RecalculateProject();
    /// Transformer values and the transformer error text; always reports success.
    bool RecheckTransformer();
    /// Runs a step of the engine; a failure that escapes it goes to the global failure handler.
    void guarded(const std::function<void()>& step);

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

    // Parameter-bound edits.
    void AssignParameterTags();
    void AssignParameterTag(char Group, char SubGroup, std::uint16_t Number, int Index);
    void INITIALIZE_EDIT(QLineEdit* Edit, int Direction);
    /// The range clamp of a bound edit (or a combo's edit field) being left: beep and limit (to `Highest`
    /// in place of the parameter's maximum, when given), then reformat. A text that is no number gets back
    /// the text the edit held on entry first. The parameter takes the value. Returns the value as typed,
    /// before the limit.
    float ClampToParameter(QLineEdit* Edit, std::optional<float> Highest = std::nullopt);
    /// The defaults of the system page's motor power, number of systems and efficiency.
    void ShowDefaultSystemValues();
    /// The system page's values as a new system starts: those it holds, which make adding systems alike
    /// quick, unless they were typed for another project or in the other power unit; then the defaults.
    void ShowNewSystemValues();
    /// The system page holds values of the open project, in the current power unit.
    void KeepSystemValues();
    /// The system page's values belong to the project before: a project was started or opened.
    void ForgetSystemValues();
    void CheckRange(QLineEdit* Edit);
    void CheckRange2();
    void A114Exit(QLineEdit* Edit);

    // Customer and utility pages.
    void Transfer_Record_To_Project();
    void KVA_ISCChange();
    void PCC1_ENABLEClick();
    /// Sets Specify PCC1 to the program option, which runs its click handler when the state changes: switched
    /// off, the utility transformer becomes the default one.
    void ShowPcc1Option();
    /// Sets Specify PCC1 to the program option without running its handler: a project just read keeps its own
    /// utility transformer, and only the option changing afterwards replaces it.
    void TakePcc1Option();
    void BitBtn9Click();
    void ClearInfoClick();
    void ReportSetupClick();
    void reset_PCC1_data();
    /// Marks the project as changed since it was last saved.
    void markModified();

    /// The system's default message beep; tests count the beeps instead.
    std::function<void()> Beep;

    // Lifecycle, public so that tests and the main window can run them as the toolkit would.
    void FormShow();
    void FormClose();
    void FormActivate();
    void FormDeactivate();
    void Timer3Timer();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildPages();
    void buildSystemsStep();
    void createTimers();
    void connectFrame();
    void connectParameterEdits();
    void connectProjectPages();
    void FormCreate();
    void updateNavigationButtons();
    void showIntroOrMain();
    void focusSystemIdentification();
    bool systemPageHasFocus() const;
    void focusSystemsTree();
    QLineEdit* parameterEdit(int Number) const;
    /// The parameter a bound edit shows, or null (after reporting) when its tag is 0.
    model::TParameterRecord* taggedParameter(QLineEdit* Edit);
    void setParameterText(int ListNo, const char* editName, int Decimals, float Value);
    /// Puts a built-in list's default into its parameter and its edit; true when the edit showed another value.
    bool restoreDefault(int ListNo, const char* editName, int Decimals);
    void selectVoltageClass(float Voltage);
    void connectModificationMarks();

    std::unique_ptr<Ui::TFANFORM> ui_;
    std::unique_ptr<Ui::Step1> step1_;
    std::unique_ptr<Ui::Step2> step2_;
    std::unique_ptr<Ui::Step4> step4_;
    std::unique_ptr<Ui::Step5> step5_;
    EditorHost& host_;
    WidgetControls controls_;
    engine::EngineContext context_;
    EditorState state_;
    shell::TReg regist_;
    QTimer* Timer1 = nullptr;
    QTimer* Timer2 = nullptr;
    QTimer* Timer3 = nullptr;
    std::unique_ptr<SystemSelection> selection_;
    std::unique_ptr<SystemList> systemList_;
    std::unique_ptr<SystemPage> systemPage_;
    std::unique_ptr<SystemsOverview> systemsOverview_;
    std::unique_ptr<ReportPageController> reportPage_;
};

} // namespace drelm::editor
