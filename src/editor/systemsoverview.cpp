#include "systemsoverview.h"

#include "engine/singlesystem.h"
#include "engine/systemrecord.h"
#include "model/units.h"
#include "systemlist.h"
#include "systempage.h"
#include "systemselection.h"
#include "tfanform.h"
#include "toolkitevents.h"

#include <algorithm>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

namespace drelm::editor {

using namespace Qt::Literals::StringLiterals;

namespace {


/// The value-label prefix and page of each category.
struct CategoryPage {
    const char* prefix;
    const char* page;
};
constexpr CategoryPage CategoryPages[] = {{"lblLinearLoad", "ttsLinearLoadSystems"},
                                          {"lbl6Pulse", "tts6PulseSystems"},
                                          {"lbl12Pulse", "tts12PulseSystems"},
                                          {"lbl18Pulse", "tts18PulseSystems"}};

} // namespace

SystemsOverview::SystemsOverview(TFANFORM& form, SystemList& list, SystemPage& page, SystemSelection& selection)
    : form_(form), list_(list), page_(page), selection_(selection), controls_(form) {
    tvwSystems_ = controls_.get<QTreeWidget>("tvwSystems");
    charts_ = std::make_unique<SpectrumCharts>(form_, form_.context(), [this] { form_.Show_System_Page(); });
    connectTree();
    connectButtons();
}

SystemsOverview::~SystemsOverview() = default;

void SystemsOverview::showTabs(QWidget* active, std::initializer_list<QWidget*> alsoVisible) {
    auto* tabs = controls_.get<QTabWidget>("tpcSystems");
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

void SystemsOverview::UpdateSystemsView() {
    const std::optional<TZelTreeNode> selected = selection_.followTree(list_.SystemsTree());
    if (!selected)
        return;
    const model::ProjectGlobals& g = form_.globals();
    const auto page = [this](const char* name) { return controls_.get<QWidget>(name); };
    if (selected->Category == -1) {
        showTabs(page("ttsNavigation"), {});
    } else if (selected->Data != 0) {
        showTabs(page("ttsMainSystemData"), {page("ttsHarmonicsContribution"), page("ttsHarmonicData")});
        if (const int n = selection_.current(); n > 0) {
            UpdateMainSystemData(n);
            // The page shows the selected system's own kind, ready for an edit or as the start of an add.
            page_.Set_Application_Type(g.SystemRecords[n].ApplicationType);
        }
    } else if (g.SystemCount < 1) {
        showTabs(page("ttsNavigation"), {});
        // "No Systems Defined" starts the first system as a linear load.
        SelectApplicationTypeUi(0);
    } else {
        const int category = selected->Category;
        showTabs(category >= 0 && category <= 3 ? page(CategoryPages[category].page) : page("ttsNavigation"), {});
        UpdateSystemsAggregates(category);
        SelectApplicationTypeUi(category);
    }
    FillDefinedSystemsCombo();
}

void SystemsOverview::UpdateMainSystemData(int n) {
    const model::ProjectGlobals& g = form_.globals();
    if (!engine::IsValidSystemIndex(g, n))
        return;
    const model::TSystemRecord& record = g.SystemRecords[n];
    const int category = GetSystemCategory(record.ApplicationType);
    const QString caption = engine::GetSystemCaption(g, n).value_or(QString());
    if (category < 0 || caption.isEmpty())
        return;
    WidgetControls& controls = form_.controls();
    controls.setText("lblSystemIdentificationValue"_L1, caption);
    const bool sixPulse = category == 1;
    for (const char* name : {"lblDcLinkChokeBusReactor", "lblDcLinkChokeBusReactorValue", "lblDcLinkChokeBusReactorUnits",
                             "lblAcLineReactor", "lblAcLineReactorValue", "lblAcLineReactorUnits"})
        controls_.get<QWidget>(name)->setVisible(sixPulse);
    const int choke = sixPulse ? (record.ApplicationType - 1) % 3 : 0;
    const int reactor = sixPulse ? (record.ApplicationType - 1) / 3 : 0;
    const QString sizes[] = {u"N/A"_s, u"3"_s, u"5"_s};
    controls.setText("lblDcLinkChokeBusReactorValue"_L1, sizes[choke]);
    controls.setText("lblAcLineReactorValue"_L1, sizes[reactor]);
    // The motor data follow the rows above them; the layout closes the gap of hidden reactor rows.
    controls.setText("lblPowerValue"_L1, model::FloatToFixed(1, g.MetricUnits ? record.PowerkW : record.PowerHP));
    controls.setText("lblPowerUnits"_L1, g.MetricUnits ? u"kW"_s : u"HP"_s);
    if (category == 0) {
        controls.setText("lblPowerFactorEfficiency"_L1, u"Power Factor"_s);
        controls.setText("lblPowerFactorEfficiencyValue"_L1, model::FloatToFixed(2, record.PowerFactorOrEfficiency));
        controls.setText("lblPowerFactorEfficiencyUnits"_L1, QString());
    } else {
        controls.setText("lblPowerFactorEfficiency"_L1, u"Efficiency"_s);
        controls.setText("lblPowerFactorEfficiencyValue"_L1,
                         model::FloatToFixed(1, record.PowerFactorOrEfficiency * 100));
        controls.setText("lblPowerFactorEfficiencyUnits"_L1, u"%"_s);
    }
    controls.setText("lblNumberSystemsValue"_L1, QString::number(record.Quantity));
    controls.setText("lblCatalogNumberValue"_L1,
                     record.CatalogNumber.isEmpty() ? u"N/A"_s : record.CatalogNumber.text());
    engine::Calculate_Single_System(form_.context(), n);
    ShowSystemGraphs();
}

void SystemsOverview::UpdateSystemsAggregates(int category) {
    if (category < 0 || category > 3)
        return;
    const model::ProjectGlobals& g = form_.globals();
    int quantity = 0;
    float power = 0;
    for (int n = 1; n <= g.SystemCount; ++n) {
        const model::TSystemRecord& record = g.SystemRecords[n];
        if (GetSystemCategory(record.ApplicationType) != category)
            continue;
        quantity += record.Quantity;
        power += static_cast<float>(record.Quantity) * (g.MetricUnits ? record.PowerkW : record.PowerHP);
    }
    const QString prefix = QString::fromLatin1(CategoryPages[category].prefix);
    controls_.get<QLabel>(prefix + u"NumberOfSystemsValue"_s)->setText(QString::number(quantity));
    controls_.get<QLabel>(prefix + u"TotalPowerValue"_s)->setText(model::FloatToFixed(1, power));
    controls_.get<QLabel>(prefix + u"TotalPowerUnits"_s)->setText(g.MetricUnits ? u"kW"_s : u"HP"_s);
}

void SystemsOverview::SelectApplicationTypeUi(int category) {
    static constexpr std::int32_t BaseKinds[] = {model::apptype::Linear, model::apptype::SixPulse,
                                                 model::apptype::TwelvePulse, model::apptype::EighteenPulse};
    if (category >= 0 && category <= 3)
        page_.Set_Application_Type(BaseKinds[category]);
}

void SystemsOverview::FillDefinedSystemsCombo() {
    auto* combo = controls_.get<QComboBox>("cboDefinedSystems");
    combo->clear();
    combo->setCurrentIndex(-1);
    combo->hide();
    TZelTreeView* tree = list_.SystemsTree();
    if (!list_.RequireSystems(SystemList::RequireMode::Silent) || !tree)
        return;
    const model::ProjectGlobals& g = form_.globals();
    const QList<QTreeWidgetItem*> selection = tvwSystems_->selectedItems();
    const quintptr selectedData = selection.isEmpty() ? 0 : TZelTreeView::NodeFromTreeNode(selection.first())->Data;
    for (auto node = tree->GetFirstItem(); node; node = tree->GetNextItem()) {
        const int k = selection_.systemOfNode(node->Data);
        const QString caption = k >= 1 ? engine::GetSystemCaption(g, k).value_or(QString()) : QString();
        if (caption.isEmpty())
            continue;
        combo->addItem(caption, k);
        if (node->Data == selectedData)
            combo->setCurrentIndex(combo->count() - 1);
    }
    if (combo->count() > 0) {
        if (combo->currentIndex() < 0)
            combo->setCurrentIndex(0);
        combo->show();
    }
}

void SystemsOverview::cboDefinedSystemsChange() {
    const auto* combo = controls_.get<QComboBox>("cboDefinedSystems");
    if (combo->currentIndex() < 0)
        return;
    const int k = combo->currentData().toInt();
    if (k >= 1 && k <= model::MaxSystems && k <= form_.globals().SystemCount)
        list_.SelectSystemNode(k);
}

void SystemsOverview::tpcSystemsChange() {
    auto* tabs = controls_.get<QTabWidget>("tpcSystems");
    if (tabs->currentWidget() != controls_.get<QWidget>("ttsHarmonicData"))
        return;
    auto* inner = controls_.get<QTabWidget>("tpcHarmonicData");
    QWidget* wanted = controls_.get<QWidget>(form_.globals().Options.Pcc1Enabled ? "ttsIrmsPcc1" : "ttsIrmsPcc2");
    if (inner->currentWidget() != wanted)
        inner->setCurrentWidget(wanted);
}

void SystemsOverview::btnStep5SystemCalculationClick() {
    if (!list_.RequireSystems(SystemList::RequireMode::Asking))
        return;
    cboDefinedSystemsChange();
    const int n = selection_.current();
    if (n < 0) {
        form_.messages().information(u"Please select a system by clicking on the \"System Title\""_s);
        return;
    }
    form_.Transfer_Record_To_System(n);
    form_.set_fields(0);
    engine::Calculate_Single_System(form_.context(), n);
    ShowSystemGraphs();
    form_.setCurrentStep(2);
}

// ---------------------------------------------------------------------------------------------------------
// Charts

void SystemsOverview::ShowSystemGraphs() {
    charts_->ShowSystemGraphs();
}

void SystemsOverview::ShowProjectGraphs() {
    charts_->ShowProjectGraphs();
}

bool SystemsOverview::SaveChartSvg(reports::ReportChart chart, const QString& fileName) {
    switch (chart) {
    case reports::ReportChart::TotalCurrentPcc2:
        return charts_->SaveChartSvg(SpectrumCharts::ProjectCurrentPcc2, fileName);
    case reports::ReportChart::TotalVoltagePcc2:
        return charts_->SaveChartSvg(SpectrumCharts::ProjectVoltagePcc2, fileName);
    case reports::ReportChart::SystemCurrentPcc1:
        return charts_->SaveChartSvg(SpectrumCharts::SystemCurrentPcc1, fileName);
    case reports::ReportChart::SystemVoltagePcc1:
        return charts_->SaveChartSvg(SpectrumCharts::SystemVoltagePcc1, fileName);
    case reports::ReportChart::SystemCurrentPcc2:
        return charts_->SaveChartSvg(SpectrumCharts::SystemCurrentPcc2, fileName);
    case reports::ReportChart::SystemVoltagePcc2:
        return charts_->SaveChartSvg(SpectrumCharts::SystemVoltagePcc2, fileName);
    }
    return false;
}

// ---------------------------------------------------------------------------------------------------------
// Wiring

void SystemsOverview::connectTree() {
    // Whatever moves the highlight (a click with either button, the keys, type-ahead, a press on one node
    // released on another) shows the node reached and makes its system the current one.
    connect(tvwSystems_, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateSystemsView(); });
    // A click on the node already highlighted shows it again (after the system page, say).
    connect(tvwSystems_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        const std::optional<TZelTreeNode> node = TZelTreeView::NodeFromTreeNode(item);
        if (node && (node->Data == 0 || selection_.systemOfNode(node->Data) != selection_.current()))
            UpdateSystemsView();
    });
    connect(tvwSystems_, &QTreeWidget::itemDoubleClicked, this, [this] { page_.EditSelectedSystem(true); });

    auto* menu = new QMenu(tvwSystems_);
    menu->setObjectName(u"ppmSystems"_s);
    QAction* add = menu->addAction(u"&Add System"_s, this, [this] { page_.AddButtonClick(false); });
    add->setObjectName(u"mnuAddSystem"_s);
    QAction* edit = menu->addAction(u"&Edit System"_s, this, [this] { page_.EditSelectedSystem(false); });
    edit->setObjectName(u"mnuEditSystem"_s);
    QAction* remove = menu->addAction(u"Remove System"_s, this, [this] { list_.RemoveButtonClick(); });
    remove->setObjectName(u"mnuRemoveSystem"_s);
    connect(tvwSystems_, &QWidget::customContextMenuRequested, menu,
            [this, menu](QPoint point) { menu->popup(tvwSystems_->viewport()->mapToGlobal(point)); });
}

void SystemsOverview::connectButtons() {
    onClick(controls_.get<QPushButton>("Add"), [this] { page_.AddButtonClick(true); });
    onClick(controls_.get<QPushButton>("Edit"), [this] { page_.EditSelectedSystem(false); });
    onClick(controls_.get<QPushButton>("Remove"), [this] { list_.RemoveButtonClick(); });
    onClick(controls_.get<QPushButton>("BitBtn25"), [this] { form_.setCurrentStep(0); });
    onPageChange(controls_.get<QTabWidget>("tpcSystems"), [this] { tpcSystemsChange(); });
    onComboChange(controls_.get<QComboBox>("cboDefinedSystems"), [this] { cboDefinedSystemsChange(); });
    onClick(controls_.get<QPushButton>("btnStep5SystemCalculation"), [this] { btnStep5SystemCalculationClick(); });
    onClick(controls_.get<QPushButton>("btnStep5HarmonicGraphsTotalSystem"), [this] { charts_->OpenGraphPanel(); });
}

} // namespace drelm::editor
