#include "tfanform.h"

#include "controlhelpers.h"
#include "editorhost.h"
#include "engine/checkedmath.h"
#include "engine/recalculate.h"
#include "engine/transformers.h"
#include "reportpage.h"
#include "shell/optionkeys.h"
#include "systemlist.h"
#include "systempage.h"
#include "systemselection.h"
#include "systemsoverview.h"
#include "toolkitevents.h"
#include "ui_fanform.h"
#include "ui_graphpanel.h"
#include "ui_step1.h"
#include "ui_step2.h"
#include "ui_step3.h"
#include "ui_step4.h"
#include "ui_step5.h"
#include "ui_systempage.h"

#include <array>
#include <exception>
#include <optional>
#include <QCloseEvent>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace drelm::editor {
namespace {

constexpr int ClientWidth = 1002;
constexpr int ClientHeight = 702;
constexpr int FontPixels = 13;
constexpr int FlashInterval = 500;
constexpr int SupplyComboInterval = 1000;
constexpr int LastStep = 5;
constexpr int SystemsStep = 2;
constexpr int UtilityStep = 1;
const QString HelpContents = QStringLiteral("HLP_CONTENTS");

/// A form placed into a parent; the widget made takes the form's name.
template <typename Form>
QWidget* placeForm(QWidget* parent) {
    auto* host = new QWidget(parent);
    Form form;
    form.setupUi(host);
    return host;
}

} // namespace

TFANFORM::TFANFORM(model::ProjectGlobals& globals, engine::HarmCalc& calc, model::MessageService& messages,
                   EditorHost& host, QWidget* parent)
    : QDialog(parent),
      ui_(std::make_unique<Ui::TFANFORM>()),
      step1_(std::make_unique<Ui::Step1>()),
      step2_(std::make_unique<Ui::Step2>()),
      step4_(std::make_unique<Ui::Step4>()),
      step5_(std::make_unique<Ui::Step5>()),
      host_(host),
      controls_(*this),
      context_{globals, calc, controls_, *this, messages} {
    Beep = [] { QApplication::beep(); };
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(FontPixels);
    setFont(font);
    ui_->setupUi(this);
    // A single border with only the system menu: no resizing, no minimise or maximise box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(ClientWidth, ClientHeight);
    buildPages();
    keepTabStopOnChecked(this);
    selectTextOnEntry(this);
    createTimers();
    connectFrame();
    connectParameterEdits();
    connectProjectPages();
    FormCreate();
}

TFANFORM::~TFANFORM() = default;

void TFANFORM::buildPages() {
    step1_->setupUi(control("Step1"));
    step2_->setupUi(control("Step2"));
    step4_->setupUi(control("Step4"));
    step5_->setupUi(control("Step5"));
    // Pages paint their own background, so that a cover shape in a page's colour hides what lies beneath.
    for (int i = 0; i < ui_->PageControl1->count(); ++i)
        ui_->PageControl1->widget(i)->setAutoFillBackground(true);
    buildSystemsStep();
    reportPage_ = std::make_unique<ReportPageController>(*this);
}

void TFANFORM::buildSystemsStep() {
    QWidget* step3 = control("Step3");
    auto* step3Layout = new QVBoxLayout(step3);
    step3Layout->setContentsMargins(0, 0, 0, 0);
    step3Layout->addWidget(placeForm<Ui::ProjectOverview>(step3));
    QWidget* systemPage = placeForm<Ui::SystemAddPage>(step3);
    step3Layout->addWidget(systemPage);
    systemPage->hide();
    // The graph panel covers the whole main area; the wizard and the button panel hide behind it.
    QWidget* graphPanel = placeForm<Ui::GraphPanel2>(ui_->MainPage);
    graphPanel->setGeometry(ui_->MainPage->rect());
    graphPanel->hide();

    selection_ = std::make_unique<SystemSelection>(globals());
    systemList_ = std::make_unique<SystemList>(*this, *selection_);
    systemPage_ = std::make_unique<SystemPage>(*this, *systemList_, *selection_);
    systemsOverview_ = std::make_unique<SystemsOverview>(*this, *systemList_, *systemPage_, *selection_);
    connect(systemList_.get(), &SystemList::highlightChanged, systemsOverview_.get(),
            &SystemsOverview::UpdateSystemsView);
}

void TFANFORM::createTimers() {
    const auto makeTimer = [this](const char* name, int interval) {
        auto* timer = new QTimer(this);
        timer->setObjectName(QString::fromLatin1(name));
        timer->setInterval(interval);
        return timer;
    };
    Timer1 = makeTimer("Timer1", FlashInterval);
    Timer2 = makeTimer("Timer2", FlashInterval);
    Timer3 = makeTimer("Timer3", SupplyComboInterval);
    onTimer(Timer1, [this] { engine::Timer1Timer(context_); });
    onTimer(Timer2, [this] { engine::Timer2Timer(context_); });
    onTimer(Timer3, [this] { Timer3Timer(); });
    Timer3->start();
}

void TFANFORM::connectFrame() {
    onPageChange(ui_->PageControl1, [this] { PageControl1Change(); });
    onClick(ui_->Continue, [this] { CONTINUECLICK(); });
    onClick(ui_->GoBack, [this] { GOBACKCLICK(); });
    onClick(ui_->CloseButton, [this] { close(); });
    onClick(ui_->BitBtn23, [this] { close(); });
    onClick(ui_->BitBtn22, [this] {
        ui_->MainPage->show();
        ui_->PROJECTPANEL->hide();
        step1_->ProjectName->setFocus();
    });
    onClick(ui_->HelpButton, [this] { host_.HelpCommand(HelpContents); });
    onClick(ui_->BitBtn4, [this] { host_.HelpCommand(HelpContents); });
    onClick(ui_->CalculatorButton, [this] { host_.CalculatorCommand(); });
    const auto onNamedClick = [this](const char* name, auto handler) {
        if (auto* button = control<QAbstractButton>(name))
            onClick(button, handler);
    };
    onNamedClick("BitBtn15", [this] { host_.SaveCommand(); });
    onNamedClick("SaveButton", [this] { host_.SaveAsCommand(); });
    onNamedClick("btnStep5ViewLimits", [this] { host_.ShowLimits(); });
    onNamedClick("btnViewLimits", [this] { host_.ShowLimits(); });
}

void TFANFORM::FormCreate() {
    AssignParameterTags();
    Set_Application_Type(0);
    step2_->KVA_ISC->setCurrentIndex(0);
    step2_->UtilityName->clear();
    if (auto* identification = control<QLineEdit>("SystemIndentification"))
        identification->clear();
    systemPage_->AppTypeChange2();
    const model::TDriveTable& drives = globals().Drives.DriveTable;
    auto* driveList = control<QComboBox>("Drives_List");
    if (drives.DriveCount() > 0) {
        controls_.setVisible(QLatin1String("NOT_FOUND2"), false);
        if (driveList) {
            driveList->clear();
            for (const model::TDriveRecord& drive : drives)
                driveList->addItem(drive.Model);
            driveList->setCurrentIndex(0);
        }
    } else {
        controls_.setVisible(QLatin1String("Drives_List"), false);
        controls_.setVisible(QLatin1String("NOT_FOUND"), false);
        controls_.setVisible(QLatin1String("AutoSearch"), false);
        controls_.setVisible(QLatin1String("NOT_FOUND2"), true);
        controls_.setEnabled(QLatin1String("CatNumber"), true);
    }
}

// ---------------------------------------------------------------------------------------------------------
// The engine's operations.

void TFANFORM::ShowProjectGraphs() { systemsOverview_->ShowProjectGraphs(); }
std::int32_t TFANFORM::GetApplicationType() { return systemPage_->GetApplicationType(); }
void TFANFORM::Set_Application_Type(std::int32_t Code) { systemPage_->Set_Application_Type(Code); }
void TFANFORM::ShowSystemGraphs() { systemsOverview_->ShowSystemGraphs(); }
bool TFANFORM::SaveChartSvg(reports::ReportChart chart, const QString& fileName) {
    return systemsOverview_->SaveChartSvg(chart, fileName);
}

void TFANFORM::guarded(const std::function<void()>& step) {
    try {
        step();
    } catch (const engine::CalculationFailure& failure) {
        // Arithmetic fails only on values typed into the pages: the user corrects them, the program goes on.
        messages().error(QStringLiteral("The project cannot be calculated with the values entered (%1).\r\r"
                                        "Please check the utility and transformer data.")
                             .arg(QString::fromUtf8(failure.what())));
    } catch (const std::exception& failure) {
        host_.GlobalFailure(QString::fromUtf8(failure.what()));
    }
}

void TFANFORM::RecalculateProject() {
    guarded([this] { engine::RecalculateProject(context_); });
}

bool TFANFORM::RecheckTransformer() {
    guarded([this] {
        engine::Calculate_Transformers(context_);
        engine::Update_Transformer_Error(context_);
    });
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// Panels and button bars.

void TFANFORM::ShowSummaryPanel() {
    step5_->lblStep5ProjectIdentificationValue->setText(step1_->ProjectName->text());
    step5_->Step4PanelMulti->show();
    step5_->Step4PanelMulti->raise();
    step5_->PanelSummarySingle->hide();
    update();
}

void TFANFORM::ShowProjectOverview() {
    const bool fromSystemPage = systemPageHasFocus();
    // The add page forgets the selected system; back on the overview, the system the tree still highlights is
    // the one Edit and Remove work on again.
    selection_->reselectHighlighted(systemList_->SystemsTree());
    controls_.setVisible(QLatin1String("ProjectOverview"), true);
    ui_->ButtonPanel2->show();
    ui_->StandardButtonBar->show();
    controls_.setVisible(QLatin1String("SystemAddPage"), false);
    ui_->pnlAddSystemButtons->hide();
    ui_->UpdateSystemPanel->hide();
    if (fromSystemPage)
        focusSystemsTree();
}

void TFANFORM::ReturnToProjectOverview() {
    const bool fromSystemPage = systemPageHasFocus();
    controls_.setVisible(QLatin1String("SystemAddPage"), false);
    controls_.setVisible(QLatin1String("ProjectOverview"), false);
    ui_->pnlAddSystemButtons->hide();
    ui_->UpdateSystemPanel->hide();
    ui_->ButtonPanel2->show();
    ui_->StandardButtonBar->show();
    systemList_->Update_System_Counter();
    ShowProjectOverview();
    if (fromSystemPage)
        focusSystemsTree();
}

bool TFANFORM::systemPageHasFocus() const {
    const QWidget* focused = QApplication::focusWidget();
    return focused != nullptr && (control("SystemAddPage")->isAncestorOf(focused) ||
                                  ui_->pnlAddSystemButtons->isAncestorOf(focused) ||
                                  ui_->UpdateSystemPanel->isAncestorOf(focused));
}

void TFANFORM::focusSystemsTree() {
    // The page's own controls and buttons are hidden now; without this the focus would fall on the step tabs,
    // where the arrow keys change the step instead of the system.
    if (QWidget* tree = control("tvwSystems"); tree != nullptr && tree->isVisible())
        tree->setFocus(Qt::OtherFocusReason);
}

namespace {

/// The kind of the checked radio button of the system page; `current` when none is checked.
std::int32_t CheckedSystemKind(const WidgetControls& controls, std::int32_t current) {
    const std::array<QLatin1String, 4> kinds{QLatin1String("LINEARLOAD"), QLatin1String("PULSE06"),
                                             QLatin1String("PULSE12"), QLatin1String("PULSE18")};
    for (std::size_t kind = 0; kind < kinds.size(); ++kind)
        if (controls.isChecked(kinds[kind]))
            return static_cast<std::int32_t>(kind);
    return current;
}

} // namespace

void TFANFORM::Show_System_Page() {
    ShowNewSystemValues();
    state_.SelectedSystemKind = CheckedSystemKind(controls_, state_.SelectedSystemKind);
    controls_.setVisible(QLatin1String("ProjectOverview"), false);
    controls_.setVisible(QLatin1String("SystemAddPage"), true);
    ui_->ButtonPanel2->show();
    controls_.setText(QLatin1String("lblStep3e"),
                      state_.EditingSystem ? QStringLiteral("Edit System") : QStringLiteral("Add System"));
    ui_->pnlAddSystemButtons->show();
    ui_->UpdateSystemPanel->hide();
    ui_->StandardButtonBar->hide();
    setCurrentStep(SystemsStep);
    RecheckTransformer();
    focusSystemIdentification();
}

void TFANFORM::Show_Add_System_Page() {
    if (!state_.EditingSystem)
        selection_->set(-1);
    state_.SelectedSystemKind = CheckedSystemKind(controls_, state_.SelectedSystemKind);
    controls_.setVisible(QLatin1String("SystemAddPage"), true);
    controls_.setVisible(QLatin1String("ProjectOverview"), false);
    controls_.setText(QLatin1String("lblStep3e"),
                      state_.EditingSystem ? QStringLiteral("Edit System") : QStringLiteral("Add System"));
    ui_->UpdateSystemPanel->setVisible(state_.EditingSystem);
    ui_->pnlAddSystemButtons->setVisible(!state_.EditingSystem);
    ui_->ButtonPanel2->show();
    ui_->StandardButtonBar->hide();
    setCurrentStep(SystemsStep);
    focusSystemIdentification();
}

void TFANFORM::focusSystemIdentification() {
    // Typing starts with the system's name; on a hidden button it would be lost, and Space would leave the page.
    if (auto* identification = control<QLineEdit>("SystemIndentification"))
        identification->setFocus();
}

// ---------------------------------------------------------------------------------------------------------
// Navigation.

int TFANFORM::currentStep() const { return ui_->PageControl1->currentIndex(); }

void TFANFORM::setCurrentStep(int index) { ui_->PageControl1->setCurrentIndex(index); }

void TFANFORM::updateNavigationButtons() {
    const bool last = currentStep() == LastStep;
    ui_->Continue->setVisible(!last);
    ui_->CloseButton->setVisible(last);
}

void TFANFORM::CONTINUECLICK() {
    RecalculateProject();
    RecheckTransformer();
    if (currentStep() < LastStep)
        setCurrentStep(currentStep() + 1);
    updateNavigationButtons();
    ShowSummaryPanel();
}

void TFANFORM::GOBACKCLICK() {
    RecheckTransformer();
    RecalculateProject();
    if (currentStep() > 0) {
        setCurrentStep(currentStep() - 1);
    } else {
        close();
        return;
    }
    updateNavigationButtons();
    ShowSummaryPanel();
}

void TFANFORM::PageControl1Change() {
    if (!state_.FormReady)
        return;
    if (currentStep() != UtilityStep)
        RecheckTransformer();
    RecalculateProject();
    if (currentStep() != SystemsStep)
        ReturnToProjectOverview();
    updateNavigationButtons();
    ShowSummaryPanel();
}

// ---------------------------------------------------------------------------------------------------------
// Lifecycle.

void TFANFORM::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFANFORM::FormShow() {
    model::ProjectGlobals& g = globals();
    controls_.forgetMissing();
    ShowPcc1Option();
    Set_Application_Type(0);
    reportPage_->LoadReportOptions();

    state_.ReturnToStep5 = false;
    state_.FormReady = false;
    state_.EditingSystem = false;
    ui_->Continue->show();
    ui_->CloseButton->hide();

    controls_.setText(QLatin1String("POWER_LABEL_01"), g.MetricUnits ? QStringLiteral("kW") : QStringLiteral("HP"));
    step4_->lblStep4Hp->setText(g.MetricUnits ? QStringLiteral("Motor Power (kW)")
                                              : QStringLiteral("Motor Power (HP)"));

    const std::array<QLabel*, 6> stepLabels{ui_->Step1Label, ui_->Step2Label, ui_->Step3Label,
                                            ui_->Step4Label, ui_->Step5Label, ui_->Step6Label};
    const std::array<QString, 6> stepTexts{
        QStringLiteral("Customer Information"), QStringLiteral("Utility Information"),
        QStringLiteral("Define System(s)"),     QStringLiteral("System Overview"),
        QStringLiteral("Harmonics Estimation"),
        QStringLiteral("Save, Print, E-mail, Export Harmonics Estimation Report")};
    for (std::size_t i = 0; i < stepLabels.size(); ++i)
        stepLabels[i]->setText(stepTexts[i]);
    ui_->PageControl1->setTabText(SystemsStep, QStringLiteral("Step 3. Define System(s)"));
    step1_->ProjectName->show();
    step1_->lblStep1Project->show();
    ReturnToProjectOverview();
    setCurrentStep(0);
    raise();
    set_fields(0);

    systemList_->RebuildSystemTree();
    showIntroOrMain();
    ShowSummaryPanel();
    state_.FormReady = true;

    systemPage_->VoltageClassChange4();
    systemPage_->AppTypeChange2();
    RecalculateProject();
    KVA_ISCChange();
    SetControlsEnabled(step2_->pnlStep2HidePcc1, !g.Options.Pcc1Enabled);
    if (g.CurrentSystem >= 1 && g.CurrentSystem <= g.SystemCount)
        systemsOverview_->UpdateMainSystemData(g.CurrentSystem);
    systemList_->ExpandSystemTree();
}

void TFANFORM::showIntroOrMain() {
    const model::ProjectGlobals& g = globals();
    ui_->IntroScreen->setChecked(g.Options.ShowIntroScreen);
    const bool intro = g.Options.ShowIntroScreen && !g.ProjectLoaded;
    ui_->PROJECTPANEL->setVisible(intro);
    ui_->MainPage->setVisible(!intro);
    if (!intro)
        step1_->ProjectName->setFocus();
}

void TFANFORM::closeEvent(QCloseEvent* event) {
    // Closing is always allowed. The edit that has the focus is left first, so that its checks run as they
    // do when the user moves on; then the transformer values are brought up to date.
    if (QWidget* focused = focusWidget(); focused != nullptr && focused->hasFocus())
        focused->clearFocus();
    RecheckTransformer();
    FormClose();
    QDialog::closeEvent(event);
}

void TFANFORM::FormClose() {
    Set_Application_Type(0);
    globals().Options.ShowIntroScreen = ui_->IntroScreen->isChecked();
    regist_.WriteBool(shell::options::ShowIntroScreen, globals().Options.ShowIntroScreen);
    reportPage_->SaveReportOptions();
    ReturnToProjectOverview();
    ui_->PageControl1->show();
    ui_->ButtonPanel->show();
    controls_.setVisible(QLatin1String("GraphPanel2"), false);
    setCurrentStep(0);
}

void TFANFORM::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() != QEvent::ActivationChange)
        return;
    if (isActiveWindow())
        FormActivate();
    else
        FormDeactivate();
}

void TFANFORM::FormActivate() { AssignParameterTags(); }

void TFANFORM::FormDeactivate() { set_fields(1); }

void TFANFORM::keyPressEvent(QKeyEvent* event) {
    // The window has no cancel button: Escape does not close it.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFANFORM::Timer3Timer() {
    const bool noSystems = globals().SystemCount == 0;
    step2_->A106D->setEnabled(noSystems);
    step2_->A111D->setEnabled(noSystems);
}

} // namespace drelm::editor
