/*
 * Drives step 3's overview tabs and step 5's defined-systems list from the systems tree. A change
 * of highlight reaches UpdateSystemsView, which first has SystemSelection follow the tree and then
 * picks tabs by node: the navigation help, a system's data with its contribution and harmonic
 * tabs, or a category's totals page. showResults redraws the shown system, the shown category's
 * totals and the project charts; it runs on new results and whenever program settings change. The
 * form, list, page and selection are shared references, and only the charts are owned here.
 */
#include "systemsoverview.h"

#include "controlhelpers.h"
#include "engine/resulttexts.h"
#include "model/project.h"
#include "model/units.h"
#include "resultpages.h"
#include "systemlist.h"
#include "systempage.h"
#include "systemselection.h"
#include "tfanform.h"
#include "toolkitevents.h"
#include "ui_graphpanel.h"
#include "ui_step3.h"
#include "ui_step5.h"

#include <algorithm>
#include <array>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

namespace drelm::editor {

using namespace Qt::Literals::StringLiterals;

namespace {

/// A category's page and its value labels.
struct CategoryPage {
    QWidget* page;
    QLabel* count;
    QLabel* power;
    QLabel* units;
};

// The pages are in category order 0 to 3, so a category number indexes this array directly; every
// caller checks the range first.
std::array<CategoryPage, 4> categoryPages(const Ui::ProjectOverview& ui) {
    return {{{ui.ttsLinearLoadSystems, ui.lblLinearLoadNumberOfSystemsValue, ui.lblLinearLoadTotalPowerValue,
              ui.lblLinearLoadTotalPowerUnits},
             {ui.tts6PulseSystems, ui.lbl6PulseNumberOfSystemsValue, ui.lbl6PulseTotalPowerValue,
              ui.lbl6PulseTotalPowerUnits},
             {ui.tts12PulseSystems, ui.lbl12PulseNumberOfSystemsValue, ui.lbl12PulseTotalPowerValue,
              ui.lbl12PulseTotalPowerUnits},
             {ui.tts18PulseSystems, ui.lbl18PulseNumberOfSystemsValue, ui.lbl18PulseTotalPowerValue,
              ui.lbl18PulseTotalPowerUnits}}};
}

/// The system page's result labels: five values and four verdicts at PCC1, PCC2 and PCC3.
ResultLabels systemResultLabels(const Ui::ProjectOverview& ui) {
    // Each group holds one label per PCC, PCC1 first; the IEEE 519 verdicts come as three such
    // rows.
    return {{ui.lblIscLoadPcc1Value, ui.lblIscLoadPcc2Value, ui.lblIscLoadPcc3Value},
            {ui.lblITddPcc1Value, ui.lblITddPcc2Value, ui.lblITddPcc3Value},
            {ui.lblVThdPcc1Value, ui.lblVThdPcc2Value, ui.lblVThdPcc3Value},
            {ui.lblAmpsFundamentalPcc1Value, ui.lblAmpsFundamentalPcc2Value, ui.lblAmpsFundamentalPcc3Value},
            {ui.lblAmpsHarmonicsPcc1Value, ui.lblAmpsHarmonicsPcc2Value, ui.lblAmpsHarmonicsPcc3Value},
            {{{ui.lblSpecialPcc1Ieee519, ui.lblSpecialPcc2Ieee519, ui.lblSpecialPcc3Ieee519},
              {ui.lblGeneralPcc1Ieee519, ui.lblGeneralPcc2Ieee519, ui.lblGeneralPcc3Ieee519},
              {ui.lblDedicatedPcc1Ieee519, ui.lblDedicatedPcc2Ieee519, ui.lblDedicatedPcc3Ieee519}}},
            {ui.lblIecPcc1Iec, ui.lblIecPcc2Iec, ui.lblIecPcc3Iec}};
}

} // namespace

SystemsOverview::SystemsOverview(TFANFORM& form, SystemList& list, SystemPage& page, SystemSelection& selection)
    : form_(form), list_(list), page_(page), selection_(selection), tvwSystems_(form.overview().tvwSystems) {
    // The charts get a callback that shows the system page.
    charts_ = std::make_unique<SpectrumCharts>(form_, [this] { form_.Show_System_Page(); });
    connectTree();
    connectButtons();
    // The charts are drawn in the graph options' units and scale, which Program Setup changes while the window
    // shows.
    connect(&form_.context().settings, &model::ProgramSettings::changed, this, [this] { showResults(); });
}

SystemsOverview::~SystemsOverview() = default;

// Makes active the visible, current tab and shows besides it only the tabs in alsoVisible; every
// other tab is hidden. Each property is set only when it differs. For example, a system node
// passes ttsMainSystemData with the contribution and harmonic-data tabs, so three tabs show and
// the first is current.
void SystemsOverview::showTabs(QWidget* active, std::initializer_list<QWidget*> alsoVisible) {
    QTabWidget* tabs = form_.overview().tpcSystems;
    const int activeIndex = tabs->indexOf(active);
    if (!tabs->isTabVisible(activeIndex))
        tabs->setTabVisible(activeIndex, true);
    if (tabs->currentIndex() != activeIndex)
        tabs->setCurrentIndex(activeIndex);
    for (int i = 0; i < tabs->count(); ++i) {
        if (i == activeIndex)
            continue;
        const bool visible = std::find(alsoVisible.begin(), alsoVisible.end(), tabs->widget(i)) != alsoVisible.end();
        if (tabs->isTabVisible(i) != visible)
            tabs->setTabVisible(i, visible);
    }
}

// followTree runs first, so the current system is set, or cleared to -1, before any tab reads it.
// With nothing highlighted, the tabs stay as they were.
void SystemsOverview::UpdateSystemsView() {
    const std::optional<TZelTreeNode> selected = selection_.followTree(list_.SystemsTree());
    if (!selected)
        return;
    Ui::ProjectOverview& ui = form_.overview();
    // Cleared so that showResults redraws totals only while a category page shows; only the
    // category branch sets it again, through UpdateSystemsAggregates.
    shownCategory_ = -1;
    // A node of category -1 shows the navigation help alone.
    if (selected->Category == -1) {
        showTabs(ui.ttsNavigation, {});
    } else if (selected->Data != 0) {
        showTabs(ui.ttsMainSystemData, {ui.ttsHarmonicsContribution, ui.ttsHarmonicData});
        if (const int n = selection_.current(); n > 0) {
            UpdateMainSystemData(n);
            // The page shows the selected system's own kind, ready for an edit or as the start of an add.
            page_.Set_Application_Type(form_.project().system(n)->Record.ApplicationType);
        }
    } else if (form_.project().systemCount() < 1) {
        showTabs(ui.ttsNavigation, {});
        // "No Systems Defined" starts the first system as a linear load.
        SelectApplicationTypeUi(0);
    } else {
        const int category = selected->Category;
        // A category outside 0 to 3 falls back to the navigation tab, and the two calls below then
        // do nothing for it.
        showTabs(category >= 0 && category <= 3 ? categoryPages(ui)[static_cast<std::size_t>(category)].page
                                                : ui.ttsNavigation,
                 {});
        UpdateSystemsAggregates(category);
        SelectApplicationTypeUi(category);
    }
    // Rebuilt on every highlight, so step 5's chosen entry follows the tree.
    FillDefinedSystemsCombo();
}

// System n must be known to both the results and the project: the figures come from the results'
// record, while the caption comes from the project's system.
void SystemsOverview::UpdateMainSystemData(int n) {
    const engine::SystemResults* system = form_.results().system(n);
    const model::ProjectSystem* own = form_.project().system(n);
    if (system == nullptr || own == nullptr)
        return;
    const model::TSystemRecord& record = system->Record;
    const int category = model::SystemCategory(record.ApplicationType);
    // An unknown application type leaves the page as it was.
    if (category < 0)
        return;
    Ui::ProjectOverview& ui = form_.overview();
    const bool metric = form_.project().data().MetricUnits;
    ui.lblSystemIdentificationValue->setText(model::SystemCaption(*own));
    const bool sixPulse = category == 1;
    for (QWidget* row : std::initializer_list<QWidget*>{ui.lblDcLinkChokeBusReactor, ui.lblDcLinkChokeBusReactorValue,
                                                         ui.lblDcLinkChokeBusReactorUnits, ui.lblAcLineReactor,
                                                         ui.lblAcLineReactorValue, ui.lblAcLineReactorUnits})
        row->setVisible(sixPulse);
    // For six-pulse types the code carries both sizes: (code - 1) % 3 picks the choke and (code -
    // 1) / 3 the reactor, each indexing N/A, 3, 5. With code 8, 7 % 3 = 1 and 7 / 3 = 2 give choke
    // 3 and reactor 5. Other categories use index 0 while the rows are hidden.
    const int choke = sixPulse ? (record.ApplicationType - 1) % 3 : 0;
    const int reactor = sixPulse ? (record.ApplicationType - 1) / 3 : 0;
    const QString sizes[] = {u"N/A"_s, u"3"_s, u"5"_s};
    ui.lblDcLinkChokeBusReactorValue->setText(sizes[choke]);
    ui.lblAcLineReactorValue->setText(sizes[reactor]);
    ui.lblPowerValue->setText(model::FloatToFixed(1, metric ? record.PowerkW : record.PowerHP));
    ui.lblPowerUnits->setText(engine::PowerUnitText(metric));
    // Linear loads hold a power factor, shown as a fraction with two decimals. The drive
    // categories hold an efficiency fraction, shown as a percent: 0.97 becomes 97.0 with %.
    if (category == 0) {
        ui.lblPowerFactorEfficiency->setText(u"Power Factor"_s);
        ui.lblPowerFactorEfficiencyValue->setText(model::FloatToFixed(2, record.PowerFactorOrEfficiency));
        ui.lblPowerFactorEfficiencyUnits->setText(QString());
    } else {
        ui.lblPowerFactorEfficiency->setText(u"Efficiency"_s);
        ui.lblPowerFactorEfficiencyValue->setText(model::FloatToFixed(1, record.PowerFactorOrEfficiency * 100));
        ui.lblPowerFactorEfficiencyUnits->setText(u"%"_s);
    }
    ui.lblNumberSystemsValue->setText(QString::number(record.Quantity));
    // An empty catalog number shows as N/A.
    ui.lblCatalogNumberValue->setText(record.CatalogNumber.isEmpty() ? u"N/A"_s : record.CatalogNumber.text());
    showSystemResults(*system);
}

// Fills the PCC result grid, the type and contribution labels and the supply labels, then draws
// the system's charts. The supply texts are project-wide, taken from the project results rather
// than from the system.
void SystemsOverview::showSystemResults(const engine::SystemResults& system) {
    Ui::ProjectOverview& ui = form_.overview();
    const model::TNumberSeparators& separators = form_.separators();
    const engine::ProjectResults& results = form_.results();
    ShowResultLabels(systemResultLabels(ui), engine::SystemSummaryTexts(separators, system));
    const QString typeName = engine::ApplicationTypeName(system.Record.ApplicationType, system.Record.DcLinkFlag);
    ui.lblContributionSystemTypeValue->setText(typeName);
    ui.lblContributionSystemTypeValue2->setText(typeName);
    ShowSupplyLabels({ui.lblContributionFrequencyValue,
                      ui.lblContributionFrequencyUnits,
                      {ui.lblUtilityKvaValue, ui.lblUtilityVoltageValue, ui.lblUtilityZValue, ui.lblUtilityIscValue},
                      {ui.lblUserKvaValue, ui.lblUserVoltageValue, ui.lblUserZValue, ui.lblUserIscValue}},
                     engine::SupplyTextsOf(separators, results));
    ui.lblContributionLoadValue->setText(engine::InstalledPowerText(separators, system.InstalledPower));
    ui.lblContributionLoadUnits->setText(engine::PowerUnitText(form_.project().data().MetricUnits));
    PlaceBeside(ui.lblContributionLoadValue, ui.lblContributionLoadUnits, UnitGap);
    charts_->ShowSystemGraphs(system);
}

void SystemsOverview::showResults() {
    // The number passed on is the one the results hold, which UpdateMainSystemData looks up in
    // both the results and the project.
    if (const engine::SystemResults* system = form_.results().system(selection_.current()))
        UpdateMainSystemData(system->Number);
    // Totals are redrawn only while showTabs left a category page shown.
    if (shownCategory_ >= 0)
        UpdateSystemsAggregates(shownCategory_);
    charts_->ShowProjectGraphs();
    // The captions of the step-5 list are the systems' names, which an update may have changed.
    FillDefinedSystemsCombo();
}

// Totals come from the project's records, not from the results. Quantity counts units, and power
// sums each record's unit power times its quantity, in kW or HP as the project's units say. For
// example, quantity 2 at 10 HP and quantity 1 at 7.5 HP give 3 units and 27.5 HP.
void SystemsOverview::UpdateSystemsAggregates(int category) {
    if (category < 0 || category > 3)
        return;
    // Remembered so that showResults can redraw these totals later.
    shownCategory_ = category;
    const bool metric = form_.project().data().MetricUnits;
    int quantity = 0;
    float power = 0;
    for (const model::ProjectSystem& system : form_.project().systems()) {
        const model::TSystemRecord& record = system.Record;
        if (model::SystemCategory(record.ApplicationType) != category)
            continue;
        quantity += record.Quantity;
        power += static_cast<float>(record.Quantity) * (metric ? record.PowerkW : record.PowerHP);
    }
    const CategoryPage page = categoryPages(form_.overview())[static_cast<std::size_t>(category)];
    page.count->setText(QString::number(quantity));
    page.power->setText(model::FloatToFixed(1, power));
    page.units->setText(engine::PowerUnitText(metric));
}

// Sets the page to the base type of the category (Linear, SixPulse, TwelvePulse, EighteenPulse),
// the kind an add starts from; any other category changes nothing.
void SystemsOverview::SelectApplicationTypeUi(int category) {
    static constexpr std::int32_t BaseKinds[] = {model::apptype::Linear, model::apptype::SixPulse,
                                                 model::apptype::TwelvePulse, model::apptype::EighteenPulse};
    if (category >= 0 && category <= 3)
        page_.Set_Application_Type(BaseKinds[category]);
}

// Starts cleared and hidden, so with no systems or no tree the list stays empty and hidden.
// Entries follow tree order and carry the system number as item data. The highlighted node's entry
// becomes current, or else the first entry.
void SystemsOverview::FillDefinedSystemsCombo() {
    QComboBox* combo = form_.step5().cboDefinedSystems;
    combo->clear();
    combo->setCurrentIndex(-1);
    combo->hide();
    TZelTreeView* tree = list_.SystemsTree();
    if (!list_.RequireSystems(SystemList::RequireMode::Silent) || !tree)
        return;
    const QList<QTreeWidgetItem*> selection = tvwSystems_->selectedItems();
    // The highlighted node's reference is read from the widget's selection, and is 0 when nothing
    // is selected.
    const quintptr selectedData = selection.isEmpty() ? 0 : TZelTreeView::NodeFromTreeNode(selection.first())->Data;
    for (auto node = tree->GetFirstItem(); node; node = tree->GetNextItem()) {
        // Nodes that name no system of the project are skipped.
        const model::ProjectSystem* system = form_.project().system(selection_.systemOfNode(node->Data));
        if (system == nullptr)
            continue;
        combo->addItem(model::SystemCaption(*system), system->Number);
        if (node->Data == selectedData)
            combo->setCurrentIndex(combo->count() - 1);
    }
    if (combo->count() > 0) {
        if (combo->currentIndex() < 0)
            combo->setCurrentIndex(0);
        combo->show();
    }
}

// Moves the tree to the chosen system, using the number kept as item data; a cleared list (index
// -1) does nothing.
void SystemsOverview::cboDefinedSystemsChange() {
    const QComboBox* combo = form_.step5().cboDefinedSystems;
    if (combo->currentIndex() >= 0)
        list_.SelectSystemNode(combo->currentData().toInt());
}

// Opening the harmonic data tab turns its inner tabs to PCC1's page, or to PCC2's when PCC1 is off
// in the options.
void SystemsOverview::tpcSystemsChange() {
    Ui::ProjectOverview& ui = form_.overview();
    if (ui.tpcSystems->currentWidget() != ui.ttsHarmonicData)
        return;
    QWidget* wanted = form_.options().Pcc1Enabled ? ui.ttsIrmsPcc1 : ui.ttsIrmsPcc2;
    if (ui.tpcHarmonicData->currentWidget() != wanted)
        ui.tpcHarmonicData->setCurrentWidget(wanted);
}

// Asks when there are no systems. It then applies step 5's choice to the tree before reading the
// current system.
void SystemsOverview::btnStep5SystemCalculationClick() {
    if (!list_.RequireSystems(SystemList::RequireMode::Asking))
        return;
    cboDefinedSystemsChange();
    if (selection_.current() < 0) {
        form_.messages().information(u"Please select a system by clicking on the \"System Title\""_s);
        return;
    }
    // Fills the system page with the current system, then switches the form to step index 2.
    page_.showSystem(selection_.current());
    form_.setCurrentStep(2);
}

// ---------------------------------------------------------------------------------------------------------
// Wiring

void SystemsOverview::connectTree() {
    // Whatever moves the highlight (a click with either button, the keys, type-ahead, a press on one node
    // released on another) shows the node reached and makes its system the current one.
    connect(tvwSystems_, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateSystemsView(); });
    // A click on the node already highlighted shows it again (after the system page, say).
    connect(tvwSystems_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        // A click redraws on a node with no reference, or on a system other than the current one;
        // a click on the current system does nothing here.
        const std::optional<TZelTreeNode> node = TZelTreeView::NodeFromTreeNode(item);
        if (node && (node->Data == 0 || selection_.systemOfNode(node->Data) != selection_.current()))
            UpdateSystemsView();
    });
    // A double-click passes true for Quiet, while the menu and the Edit button pass false.
    connect(tvwSystems_, &QTreeWidget::itemDoubleClicked, this, [this] { page_.EditSelectedSystem(true); });

    // The menu is parented to the tree, so it lives as long as the tree. The object names let
    // findChild look up the menu and its actions.
    auto* menu = new QMenu(tvwSystems_);
    menu->setObjectName(u"ppmSystems"_s);
    QAction* add = menu->addAction(u"&Add System"_s, this, [this] { page_.AddButtonClick(false); });
    add->setObjectName(u"mnuAddSystem"_s);
    QAction* edit = menu->addAction(u"&Edit System"_s, this, [this] { page_.EditSelectedSystem(false); });
    edit->setObjectName(u"mnuEditSystem"_s);
    QAction* remove = menu->addAction(u"Remove System"_s, this, [this] { list_.RemoveSystem(); });
    remove->setObjectName(u"mnuRemoveSystem"_s);
    // The request point is in viewport coordinates, so it is mapped from the viewport to the
    // screen.
    connect(tvwSystems_, &QWidget::customContextMenuRequested, menu,
            [this, menu](QPoint point) { menu->popup(tvwSystems_->viewport()->mapToGlobal(point)); });
}

void SystemsOverview::connectButtons() {
    Ui::ProjectOverview& ui = form_.overview();
    Ui::Step5& step5 = form_.step5();
    // The Add button passes true, while the context menu's Add passes false.
    onClick(ui.Add, [this] { page_.AddButtonClick(true); });
    onClick(ui.Edit, [this] { page_.EditSelectedSystem(false); });
    onClick(ui.Remove, [this] { list_.RemoveSystem(); });
    // Returns the form to step index 0.
    onClick(ui.BitBtn25, [this] { form_.setCurrentStep(0); });
    onPageChange(ui.tpcSystems, [this] { tpcSystemsChange(); });
    onComboChange(step5.cboDefinedSystems, [this] { cboDefinedSystemsChange(); });
    onClick(step5.btnStep5SystemCalculation, [this] { btnStep5SystemCalculationClick(); });
    onClick(step5.btnStep5HarmonicGraphsTotalSystem, [this] { charts_->OpenGraphPanel(); });
}

} // namespace drelm::editor
