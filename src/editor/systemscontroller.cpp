/*
 * Connects the form's systems tree, the overview tabs and the add/edit system page to the project
 * globals. System records live at 1-based slots of `SystemRecords` up to `SystemCount`, and
 * `CurrentSystem` names the one in use. Each system node stores its record index in `Data`, and
 * its category comes from `ApplicationType`. Adding, updating, removing or dropping a node
 * renumbers the records to tree order where needed and then calls `UpdateSystemsView`, which picks
 * the tabs from the highlighted node, sets `CurrentSystem` and calculates that system. Edits on
 * the system page go through `AppTypeChange2`, `AppTypeChange` and the enter/exit handlers of the
 * motor power and efficiency fields.
 */
#include "systemscontroller.h"

#include "engine/driveselection.h"
#include "engine/editnumbers.h"
#include "engine/singlesystem.h"
#include "engine/systemrecord.h"
#include "findcontrol.h"
#include "model/units.h"
#include "spectrumchart.h"
#include "tfanform.h"
#include "toolkitevents.h"
#include "ui_graphpanel.h"
#include "ui_step3.h"
#include "ui_systempage.h"

#include <cmath>
#include <vector>
#include <QApplication>
#include <QComboBox>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace drelm::editor {

using namespace Qt::Literals::StringLiterals;
using model::MessageAnswer;
using model::MessageButtons;
using model::MessageType;

namespace {

// Asked by `RequireSystems` in `Asking` mode and by the step 5 calculation; only a Yes answer
// opens the system page.
const QString NoSystemsQuestion =
    u"This project does not contain any systems, would you like to add a system to the active project?"_s;
// Asked only while `NOT_FOUND` or `NOT_FOUND2` is visible; Yes keeps the user on the system page,
// Abort leads back to the overview without saving.
const QString NoDriveQuestion = u"We are unable to find a drive/system that matches the specified motor power!\r\r"
                                "Press Yes to try again or Abort to go back to the project overview."_s;
/// The drag of a systems tree item; it carries nothing, the tree remembers the dragged item.
const QString ItemDragFormat = u"application/x-drelm-system-item"_s;

// Image index for the root of both tree settings and for the project node refresh in
// `UpdateProjectNode`.
constexpr int ProjectImage = 0;
// Image index given to every system node made by `AddSystemNode`.
constexpr int SystemImage = 5;
// Compared in horsepower after `roundHalfEven`: a six-pulse system whose rounded power is at most
// this value is preset to choke index 1 and reactor index 0.
constexpr int SmallDriveHp = 30;

// Tree settings used while the project has no systems: one category only, so no system node can be
// placed under a real kind.
TZelTreeViewSettings NoSystemsSettings() {
    TZelTreeViewSettings settings;
    settings.ImageIndex = settings.SelectedIndex = ProjectImage;
    settings.Categories = {{1, 1, u"No Systems Defined"_s}};
    return settings;
}

// The four categories appear in the same order as the category indices 0 to 3 returned by
// `GetSystemCategory` and used by `CategoryPages`.
TZelTreeViewSettings SystemsSettings() {
    TZelTreeViewSettings settings;
    settings.ImageIndex = settings.SelectedIndex = ProjectImage;
    settings.Categories = {{1, 1, u"Linear Load Systems"_s},
                           {2, 2, u"6 Pulse Systems"_s},
                           {3, 3, u"12 Pulse Systems"_s},
                           {4, 4, u"18 Pulse Systems"_s}};
    return settings;
}

/// The value-label prefix and page of each category.
struct CategoryPage {
    // Joined with suffixes in `UpdateSystemsAggregates`; for example "lbl6Pulse" plus
    // "NumberOfSystemsValue" names the six-pulse count label.
    const char* prefix;
    const char* page;
};
// Indexed by category 0 to 3, so the order must stay Linear, 6, 12, 18 pulse, matching
// `GetSystemCategory` and `BaseKinds`.
constexpr CategoryPage CategoryPages[] = {{"lblLinearLoad", "ttsLinearLoadSystems"},
                                          {"lbl6Pulse", "tts6PulseSystems"},
                                          {"lbl12Pulse", "tts12PulseSystems"},
                                          {"lbl18Pulse", "tts18PulseSystems"}};

/// A form placed into a parent; the widget made takes the form's name.
template <typename Form>
QWidget* placeForm(QWidget* parent) {
    // The generated form object is local and dropped on return, so none of its widget pointers are
    // kept; later code reaches these widgets by object name through `controls_`.
    auto* host = new QWidget(parent);
    Form form;
    form.setupUi(host);
    return host;
}

/// Rounds halves to the even neighbour, as the small-drive rule counts motor powers.
long roundHalfEven(double value) {
    // `std::lrint` follows the current rounding mode. Under the default round-to-nearest-even
    // mode, 30.5 HP becomes 30 and still counts as small, while 31.5 HP becomes 32.
    return std::lrint(value);
}

} // namespace

// Codes 1 to 9 are the six-pulse variants, and `GetApplicationType` builds them from the choke and
// reactor choices. `Linear` is tested first. Any code outside these cases gives -1, which callers
// treat as "no node" or "no page".
int GetSystemCategory(std::int32_t ApplicationType) {
    if (ApplicationType == model::apptype::Linear)
        return 0;
    if (ApplicationType >= 1 && ApplicationType <= 9)
        return 1;
    if (ApplicationType == model::apptype::TwelvePulse)
        return 2;
    if (ApplicationType == model::apptype::EighteenPulse)
        return 3;
    return -1;
}

// `placeForms` must run first so the placed forms' widgets exist before `tvwSystems_` and the
// connect methods look them up by name. The charts get a callback that opens the system page.
SystemsController::SystemsController(TFANFORM& form)
    : form_(form), controls_(form), ImageProjectTree_(ProjectTreeImages()) {
    placeForms();
    tvwSystems_ = controls_.get<QTreeWidget>("tvwSystems");
    charts_ = std::make_unique<SpectrumCharts>(form_, form_.context(), [this] { form_.Show_System_Page(); });
    connectOverview();
    connectTreeMouse();
    connectSystemPage();
    connectBars();
}

// Undoes the viewport filter installed by `connectTreeMouse`, so viewport events stop reaching
// `eventFilter` once the controller is gone.
SystemsController::~SystemsController() {
    if (tvwSystems_ != nullptr)
        tvwSystems_->viewport()->removeEventFilter(this);
}

// Step3 stacks the overview and the system page in one zero-margin layout. The system page starts
// hidden until an add or edit shows it.
void SystemsController::placeForms() {
    QWidget* step3 = controls_.get<QWidget>("Step3");
    auto* step3Layout = new QVBoxLayout(step3);
    step3Layout->setContentsMargins(0, 0, 0, 0);
    step3Layout->addWidget(placeForm<Ui::ProjectOverview>(step3));
    QWidget* systemPage = placeForm<Ui::SystemAddPage>(step3);
    step3Layout->addWidget(systemPage);
    systemPage->hide();
    // The graph panel covers the whole main area; the wizard and the button panel hide behind it.
    QWidget* mainPage = controls_.get<QWidget>("MainPage");
    QWidget* graphPanel = placeForm<Ui::GraphPanel2>(mainPage);
    // The graph panel is not put in a layout; it is sized once to `MainPage`'s current rectangle.
    graphPanel->setGeometry(mainPage->rect());
    graphPanel->hide();
}

// Reads go through the form's control registry by `ControlName`, not through the `controls_`
// widget lookup.
QString SystemsController::controlText(const char* name) const {
    return form_.controls().text(engine::ControlName(name));
}

void SystemsController::setControlText(const char* name, const QString& text) {
    form_.controls().setText(engine::ControlName(name), text);
}

// ---------------------------------------------------------------------------------------------------------
// The list of systems and the tree

QString SystemsController::GetProjectCaption() const {
    // An empty project name gives the placeholder caption; any other name is used exactly as
    // typed.
    const QString name = controlText("ProjectName");
    return name.isEmpty() ? u"Project: <No Name>"_s : name;
}

// Turns a node's `Data` into a record index. 0, used by the root and category nodes, gives -1, as
// does any value above `SystemCount`. For example, Data 3 with two systems gives -1, and Data 2
// gives 2.
int SystemsController::IndexOfSystemRecord(quintptr data) const {
    const model::ProjectGlobals& g = form_.globals();
    if (data == 0 || g.SystemCount < 1 || data > static_cast<quintptr>(g.SystemCount))
        return -1;
    return static_cast<int>(data);
}

// `Silent` only reports, `Message` informs, and `Asking` offers to open the system page. The
// result is false whenever there are no systems, even after the user chooses to open the page.
bool SystemsController::RequireSystems(RequireMode mode) {
    if (form_.globals().SystemCount >= 1)
        return true;
    if (mode == RequireMode::Message) {
        form_.messages().information(u"No systems have been defined"_s);
    } else if (mode == RequireMode::Asking) {
        if (form_.messages().show(MessageType::Confirmation, NoSystemsQuestion, MessageButtons::YesNoAbort) ==
            MessageAnswer::Yes)
            form_.Show_System_Page();
    }
    return false;
}

// `UpdateSystemsView` resets `CurrentSystem` to -1 unless a system node is highlighted, so this
// also fails while the root or a category is selected.
bool SystemsController::RequireSelectedSystem(RequireMode mode) {
    if (form_.globals().CurrentSystem >= 1)
        return true;
    if (mode != RequireMode::Silent)
        form_.messages().information(u"Please select a system by clicking on the \"System Name\""_s);
    return false;
}

// Signals stay blocked while the tree is cleared and rebuilt, so selection changes during the
// build never reach `UpdateSystemsView`. Each call replaces `SystemsTree_` with a new view over
// the same widget.
bool SystemsController::RebuildProjectTree() {
    const QSignalBlocker reshaping(tvwSystems_);
    tvwSystems_->clear();
    TZelTreeViewSettings settings = RequireSystems(RequireMode::Silent) ? SystemsSettings() : NoSystemsSettings();
    settings.RootCaption = GetProjectCaption();
    SystemsTree_ = std::make_unique<TZelTreeView>(tvwSystems_, settings, ImageProjectTree_);
    return SystemsTree_->Ready();
}

void SystemsController::RebuildSystemTree() {
    if (RebuildSystemNodes())
        UpdateSystemsView();
}

// `CurrentSystem` is set to the last system before the nodes are added, so `AddSystemNode` marks
// that node as selected. A node that fails to add is skipped, and the result is still true.
bool SystemsController::RebuildSystemNodes() {
    if (!RebuildProjectTree())
        return false;
    model::ProjectGlobals& g = form_.globals();
    if (g.SystemCount > 0)
        g.CurrentSystem = g.SystemCount;
    for (int n = 1; n <= g.SystemCount; ++n)
        AddSystemNode(n);
    return true;
}

// Returns false without adding anything for an invalid index, an unknown kind or an empty caption.
// `Data` holds the record slot, which `IndexOfSystemRecord`, removal and renumbering all rely on.
bool SystemsController::AddSystemNode(int n) {
    model::ProjectGlobals& g = form_.globals();
    if (!engine::IsValidSystemIndex(g, n))
        return false;
    TZelTreeNode node;
    node.ImageIndex = node.SelectedIndex = SystemImage;
    node.Category = GetSystemCategory(g.SystemRecords[n].ApplicationType);
    if (node.Category < 0)
        return false;
    node.Data = static_cast<quintptr>(n);
    node.Selected = n == g.CurrentSystem;
    node.Text = engine::GetSystemCaption(g, n).value_or(QString());
    if (node.Text.isEmpty())
        return false;
    const QSignalBlocker reshaping(tvwSystems_);
    return SystemsTree_->AddItem(node) != nullptr;
}

// The count grows before `Update_Record_System`, so the page is written into the new last slot;
// with 2 systems the new one goes to slot 3. The first system (count 0 to 1) rebuilds the tree,
// replacing the no-systems settings with the four categories.
void SystemsController::AddSystem() {
    model::ProjectGlobals& g = form_.globals();
    if (g.SystemCount >= model::MaxSystems) {
        form_.messages().information(u"Maximum number of systems reached."_s);
        return;
    }
    ++g.SystemCount;
    g.CurrentSystem = g.SystemCount;
    g.ProjectModified = true;
    engine::Update_Record_System(form_.context(), g.SystemCount);
    if (g.SystemCount == 1 && !RebuildProjectTree())
        return;
    if (!AddSystemNode(g.CurrentSystem))
        return;
    // Showing the new system, highlighted, calculates it.
    UpdateSystemsView();
    Update_System_Counter();
}

// `Asking` comes first, so an empty project offers the system page. `Quiet`, used by the double
// click, skips the "select a system" message. The record is copied onto the page before the fields
// are set and the kind is chosen.
void SystemsController::EditSelectedSystem(bool Quiet) {
    if (!RequireSystems(RequireMode::Asking))
        return;
    if (!RequireSelectedSystem(Quiet ? RequireMode::Silent : RequireMode::Message))
        return;
    model::ProjectGlobals& g = form_.globals();
    const int n = g.CurrentSystem;
    form_.Transfer_Record_To_System(n);
    form_.set_fields(0);
    // The page shows the kind the system was stored with, choke and reactor included, so that opening and
    // updating a system never changes its kind behind the user's back.
    Set_Application_Type(g.SystemRecords[n].ApplicationType);
    engine::VoltageClassChange(form_.context());
    form_.state().EditingSystem = true;
    form_.Show_Add_System_Page();
    // With the form ready, `AppTypeChange` writes the page back into the current record and
    // recalculates it before refreshing the voltage class.
    AppTypeChange();
}

// An invalid index is ignored, so nothing is stored or counted.
void SystemsController::UpdateSystem(int n) {
    if (!engine::IsValidSystemIndex(form_.globals(), n))
        return;
    engine::Update_Record_System(form_.context(), n);
    // Showing the updated node calculates its system (which a change of kind may have renumbered).
    UpdateSystemNode(n);
    Update_System_Counter();
}

// A change of kind gives the node a new category. The node is then written back with signals
// blocked, and `NumberRecordsInTreeOrder` makes record slots follow the tree again before the view
// is shown.
void SystemsController::UpdateSystemNode(int n) {
    const model::ProjectGlobals& g = form_.globals();
    if (!engine::IsValidSystemIndex(g, n))
        return;
    std::optional<TZelTreeNode> node = SystemsTree_->FindByData(static_cast<quintptr>(n));
    if (!node)
        return;
    node->Category = GetSystemCategory(g.SystemRecords[n].ApplicationType);
    if (node->Category < 0)
        return;
    node->Text = engine::GetSystemCaption(g, n).value_or(QString());
    if (node->Text.isEmpty())
        return;
    {
        const QSignalBlocker reshaping(tvwSystems_);
        SystemsTree_->UpdateCurrent(*node);
    }
    NumberRecordsInTreeOrder();
    UpdateSystemsView();
}

// Removal needs both a system and a selection, then an explicit Yes. For example, removing 2 of 4
// copies slots 3 and 4 down to 2 and 3, and nodes with Data 3 and 4 become 2 and 3, so every node
// still names its own record.
void SystemsController::RemoveSystem() {
    if (!RequireSystems(RequireMode::Message) || !RequireSelectedSystem(RequireMode::Message))
        return;
    if (form_.messages().show(MessageType::Confirmation, u"Remove system?"_s, MessageButtons::YesNo) !=
        MessageAnswer::Yes)
        return;
    model::ProjectGlobals& g = form_.globals();
    const int removed = g.CurrentSystem;
    {
        const QSignalBlocker reshaping(tvwSystems_);
        RemoveSystemNode(removed);
        // The later records move down one slot; their items keep their places and captions.
        for (int k = removed + 1; k <= g.SystemCount; ++k)
            g.SystemRecords[k - 1] = g.SystemRecords[k];
        for (auto node = SystemsTree_->GetFirstItem(); node; node = SystemsTree_->GetNextItem()) {
            if (node->Data > static_cast<quintptr>(removed)) {
                --node->Data;
                SystemsTree_->UpdateCurrent(*node);
            }
        }
    }
    // Slot 4 of that example still holds a copy, but it lies beyond the reduced `SystemCount`.
    g.ProjectModified = true;
    --g.SystemCount;
    // Removing the last slot, such as 4 of 4, would leave `CurrentSystem` past the end, so it is
    // pulled back to 3.
    if (g.CurrentSystem > g.SystemCount)
        g.CurrentSystem = g.SystemCount;
    Update_System_Counter();
    // Showing the node that took the highlight calculates its system.
    if (!RequireSystems(RequireMode::Silent)) {
        if (RebuildProjectTree())
            UpdateSystemsView();
    } else {
        UpdateSystemsView();
    }
}

// Deletes only when `FindByData` succeeds; a missing node gives false and deletes nothing.
bool SystemsController::RemoveSystemNode(int n) {
    return SystemsTree_->FindByData(static_cast<quintptr>(n)) && SystemsTree_->DeleteCurrent();
}

// Signals are blocked while the node is marked selected, so the view is refreshed once, by the
// explicit call below, whether or not the node was found.
void SystemsController::SelectSystemNode(int n) {
    if (!engine::IsValidSystemIndex(form_.globals(), n))
        return;
    if (std::optional<TZelTreeNode> node = SystemsTree_->FindByData(static_cast<quintptr>(n))) {
        node->Selected = true;
        const QSignalBlocker reshaping(tvwSystems_);
        SystemsTree_->UpdateCurrent(*node);
    }
    UpdateSystemsView();
}

// Does nothing before the first tree exists. Only the root's images and caption are filled, for a
// project rename.
void SystemsController::UpdateProjectNode() {
    if (!SystemsTree_)
        return;
    TZelTreeViewSettings settings;
    settings.ImageIndex = settings.SelectedIndex = ProjectImage;
    settings.RootCaption = GetProjectCaption();
    SystemsTree_->UpdateRoot(settings);
}

// `ReportSystemList` is 1-based up to `MaxSystems`. It is cleared first, so unused positions read
// 0. Nodes whose `Data` is no record, such as the root and categories, are skipped; tree order 3,
// 1, 2 gives the list 3, 1, 2.
void SystemsController::BuildSystemOrder() {
    model::ProjectGlobals& g = form_.globals();
    for (int i = 1; i <= model::MaxSystems; ++i)
        g.ReportSystemList[i] = 0;
    if (!RequireSystems(RequireMode::Silent) || !SystemsTree_)
        return;
    int position = 0;
    for (auto node = SystemsTree_->GetFirstItem(); node && position < model::MaxSystems;
         node = SystemsTree_->GetNextItem()) {
        if (const int k = IndexOfSystemRecord(node->Data); k >= 1)
            g.ReportSystemList[++position] = k;
    }
}

// Reorders records so slot k holds the k-th system in tree order. The records are copied into
// `ordered` first, because permuting `SystemRecords` in place would overwrite records not yet
// moved.
void SystemsController::NumberRecordsInTreeOrder() {
    model::ProjectGlobals& g = form_.globals();
    BuildSystemOrder();
    const int count = g.SystemCount;
    // A 0 within the first `SystemCount` positions means some system has no node, so records and
    // numbering are left alone.
    for (int position = 1; position <= count; ++position)
        if (g.ReportSystemList[position] == 0)
            return; // the tree does not hold every system: the numbering stays
    std::vector<model::TSystemRecord> ordered;
    ordered.reserve(static_cast<std::size_t>(count));
    // `CurrentSystem` follows its record. With tree order 3, 1, 2 and current 1, the current
    // system becomes 2.
    int current = g.CurrentSystem;
    for (int position = 1; position <= count; ++position) {
        ordered.push_back(g.SystemRecords[g.ReportSystemList[position]]);
        if (g.ReportSystemList[position] == g.CurrentSystem)
            current = position;
    }
    for (int position = 1; position <= count; ++position) {
        g.SystemRecords[position] = ordered[static_cast<std::size_t>(position - 1)];
        g.ReportSystemList[position] = position;
    }
    g.CurrentSystem = current;
    // The nodes get Data 1, 2, ... in the same walk order, so each node again names the slot its
    // record now occupies.
    int position = 0;
    const QSignalBlocker reshaping(tvwSystems_);
    for (auto node = SystemsTree_->GetFirstItem(); node; node = SystemsTree_->GetNextItem()) {
        node->Data = static_cast<quintptr>(++position);
        SystemsTree_->UpdateCurrent(*node);
    }
}

// Shows the count on the step 3 label.
void SystemsController::Update_System_Counter() {
    setControlText("lblStep3NumberOfSystemsValue", QString::number(form_.globals().SystemCount));
}

void SystemsController::ExpandSystemTree() {
    tvwSystems_->expandAll();
}

// ---------------------------------------------------------------------------------------------------------
// The overview

void SystemsController::showTabs(QWidget* active, std::initializer_list<QWidget*> alsoVisible) {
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

// Resets `CurrentSystem` to -1 first; only a highlighted, valid system node sets it again. There
// are four cases: the root (category -1) shows navigation; a system node shows its three tabs and
// calculates it; the empty project's node presets a linear load; a category shows its totals page.
void SystemsController::UpdateSystemsView() {
    model::ProjectGlobals& g = form_.globals();
    g.CurrentSystem = -1;
    const std::optional<TZelTreeNode> selected = SystemsTree_ ? SystemsTree_->GetSelectedItem() : std::nullopt;
    if (!selected)
        return;
    const auto page = [this](const char* name) { return controls_.get<QWidget>(name); };
    if (selected->Category == -1) {
        showTabs(page("ttsNavigation"), {});
    } else if (selected->Data != 0) {
        showTabs(page("ttsMainSystemData"), {page("ttsHarmonicsContribution"), page("ttsHarmonicData")});
        // A node with nonzero but invalid `Data` still gets the system tabs, but `CurrentSystem`
        // stays -1.
        if (const int n = IndexOfSystemRecord(selected->Data); n > 0) {
            UpdateMainSystemData(n);
            g.CurrentSystem = n;
            // The page shows the selected system's own kind, ready for an edit or as the start of an add.
            Set_Application_Type(g.SystemRecords[n].ApplicationType);
        }
    } else if (g.SystemCount < 1) {
        showTabs(page("ttsNavigation"), {});
        // "No Systems Defined" starts the first system as a linear load.
        SelectApplicationTypeUi(0);
    } else {
        const int category = selected->Category;
        // Categories outside 0 to 3 fall back to the navigation tab; `UpdateSystemsAggregates` and
        // `SelectApplicationTypeUi` ignore them.
        showTabs(category >= 0 && category <= 3 ? page(CategoryPages[category].page) : page("ttsNavigation"), {});
        UpdateSystemsAggregates(category);
        SelectApplicationTypeUi(category);
    }
    FillDefinedSystemsCombo();
}

// Fills the system data tab and then calculates the system and shows its graphs, so the labels
// already show the record when the graphs are drawn. It returns early, with no calculation, for an
// invalid slot, an unknown kind or an empty caption.
void SystemsController::UpdateMainSystemData(int n) {
    model::ProjectGlobals& g = form_.globals();
    if (!engine::IsValidSystemIndex(g, n))
        return;
    const model::TSystemRecord& record = g.SystemRecords[n];
    const int category = GetSystemCategory(record.ApplicationType);
    const QString caption = engine::GetSystemCaption(g, n).value_or(QString());
    if (category < 0 || caption.isEmpty())
        return;
    setControlText("lblSystemIdentificationValue", caption);
    const bool sixPulse = category == 1;
    for (const char* name : {"lblDcLinkChokeBusReactor", "lblDcLinkChokeBusReactorValue", "lblDcLinkChokeBusReactorUnits",
                             "lblAcLineReactor", "lblAcLineReactorValue", "lblAcLineReactorUnits"})
        controls_.get<QWidget>(name)->setVisible(sixPulse);
    // Decodes the six-pulse code `1 + choke + 3 * reactor`. For example, code 8 gives choke 7 % 3
    // = 1, shown as "3", and reactor 7 / 3 = 2, shown as "5". Other kinds use index 0 ("N/A")
    // behind hidden rows.
    const int choke = sixPulse ? (record.ApplicationType - 1) % 3 : 0;
    const int reactor = sixPulse ? (record.ApplicationType - 1) / 3 : 0;
    const QString sizes[] = {u"N/A"_s, u"3"_s, u"5"_s};
    setControlText("lblDcLinkChokeBusReactorValue", sizes[choke]);
    setControlText("lblAcLineReactorValue", sizes[reactor]);
    // The motor data follow the rows above them; the layout closes the gap of hidden reactor rows.
    setControlText("lblPowerValue", model::FloatToFixed(1, g.MetricUnits ? record.PowerkW : record.PowerHP));
    setControlText("lblPowerUnits", g.MetricUnits ? u"kW"_s : u"HP"_s);
    if (category == 0) {
        setControlText("lblPowerFactorEfficiency", u"Power Factor"_s);
        setControlText("lblPowerFactorEfficiencyValue", model::FloatToFixed(2, record.PowerFactorOrEfficiency));
        setControlText("lblPowerFactorEfficiencyUnits", QString());
    } else {
        setControlText("lblPowerFactorEfficiency", u"Efficiency"_s);
        // Non-linear kinds store efficiency as a fraction and show it as a percentage, so 0.955
        // becomes 95.5 %. Linear loads show a power factor with two decimals.
        setControlText("lblPowerFactorEfficiencyValue", model::FloatToFixed(1, record.PowerFactorOrEfficiency * 100));
        setControlText("lblPowerFactorEfficiencyUnits", u"%"_s);
    }
    setControlText("lblNumberSystemsValue", QString::number(record.Quantity));
    setControlText("lblCatalogNumberValue", record.CatalogNumber.isEmpty() ? u"N/A"_s : record.CatalogNumber.text());
    engine::Calculate_Single_System(form_.context(), n);
    ShowSystemGraphs();
}

// Sums quantity and quantity times unit power over the records of one category. For example,
// records of 3 × 10 HP and 1 × 5 HP give 4 systems and 35.0 HP. The `MetricUnits` setting picks
// the kW or HP field and unit.
void SystemsController::UpdateSystemsAggregates(int category) {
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

// Each category maps to its base kind. For six-pulse, `Set_Application_Type` also sets the combos
// when that code lies in 1 to 9.
void SystemsController::SelectApplicationTypeUi(int category) {
    static constexpr std::int32_t BaseKinds[] = {model::apptype::Linear, model::apptype::SixPulse,
                                                 model::apptype::TwelvePulse, model::apptype::EighteenPulse};
    if (category >= 0 && category <= 3)
        Set_Application_Type(BaseKinds[category]);
}

// The combo is cleared and hidden first and shown again only when at least one system has a
// caption. Item data is the record slot. The entry matching the selected tree item becomes
// current, or else the first entry does.
void SystemsController::FillDefinedSystemsCombo() {
    auto* combo = controls_.get<QComboBox>("cboDefinedSystems");
    combo->clear();
    combo->setCurrentIndex(-1);
    combo->hide();
    if (!RequireSystems(RequireMode::Silent) || !SystemsTree_)
        return;
    const model::ProjectGlobals& g = form_.globals();
    const QList<QTreeWidgetItem*> selection = tvwSystems_->selectedItems();
    const quintptr selectedData = selection.isEmpty() ? 0 : TZelTreeView::NodeFromTreeNode(selection.first())->Data;
    for (auto node = SystemsTree_->GetFirstItem(); node; node = SystemsTree_->GetNextItem()) {
        const int k = IndexOfSystemRecord(node->Data);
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

// The stored slot is checked against `MaxSystems` and the current count, so an entry left from a
// larger project selects nothing.
void SystemsController::cboDefinedSystemsChange() {
    const auto* combo = controls_.get<QComboBox>("cboDefinedSystems");
    if (combo->currentIndex() < 0)
        return;
    const int k = combo->currentData().toInt();
    if (k >= 1 && k <= model::MaxSystems && k <= form_.globals().SystemCount)
        SelectSystemNode(k);
}

// Acts only when the harmonic data tab becomes current, and then opens the inner page for the
// enabled connection point.
void SystemsController::tpcSystemsChange() {
    auto* tabs = controls_.get<QTabWidget>("tpcSystems");
    if (tabs->currentWidget() != controls_.get<QWidget>("ttsHarmonicData"))
        return;
    auto* inner = controls_.get<QTabWidget>("tpcHarmonicData");
    QWidget* wanted = controls_.get<QWidget>(form_.globals().Options.Pcc1Enabled ? "ttsIrmsPcc1" : "ttsIrmsPcc2");
    if (inner->currentWidget() != wanted)
        inner->setCurrentWidget(wanted);
}

// ---------------------------------------------------------------------------------------------------------
// The system page

std::int32_t SystemsController::GetApplicationType() {
    const auto checked = [this](const char* name) { return controls_.get<QRadioButton>(name)->isChecked(); };
    const bool linear = checked("LINEARLOAD");
    setControlText("Motor_Factor_Efficiency", linear ? u"Power Factor:"_s : u"Motor Efficiency:"_s);
    if (checked("PULSE06")) {
        const int choke = controls_.get<QComboBox>("DCLINKBOX")->currentIndex();
        const int reactor = controls_.get<QComboBox>("ACLINKBOX")->currentIndex();
        return choke >= 0 && choke <= 2 && reactor >= 0 && reactor <= 2 ? 1 + choke + 3 * reactor : 1;
    }
    if (checked("PULSE12"))
        return model::apptype::TwelvePulse;
    if (checked("PULSE18"))
        return model::apptype::EighteenPulse;
    return model::apptype::Linear;
}

// The inverse of `GetApplicationType`. Both combos go to index 0 first, so kinds other than
// six-pulse leave them at 0. Code 8 checks `PULSE06` and sets choke 1, reactor 2. An unknown code
// resets the combos and leaves the buttons unchanged.
void SystemsController::Set_Application_Type(std::int32_t Code) {
    auto* choke = controls_.get<QComboBox>("DCLINKBOX");
    auto* reactor = controls_.get<QComboBox>("ACLINKBOX");
    choke->setCurrentIndex(0);
    reactor->setCurrentIndex(0);
    const char* button = Code == model::apptype::Linear                ? "LINEARLOAD"
                         : Code >= 1 && Code <= 9                      ? "PULSE06"
                         : Code == model::apptype::TwelvePulse         ? "PULSE12"
                         : Code == model::apptype::EighteenPulse       ? "PULSE18"
                                                                       : nullptr;
    if (button == nullptr)
        return;
    controls_.get<QRadioButton>(button)->setChecked(true);
    if (Code >= 1 && Code <= 9) {
        choke->setCurrentIndex((Code - 1) % 3);
        reactor->setCurrentIndex((Code - 1) / 3);
    }
}

// The field holds kW in metric mode, so it is converted to HP. An empty or unreadable field counts
// as 0.
double SystemsController::pageMotorHp() const {
    const double typed = engine::EditNumber(form_.controls(), "A109"_L1).value_or(0);
    return form_.globals().MetricUnits ? model::KwToHp(typed) : typed;
}

// Applies the small-drive preset only when six-pulse is entered from another kind
// (`SelectedSystemKind` not 1). Later combo choices on a six-pulse system are therefore not
// overwritten. For example, switching from linear at 25 HP gives choke 1, reactor 0; the new kind
// index 0 to 3 is recorded only after the preset.
void SystemsController::AppTypeChange2() {
    const auto checked = [this](const char* name) { return controls_.get<QRadioButton>(name)->isChecked(); };
    EditorState& state = form_.state();
    if (checked("PULSE06") && state.SelectedSystemKind != 1 && roundHalfEven(pageMotorHp()) <= SmallDriveHp) {
        controls_.get<QComboBox>("DCLINKBOX")->setCurrentIndex(1);
        controls_.get<QComboBox>("ACLINKBOX")->setCurrentIndex(0);
    }
    const char* const kinds[] = {"LINEARLOAD", "PULSE06", "PULSE12", "PULSE18"};
    for (int kind = 0; kind < 4; ++kind) {
        if (checked(kinds[kind]))
            state.SelectedSystemKind = kind;
    }
    setControlText("Motor_Factor_Efficiency", checked("LINEARLOAD") ? u"Power Factor:"_s : u"Motor Efficiency:"_s);
    engine::VoltageClassChange(form_.context());
}

// The `FormReady` guard keeps set-up changes out of the records. The page is stored into
// `CurrentSystem` before that slot is calculated, so the graphs reflect the page.
void SystemsController::AppTypeChange() {
    if (form_.state().FormReady) {
        const int n = form_.globals().CurrentSystem;
        engine::Update_Record_System(form_.context(), n);
        engine::Calculate_Single_System(form_.context(), n);
        ShowSystemGraphs();
    }
    engine::VoltageClassChange(form_.context());
}

void SystemsController::VoltageClassChange4() {
    engine::VoltageClassChange2(form_.context());
}

// Remembers the value on entry; `A109Exit` compares against it to decide whether the power really
// changed.
void SystemsController::A109Enter() {
    form_.globals().MotorPowerOnEnter =
        static_cast<float>(engine::EditNumber(form_.controls(), "A109"_L1).value_or(0));
}

// Clamps the typed power between the list minimum and 2000 HP, or its kW equivalent in metric
// mode. For example, 2500 HP becomes 2000.00 with a beep. The field is always rewritten with two
// decimals. The change test and the small-drive test both use the typed, unclamped value.
void SystemsController::A109Exit() {
    model::ProjectGlobals& g = form_.globals();
    auto* edit = controls_.get<QLineEdit>("A109");
    const float typed = static_cast<float>(engine::EditNumber(form_.controls(), "A109"_L1).value_or(0));
    // The motor power's upper limit is 2000 HP rather than the list's own maximum.
    const model::TParameterRecord& list = g.Parameters.ParameterTable[model::paramlist::MotorPower];
    const float highest = g.MetricUnits ? static_cast<float>(model::HpToKw(2000)) : 2000.0f;
    float limited = typed;
    if (typed > highest)
        limited = highest;
    else if (typed < list.MinValue)
        limited = list.MinValue;
    if (limited != typed && form_.Beep)
        form_.Beep();
    edit->setText(model::FloatToFixed(2, limited));
    if (typed == g.MotorPowerOnEnter)
        return;
    const double typedHp = g.MetricUnits ? model::KwToHp(typed) : typed;
    // Unlike `AppTypeChange2`, this preset applies whatever the previous kind was, since the power
    // itself changed.
    if (controls_.get<QRadioButton>("PULSE06")->isChecked() && roundHalfEven(typedHp) <= SmallDriveHp) {
        controls_.get<QComboBox>("DCLINKBOX")->setCurrentIndex(1);
        controls_.get<QComboBox>("ACLINKBOX")->setCurrentIndex(0);
        AppTypeChange2();
    }
    g.MotorPowerOnEnter = typed;
    // A new power drops any user efficiency, so the default efficiency is recomputed for it.
    g.KeepUserEfficiency = false;
    engine::VoltageClassChange2(form_.context());
    engine::UpdateDefaultEfficiency(form_.context());
}

void SystemsController::A110Exit() {
    form_.ClampToParameter(controls_.get<QLineEdit>("A110"));
}

// Remembers the efficiency on entry so `A112Exit` can tell a user edit from a mere visit.
void SystemsController::A112Enter() {
    form_.globals().EfficiencyOnEnter =
        static_cast<float>(engine::EditNumber(form_.controls(), "A112"_L1).value_or(0));
}

// The raw typed value, read before clamping, is compared with the value on entry. Any difference
// makes `KeepUserEfficiency` true, so later power changes no longer replace it.
void SystemsController::A112Exit() {
    const float typed = static_cast<float>(engine::EditNumber(form_.controls(), "A112"_L1).value_or(0));
    form_.ClampToParameter(controls_.get<QLineEdit>("A112"));
    if (typed != form_.globals().EfficiencyOnEnter)
        form_.globals().KeepUserEfficiency = true;
    AppTypeChange2();
}

// Returns false without asking when no "not found" marker is visible. Otherwise only Yes returns
// true, keeping the page; Abort returns false, and the caller goes back without saving.
bool SystemsController::noDriveFoundQuestionKeepsPage() {
    if (!form_.controls().isVisible("NOT_FOUND"_L1) && !form_.controls().isVisible("NOT_FOUND2"_L1))
        return false;
    return form_.messages().show(MessageType::Confirmation, NoDriveQuestion, MessageButtons::YesAbort) ==
           MessageAnswer::Yes;
}

// Restores the overview: the system page and its add and update panels are hidden and the standard
// button bar is shown again.
void SystemsController::goBackFromSystemPage() {
    form_.ShowProjectOverview();
    controls_.get<QWidget>("SystemAddPage")->hide();
    controls_.get<QWidget>("StandardButtonBar")->show();
    controls_.get<QWidget>("pnlAddSystemButtons")->hide();
    controls_.get<QWidget>("UpdateSystemPanel")->hide();
    try {
        form_.PageControl1Change();
    } catch (...) {
        // Going back to the overview never fails for a failed refresh.
    }
}

// There are three outcomes: a drive found adds the system and goes back; a missing drive with Yes
// stays on the page; a missing drive with Abort goes back without adding.
void SystemsController::bibAddSystemClick() {
    const bool driveMissing =
        form_.controls().isVisible("NOT_FOUND"_L1) || form_.controls().isVisible("NOT_FOUND2"_L1);
    if (driveMissing && noDriveFoundQuestionKeepsPage())
        return;
    // Going back to the overview recalculates the project.
    if (!driveMissing)
        AddSystem();
    goBackFromSystemPage();
}

// ---------------------------------------------------------------------------------------------------------
// Bars and step 5

void SystemsController::UpdateSystemClick() {
    const bool driveMissing =
        form_.controls().isVisible("NOT_FOUND"_L1) || form_.controls().isVisible("NOT_FOUND2"_L1);
    if (driveMissing && noDriveFoundQuestionKeepsPage())
        return;
    // Going back to the overview recalculates the project.
    if (!driveMissing)
        UpdateSystem(form_.globals().CurrentSystem);
    goBackFromSystemPage();
}

// `ReturnToStep5` is set by the step 5 edit button. It is cleared here, so later go-backs land on
// the project overview.
void SystemsController::EditBarGoBackClick() {
    EditorState& state = form_.state();
    if (state.ReturnToStep5) {
        state.ReturnToStep5 = false;
        form_.setCurrentStep(4);
        form_.ShowSummaryPanel();
    } else {
        form_.ShowProjectOverview();
    }
}

// `EditingSystem` false marks the page as an add. Only the overview's Add button clears the
// identification; the context menu's Add keeps it.
void SystemsController::AddButtonClick(bool clearIdentification) {
    form_.state().EditingSystem = false;
    if (clearIdentification)
        setControlText("SystemIndentification", QString());
    form_.ShowDefaultSystemValues();
    form_.Show_Add_System_Page();
    AppTypeChange2();
}

// The project is recalculated after the call even when the removal was refused or cancelled.
void SystemsController::RemoveButtonClick() {
    RemoveSystem();
    form_.RecalculateProject();
}

// The flag is set after the page opens, so the edit bar's go-back returns to step 5.
void SystemsController::btnStep5EditSystemClick() {
    EditSelectedSystem(false);
    form_.state().ReturnToStep5 = true;
}

// `cboDefinedSystemsChange` first makes the combo's system current through `SelectSystemNode`,
// which refreshes the view. The current slot is then copied to the page and calculated before the
// step changes.
void SystemsController::btnStep5SystemCalculationClick() {
    model::ProjectGlobals& g = form_.globals();
    if (g.SystemCount < 1) {
        if (form_.messages().show(MessageType::Confirmation, NoSystemsQuestion, MessageButtons::YesNoAbort) ==
            MessageAnswer::Yes)
            form_.Show_System_Page();
        return;
    }
    cboDefinedSystemsChange();
    if (g.CurrentSystem < 0) {
        form_.messages().information(u"Please select a system by clicking on the \"System Title\""_s);
        return;
    }
    form_.Transfer_Record_To_System(g.CurrentSystem);
    form_.set_fields(0);
    engine::Calculate_Single_System(form_.context(), g.CurrentSystem);
    ShowSystemGraphs();
    form_.setCurrentStep(2);
}

void SystemsController::ShowSystemGraphs() {
    charts_->ShowSystemGraphs();
}

void SystemsController::ShowProjectGraphs() {
    charts_->ShowProjectGraphs();
}

// Maps report chart ids to the charts' own ids; any value not listed returns false without saving.
bool SystemsController::SaveChartSvg(reports::ReportChart chart, const QString& fileName) {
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

void SystemsController::connectOverview() {
    tvwSystems_->setIconSize(QSize(24, 24));
    tvwSystems_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Whatever moves the highlight (a click with either button, the keys, type-ahead, a press on one node
    // released on another) shows the node reached and makes its system the current one.
    connect(tvwSystems_, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateSystemsView(); });
    // A click on the node already highlighted shows it again (after the system page, say).
    connect(tvwSystems_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        // A click that changes nothing still refreshes when the node is the root or a category
        // (`Data` 0), or when its system differs from `CurrentSystem`.
        const std::optional<TZelTreeNode> node = TZelTreeView::NodeFromTreeNode(item);
        if (node && (node->Data == 0 || IndexOfSystemRecord(node->Data) != form_.globals().CurrentSystem))
            UpdateSystemsView();
    });
    connect(tvwSystems_, &QTreeWidget::itemDoubleClicked, this, [this] { EditSelectedSystem(true); });
    connect(tvwSystems_, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
        // A collapse that `AllowCollapse` refuses is undone by expanding the item again.
        if (SystemsTree_ && !SystemsTree_->AllowCollapse(tvwSystems_, item, true))
            item->setExpanded(true);
    });

    // The menu is a child of the tree, so the tree owns it. Its actions carry object names so they
    // can be found by name. The request's point is in viewport coordinates and is mapped to global
    // ones for the popup.
    auto* menu = new QMenu(tvwSystems_);
    menu->setObjectName(u"ppmSystems"_s);
    QAction* add = menu->addAction(u"&Add System"_s, this, [this] { AddButtonClick(false); });
    add->setObjectName(u"mnuAddSystem"_s);
    QAction* edit = menu->addAction(u"&Edit System"_s, this, [this] { EditSelectedSystem(false); });
    edit->setObjectName(u"mnuEditSystem"_s);
    QAction* remove = menu->addAction(u"Remove System"_s, this, [this] { RemoveButtonClick(); });
    remove->setObjectName(u"mnuRemoveSystem"_s);
    connect(tvwSystems_, &QWidget::customContextMenuRequested, menu,
            [this, menu](QPoint point) { menu->popup(tvwSystems_->viewport()->mapToGlobal(point)); });

    // "BitBtn25" returns the wizard to step 0.
    onClick(controls_.get<QPushButton>("Add"), [this] { AddButtonClick(true); });
    onClick(controls_.get<QPushButton>("Edit"), [this] { EditSelectedSystem(false); });
    onClick(controls_.get<QPushButton>("Remove"), [this] { RemoveButtonClick(); });
    onClick(controls_.get<QPushButton>("BitBtn25"), [this] { form_.setCurrentStep(0); });
    onPageChange(controls_.get<QTabWidget>("tpcSystems"), [this] { tpcSystemsChange(); });
    onComboChange(controls_.get<QComboBox>("cboDefinedSystems"), [this] { cboDefinedSystemsChange(); });
}

// Kind buttons and reactor combos go through `AppTypeChange2`, which handles presets and labels. A
// drive choice goes through `AppTypeChange`, which stores and recalculates. The event filters on
// A109 and A112 supply the focus-in events for their enter handlers.
void SystemsController::connectSystemPage() {
    for (const char* name : {"LINEARLOAD", "PULSE06", "PULSE12", "PULSE18"}) {
        auto* button = controls_.get<QRadioButton>(name);
        // Of the two buttons a change toggles, the click belongs to the one that became checked.
        onCheckClick(button, [this, button] {
            if (button->isChecked())
                AppTypeChange2();
        });
    }
    // Each combo change reruns `AppTypeChange2`, but its preset applies only on entry to
    // six-pulse.
    onComboChange(controls_.get<QComboBox>("DCLINKBOX"), [this] { AppTypeChange2(); });
    onComboChange(controls_.get<QComboBox>("ACLINKBOX"), [this] { AppTypeChange2(); });
    onComboChange(controls_.get<QComboBox>("Drives_List"), [this] { AppTypeChange(); });
    onExit(controls_.get<QWidget>("A109"), [this] { A109Exit(); });
    onExit(controls_.get<QWidget>("A110"), [this] { A110Exit(); });
    onExit(controls_.get<QWidget>("A112"), [this] { A112Exit(); });
    controls_.get<QWidget>("A109")->installEventFilter(this);
    controls_.get<QWidget>("A112")->installEventFilter(this);
}

void SystemsController::connectBars() {
    onClick(controls_.get<QPushButton>("bibAddSystem"), [this] { bibAddSystemClick(); });
    onClick(controls_.get<QPushButton>("AddSystemGoBack"), [this] { form_.ReturnToProjectOverview(); });
    onClick(controls_.get<QPushButton>("BitBtn2"), [this] { UpdateSystemClick(); });
    onClick(controls_.get<QPushButton>("BitBtn11"), [this] { EditBarGoBackClick(); });
    onClick(controls_.get<QPushButton>("btnStep5EditSystem"), [this] { btnStep5EditSystemClick(); });
    onClick(controls_.get<QPushButton>("btnStep5SystemCalculation"),
            [this] { btnStep5SystemCalculationClick(); });
    onClick(controls_.get<QPushButton>("btnStep5HarmonicGraphsTotalSystem"),
            [this] { charts_->OpenGraphPanel(); });
}

// Drops are enabled on both the tree and its viewport, and the viewport's mouse and drag events go
// through `eventFilter` to `treeMouseEvent`.
void SystemsController::connectTreeMouse() {
    tvwSystems_->setAcceptDrops(true);
    tvwSystems_->viewport()->setAcceptDrops(true);
    tvwSystems_->viewport()->installEventFilter(this);
}

// The mime data carries only the format marker; the tree itself knows which item is moving. `exec`
// blocks until the drag ends, so `EndItemDrag` runs after any drop was handled.
void SystemsController::startItemDrag() {
    auto* drag = new QDrag(tvwSystems_);
    auto* data = new QMimeData();
    data->setData(ItemDragFormat, QByteArray());
    drag->setMimeData(data);
    drag->exec(Qt::MoveAction);
    // Dropped, cancelled or refused: the drag is over.
    SystemsTree_->EndItemDrag();
}

// A press records the start point and tells the tree a drag may begin. It returns false, so normal
// selection still happens. A move with the left button starts the drag once it exceeds the start
// distance. For example, with a distance of 10, a move 6 right and 5 down (Manhattan 11) starts
// it.
bool SystemsController::treeMouseEvent(QEvent* event) {
    QWidget* viewport = tvwSystems_->viewport();
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        dragStart_ = mouse->position().toPoint();
        SystemsTree_->BeginItemDrag(viewport, mouse->button(), dragStart_);
        return false;
    }
    case QEvent::MouseButtonRelease:
        SystemsTree_->EndItemDrag();
        return false;
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if ((mouse->buttons() & Qt::LeftButton) && SystemsTree_->Dragging() &&
            (mouse->position().toPoint() - dragStart_).manhattanLength() >= QApplication::startDragDistance()) {
            startItemDrag();
            return true;
        }
        return false;
    }
    // Our format is accepted on entry even away from a valid target, so move events keep arriving
    // and decide item by item. Foreign data is ignored. Returning true keeps the tree's own drag
    // handling out.
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        const bool ours = drag->mimeData()->hasFormat(ItemDragFormat);
        if (ours && SystemsTree_->AcceptItemDrop(viewport, viewport, drag->position().toPoint()))
            drag->acceptProposedAction();
        else if (event->type() == QEvent::DragEnter && ours)
            drag->acceptProposedAction(); // the move events decide item by item
        else
            drag->ignore();
        return true;
    }
    // The move runs with signals blocked. Only a successful move marks the project modified,
    // renumbers records to the new order and refreshes the view. The drop is consumed either way.
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        bool moved = false;
        if (drop->mimeData()->hasFormat(ItemDragFormat)) {
            const QSignalBlocker reshaping(tvwSystems_);
            moved = SystemsTree_->MoveDraggedItem(viewport, drop->position().toPoint());
        }
        if (moved) {
            drop->acceptProposedAction();
            form_.globals().ProjectModified = true;
            NumberRecordsInTreeOrder();
            UpdateSystemsView();
        }
        return true;
    }
    default:
        return false;
    }
}

// Once a tree exists, every viewport event goes to `treeMouseEvent`. Other watched objects only
// trigger the enter handlers, and false is returned so the edit fields still process their own
// focus events.
bool SystemsController::eventFilter(QObject* watched, QEvent* event) {
    if (SystemsTree_ && watched == tvwSystems_->viewport())
        return treeMouseEvent(event);
    // The values on entering count only when the focus comes from within the window: coming back from
    // another window or a menu is no new entry, as leaving for one is no exit.
    if (event->type() == QEvent::FocusIn && !FocusFromOutside(*static_cast<QFocusEvent*>(event))) {
        if (watched->objectName() == u"A109"_s)
            A109Enter();
        else if (watched->objectName() == u"A112"_s)
            A112Enter();
    }
    return false;
}

} // namespace drelm::editor
