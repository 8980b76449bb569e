#include "tfanform.h"

#include "controlhelpers.h"
#include "editorhost.h"
#include "numberfields.h"
#include "reportpage.h"
#include "resultpages.h"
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
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace drelm::editor {
namespace {

constexpr int ClientWidth = 1002;
constexpr int ClientHeight = 702;
constexpr int FontPixels = 13;
constexpr int LastStep = 5;
constexpr int SystemsStep = 2;
const QString HelpContents = QStringLiteral("HLP_CONTENTS");

/// A form placed into a new widget of the parent; the widget takes the form's name.
template <typename Form>
QWidget* placeForm(Form& form, QWidget* parent) {
    auto* host = new QWidget(parent);
    form.setupUi(host);
    return host;
}

} // namespace

TFANFORM::TFANFORM(const EditorContext& context, QWidget* parent)
    : QDialog(parent),
      context_(context),
      ui_(std::make_unique<Ui::TFANFORM>()),
      step1_(std::make_unique<Ui::Step1>()),
      step2_(std::make_unique<Ui::Step2>()),
      overview_(std::make_unique<Ui::ProjectOverview>()),
      systemPageUi_(std::make_unique<Ui::SystemAddPage>()),
      step4_(std::make_unique<Ui::Step4>()),
      step5_(std::make_unique<Ui::Step5>()),
      graphPanel_(std::make_unique<Ui::GraphPanel2>()) {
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
    connectFrame();
    connectProjectPages();
    connectProject();
    FormCreate();
}

TFANFORM::~TFANFORM() = default;

const engine::ProjectResults& TFANFORM::results() const noexcept { return context_.calculated.results(); }

const model::TProgramOptions& TFANFORM::options() const noexcept { return context_.settings.options(); }

const model::TNumberSeparators& TFANFORM::separators() const noexcept { return context_.globals.Separators; }

void TFANFORM::buildPages() {
    step1_->setupUi(ui_->Step1);
    step2_->setupUi(ui_->Step2);
    step4_->setupUi(ui_->Step4);
    step5_->setupUi(ui_->Step5);
    // Pages paint their own background, so that a cover shape in a page's colour hides what lies beneath.
    for (int i = 0; i < ui_->PageControl1->count(); ++i)
        ui_->PageControl1->widget(i)->setAutoFillBackground(true);
    numberFields_ = std::make_unique<NumberFields>(*this);
    buildSystemsStep();
    resultPages_ = std::make_unique<ResultPages>(*this);
    reportPage_ = std::make_unique<ReportPageController>(*this);
}

void TFANFORM::buildSystemsStep() {
    auto* step3Layout = new QVBoxLayout(ui_->Step3);
    step3Layout->setContentsMargins(0, 0, 0, 0);
    overviewPage_ = placeForm(*overview_, ui_->Step3);
    step3Layout->addWidget(overviewPage_);
    systemAddPage_ = placeForm(*systemPageUi_, ui_->Step3);
    step3Layout->addWidget(systemAddPage_);
    systemAddPage_->hide();
    // The graph panel covers the whole main area; the wizard and the button panel hide behind it.
    graphPanelWidget_ = placeForm(*graphPanel_, ui_->MainPage);
    graphPanelWidget_->setGeometry(ui_->MainPage->rect());
    graphPanelWidget_->hide();

    selection_ = std::make_unique<SystemSelection>(context_.project);
    systemList_ = std::make_unique<SystemList>(*this, *selection_);
    systemPage_ = std::make_unique<SystemPage>(*this, *systemList_, *selection_);
    systemsOverview_ = std::make_unique<SystemsOverview>(*this, *systemList_, *systemPage_, *selection_);
    connect(systemList_.get(), &SystemList::highlightChanged, systemsOverview_.get(),
            &SystemsOverview::UpdateSystemsView);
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
    onClick(ui_->HelpButton, [this] { host().HelpCommand(HelpContents); });
    onClick(ui_->BitBtn4, [this] { host().HelpCommand(HelpContents); });
    onClick(ui_->CalculatorButton, [this] { host().CalculatorCommand(); });
    // A save writes the project: the value being typed is part of it.
    onClick(reportPage_->saveButton(), [this] {
        leaveFieldBeingEdited();
        host().SaveCommand();
    });
    onClick(reportPage_->saveAsButton(), [this] {
        leaveFieldBeingEdited();
        host().SaveAsCommand();
    });
    onClick(step5_->btnStep5ViewLimits, [this] { host().ShowLimits(); });
    onClick(overview_->btnViewLimits, [this] { host().ShowLimits(); });
}

void TFANFORM::connectProject() {
    model::Project& project = context_.project;
    connect(&project, &model::Project::changed, this, [this](model::Project::Part part) {
        if (part == model::Project::Part::Whole)
            state_.SystemValuesMetric.reset();
        showProjectValues();
        showSupplyCombos();
        // The tree changes with the systems it adds, updates, removes and moves itself.
        if (part == model::Project::Part::Whole)
            systemList_->followProject();
        if (part == model::Project::Part::Texts)
            systemList_->UpdateProjectNode();
    });
    connect(&context_.settings, &model::ProgramSettings::changed, this, [this] { showPcc1Option(); });
    showProjectValues();
    // The options may never change while the window lives: it shows those it was made with.
    showPcc1Option();
}

void TFANFORM::FormCreate() {
    systemPage_->Set_Application_Type(0);
    systemPage_->AppTypeChange2();
    const model::TDriveTable& drives = context_.globals.Drives.DriveTable;
    QComboBox* driveList = systemPageUi_->Drives_List;
    if (drives.DriveCount() > 0) {
        systemPageUi_->NOT_FOUND2->hide();
        driveList->clear();
        for (const model::TDriveRecord& drive : drives)
            driveList->addItem(drive.Model);
        driveList->setCurrentIndex(0);
    } else {
        driveList->hide();
        systemPageUi_->NOT_FOUND->hide();
        systemPageUi_->AutoSearch->hide();
        systemPageUi_->NOT_FOUND2->show();
        systemPageUi_->CatNumber->setEnabled(true);
    }
}

void TFANFORM::leaveFieldBeingEdited() {
    QWidget* focused = focusWidget();
    if (focused == nullptr)
        return;
    // Leaving for the window itself runs the field's exit as a click elsewhere would.
    if (focused->hasFocus()) {
        focused->clearFocus();
        return;
    }
    // With another window in front (a question, another program) the field still holds what was typed into
    // it: it is left all the same.
    QFocusEvent leaving(QEvent::FocusOut, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(focused, &leaving);
}

// ---------------------------------------------------------------------------------------------------------
// Panels and button bars.

void TFANFORM::ShowSummaryPanel() {
    step5_->lblStep5ProjectIdentificationValue->setText(context_.project.record().ProjectName);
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
    overviewPage_->show();
    ui_->ButtonPanel2->show();
    ui_->StandardButtonBar->show();
    systemAddPage_->hide();
    ui_->pnlAddSystemButtons->hide();
    ui_->UpdateSystemPanel->hide();
    if (fromSystemPage)
        focusSystemsTree();
}

void TFANFORM::ReturnToProjectOverview() {
    const bool fromSystemPage = systemPageHasFocus();
    systemAddPage_->hide();
    overviewPage_->hide();
    ui_->pnlAddSystemButtons->hide();
    ui_->UpdateSystemPanel->hide();
    ui_->ButtonPanel2->show();
    ui_->StandardButtonBar->show();
    ShowProjectOverview();
    if (fromSystemPage)
        focusSystemsTree();
}

bool TFANFORM::systemPageHasFocus() const {
    const QWidget* focused = QApplication::focusWidget();
    return focused != nullptr &&
           (systemAddPage_->isAncestorOf(focused) || ui_->pnlAddSystemButtons->isAncestorOf(focused) ||
            ui_->UpdateSystemPanel->isAncestorOf(focused));
}

void TFANFORM::focusSystemsTree() {
    // The page's own controls and buttons are hidden now; without this the focus would fall on the step tabs,
    // where the arrow keys change the step instead of the system.
    if (QWidget* tree = overview_->tvwSystems; tree->isVisible())
        tree->setFocus(Qt::OtherFocusReason);
}

void TFANFORM::Show_System_Page() {
    systemPage_->ShowNewSystemValues();
    systemPage_->followCheckedKind();
    overviewPage_->hide();
    systemAddPage_->show();
    ui_->ButtonPanel2->show();
    systemPageUi_->lblStep3e->setText(state_.EditingSystem ? QStringLiteral("Edit System")
                                                           : QStringLiteral("Add System"));
    ui_->pnlAddSystemButtons->show();
    ui_->UpdateSystemPanel->hide();
    ui_->StandardButtonBar->hide();
    setCurrentStep(SystemsStep);
    focusSystemIdentification();
}

void TFANFORM::Show_Add_System_Page() {
    if (!state_.EditingSystem)
        selection_->set(-1);
    systemPage_->followCheckedKind();
    systemAddPage_->show();
    overviewPage_->hide();
    systemPageUi_->lblStep3e->setText(state_.EditingSystem ? QStringLiteral("Edit System")
                                                           : QStringLiteral("Add System"));
    ui_->UpdateSystemPanel->setVisible(state_.EditingSystem);
    ui_->pnlAddSystemButtons->setVisible(!state_.EditingSystem);
    ui_->ButtonPanel2->show();
    ui_->StandardButtonBar->hide();
    setCurrentStep(SystemsStep);
    focusSystemIdentification();
}

void TFANFORM::focusSystemIdentification() {
    // Typing starts with the system's name; on a hidden button it would be lost, and Space would leave the page.
    systemPageUi_->SystemIndentification->setFocus();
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
    if (currentStep() < LastStep)
        setCurrentStep(currentStep() + 1);
    updateNavigationButtons();
    ShowSummaryPanel();
}

void TFANFORM::GOBACKCLICK() {
    if (currentStep() == 0) {
        close();
        return;
    }
    setCurrentStep(currentStep() - 1);
    updateNavigationButtons();
    ShowSummaryPanel();
}

void TFANFORM::PageControl1Change() {
    if (!state_.FormReady)
        return;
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
    systemPage_->Set_Application_Type(0);
    reportPage_->LoadReportOptions();

    state_.ReturnToStep5 = false;
    state_.FormReady = false;
    state_.EditingSystem = false;
    ui_->Continue->show();
    ui_->CloseButton->hide();
    showPowerUnit();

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

    systemList_->RebuildSystemTree();
    showIntroOrMain();
    ShowSummaryPanel();
    state_.FormReady = true;

    systemPage_->VoltageClassChange4();
    systemPage_->AppTypeChange2();
    systemList_->ExpandSystemTree();
}

void TFANFORM::showIntroOrMain() {
    ui_->IntroScreen->setChecked(options().ShowIntroScreen);
    const bool intro = options().ShowIntroScreen && !context_.project.isLoaded();
    ui_->PROJECTPANEL->setVisible(intro);
    ui_->MainPage->setVisible(!intro);
    if (!intro)
        step1_->ProjectName->setFocus();
}

void TFANFORM::closeEvent(QCloseEvent* event) {
    // Closing is always allowed. The field that has the focus is left first, so that its checks run and its
    // value reaches the project as when the user moves on.
    leaveFieldBeingEdited();
    FormClose();
    QDialog::closeEvent(event);
}

void TFANFORM::FormClose() {
    systemPage_->Set_Application_Type(0);
    model::TProgramOptions options = context_.settings.options();
    options.ShowIntroScreen = ui_->IntroScreen->isChecked();
    context_.settings.setOptions(options);
    regist_.WriteBool(shell::options::ShowIntroScreen, options.ShowIntroScreen);
    reportPage_->SaveReportOptions();
    ReturnToProjectOverview();
    ui_->PageControl1->show();
    ui_->ButtonPanel->show();
    graphPanelWidget_->hide();
    setCurrentStep(0);
}

void TFANFORM::keyPressEvent(QKeyEvent* event) {
    // The window has no cancel button: Escape does not close it.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace drelm::editor
