#include "systemlist.h"

#include "engine/singlesystem.h"
#include "engine/systemrecord.h"
#include "systemselection.h"
#include "tfanform.h"

#include <vector>
#include <QSignalBlocker>
#include <QTreeWidget>

namespace drelm::editor {

using namespace Qt::Literals::StringLiterals;
using model::MessageAnswer;
using model::MessageButtons;
using model::MessageType;

namespace {

const QString NoSystemsQuestion =
    u"This project does not contain any systems, would you like to add a system to the active project?"_s;

constexpr int ProjectImage = 0;
constexpr int SystemImage = 5;

TZelTreeViewSettings NoSystemsSettings() {
    TZelTreeViewSettings settings;
    settings.ImageIndex = settings.SelectedIndex = ProjectImage;
    settings.Categories = {{1, 1, u"No Systems Defined"_s}};
    return settings;
}

TZelTreeViewSettings SystemsSettings() {
    TZelTreeViewSettings settings;
    settings.ImageIndex = settings.SelectedIndex = ProjectImage;
    settings.Categories = {{1, 1, u"Linear Load Systems"_s},
                           {2, 2, u"6 Pulse Systems"_s},
                           {3, 3, u"12 Pulse Systems"_s},
                           {4, 4, u"18 Pulse Systems"_s}};
    return settings;
}

} // namespace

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

SystemList::SystemList(TFANFORM& form, SystemSelection& selection)
    : form_(form), selection_(selection), controls_(form), ImageProjectTree_(ProjectTreeImages()) {
    tvwSystems_ = controls_.get<QTreeWidget>("tvwSystems");
    tvwSystems_->setIconSize(QSize(24, 24));
    tvwSystems_->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(tvwSystems_, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
        if (SystemsTree_ && !SystemsTree_->AllowCollapse(tvwSystems_, item, true))
            item->setExpanded(true);
    });
}

SystemList::~SystemList() = default;

QString SystemList::GetProjectCaption() const {
    const QString name = form_.controls().text("ProjectName"_L1);
    return name.isEmpty() ? u"Project: <No Name>"_s : name;
}

bool SystemList::RequireSystems(RequireMode mode) {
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

bool SystemList::RequireSelectedSystem(RequireMode mode) {
    if (selection_.any())
        return true;
    if (mode != RequireMode::Silent)
        form_.messages().information(u"Please select a system by clicking on the \"System Name\""_s);
    return false;
}

bool SystemList::RebuildProjectTree() {
    const QSignalBlocker reshaping(tvwSystems_);
    tvwSystems_->clear();
    TZelTreeViewSettings settings = RequireSystems(RequireMode::Silent) ? SystemsSettings() : NoSystemsSettings();
    settings.RootCaption = GetProjectCaption();
    SystemsTree_ =
        std::make_unique<TZelTreeView>(tvwSystems_, settings, ImageProjectTree_, [this] { systemMoved(); });
    return SystemsTree_->Ready();
}

void SystemList::RebuildSystemTree() {
    if (RebuildSystemNodes())
        emit highlightChanged();
}

bool SystemList::RebuildSystemNodes() {
    if (!RebuildProjectTree())
        return false;
    const model::ProjectGlobals& g = form_.globals();
    if (g.SystemCount > 0)
        selection_.set(g.SystemCount);
    for (int n = 1; n <= g.SystemCount; ++n)
        AddSystemNode(n);
    NumberRecordsInTreeOrder();
    return true;
}

bool SystemList::AddSystemNode(int n) {
    const model::ProjectGlobals& g = form_.globals();
    if (!engine::IsValidSystemIndex(g, n))
        return false;
    TZelTreeNode node;
    node.ImageIndex = node.SelectedIndex = SystemImage;
    node.Category = GetSystemCategory(g.SystemRecords[n].ApplicationType);
    if (node.Category < 0)
        return false;
    node.Data = static_cast<quintptr>(n);
    node.Selected = n == selection_.current();
    node.Text = engine::GetSystemCaption(g, n).value_or(QString());
    if (node.Text.isEmpty())
        return false;
    const QSignalBlocker reshaping(tvwSystems_);
    return SystemsTree_->AddItem(node) != nullptr;
}

bool SystemList::RequireRoomForSystem() {
    if (form_.globals().SystemCount < model::MaxSystems)
        return true;
    form_.messages().information(u"Maximum number of systems reached."_s);
    return false;
}

void SystemList::AddSystem() {
    if (!RequireRoomForSystem())
        return;
    model::ProjectGlobals& g = form_.globals();
    ++g.SystemCount;
    // A new system starts from an empty record, not from what a removed system left in the slot.
    g.SystemRecords[g.SystemCount] = model::TSystemRecord{};
    selection_.set(g.SystemCount);
    g.ProjectModified = true;
    engine::Update_Record_System(form_.context(), g.SystemCount);
    if (g.SystemCount == 1 && !RebuildProjectTree())
        return;
    if (!AddSystemNode(selection_.current()))
        return;
    NumberRecordsInTreeOrder();
    // Showing the new system, highlighted, calculates it.
    emit highlightChanged();
    Update_System_Counter();
}

void SystemList::UpdateSystem(int n) {
    if (!engine::IsValidSystemIndex(form_.globals(), n))
        return;
    engine::Update_Record_System(form_.context(), n);
    // Showing the updated node calculates its system (which a change of kind may have renumbered).
    UpdateSystemNode(n);
    Update_System_Counter();
}

void SystemList::UpdateSystemNode(int n) {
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
    emit highlightChanged();
}

void SystemList::RemoveSystem() {
    if (!RequireSystems(RequireMode::Message) || !RequireSelectedSystem(RequireMode::Message))
        return;
    if (form_.messages().show(MessageType::Confirmation, u"Remove system?"_s, MessageButtons::YesNo) !=
        MessageAnswer::Yes)
        return;
    model::ProjectGlobals& g = form_.globals();
    const int removed = selection_.current();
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
    g.ProjectModified = true;
    --g.SystemCount;
    if (selection_.current() > g.SystemCount)
        selection_.set(g.SystemCount);
    Update_System_Counter();
    // Showing the node that took the highlight calculates its system.
    if (!RequireSystems(RequireMode::Silent)) {
        if (RebuildProjectTree())
            emit highlightChanged();
    } else {
        emit highlightChanged();
    }
}

void SystemList::RemoveButtonClick() {
    RemoveSystem();
    form_.RecalculateProject();
}

bool SystemList::RemoveSystemNode(int n) {
    return SystemsTree_->FindByData(static_cast<quintptr>(n)) && SystemsTree_->DeleteCurrent();
}

void SystemList::SelectSystemNode(int n) {
    if (!engine::IsValidSystemIndex(form_.globals(), n))
        return;
    if (std::optional<TZelTreeNode> node = SystemsTree_->FindByData(static_cast<quintptr>(n))) {
        node->Selected = true;
        const QSignalBlocker reshaping(tvwSystems_);
        SystemsTree_->UpdateCurrent(*node);
    }
    emit highlightChanged();
}

void SystemList::UpdateProjectNode() {
    if (!SystemsTree_)
        return;
    TZelTreeViewSettings settings;
    settings.ImageIndex = settings.SelectedIndex = ProjectImage;
    settings.RootCaption = GetProjectCaption();
    SystemsTree_->UpdateRoot(settings);
}

void SystemList::BuildSystemOrder() {
    model::ProjectGlobals& g = form_.globals();
    for (int i = 1; i <= model::MaxSystems; ++i)
        g.ReportSystemList[i] = 0;
    if (!RequireSystems(RequireMode::Silent) || !SystemsTree_)
        return;
    int position = 0;
    for (auto node = SystemsTree_->GetFirstItem(); node && position < model::MaxSystems;
         node = SystemsTree_->GetNextItem()) {
        if (const int k = selection_.systemOfNode(node->Data); k >= 1)
            g.ReportSystemList[++position] = k;
    }
}

void SystemList::NumberRecordsInTreeOrder() {
    model::ProjectGlobals& g = form_.globals();
    BuildSystemOrder();
    const int count = g.SystemCount;
    for (int position = 1; position <= count; ++position)
        if (g.ReportSystemList[position] == 0)
            return; // the tree does not hold every system: the numbering stays
    std::vector<model::TSystemRecord> ordered;
    ordered.reserve(static_cast<std::size_t>(count));
    int current = selection_.current();
    for (int position = 1; position <= count; ++position) {
        ordered.push_back(g.SystemRecords[g.ReportSystemList[position]]);
        if (g.ReportSystemList[position] == selection_.current())
            current = position;
    }
    for (int position = 1; position <= count; ++position) {
        g.SystemRecords[position] = ordered[static_cast<std::size_t>(position - 1)];
        g.ReportSystemList[position] = position;
    }
    selection_.set(current);
    int position = 0;
    const QSignalBlocker reshaping(tvwSystems_);
    for (auto node = SystemsTree_->GetFirstItem(); node; node = SystemsTree_->GetNextItem()) {
        node->Data = static_cast<quintptr>(++position);
        SystemsTree_->UpdateCurrent(*node);
    }
}

void SystemList::Update_System_Counter() {
    form_.controls().setText("lblStep3NumberOfSystemsValue"_L1, QString::number(form_.globals().SystemCount));
    // The supply combos follow the count now rather than at the timer's next tick, so that a voltage class
    // or frequency is never picked for drives already chosen.
    form_.Timer3Timer();
}

void SystemList::ExpandSystemTree() {
    tvwSystems_->expandAll();
}

// ---------------------------------------------------------------------------------------------------------
// Reordering by drag and drop

void SystemList::systemMoved() {
    form_.globals().ProjectModified = true;
    NumberRecordsInTreeOrder();
    // Added up in their new order, the systems' single-precision sums can differ in the last digit.
    form_.RecalculateProject();
    emit highlightChanged();
}

} // namespace drelm::editor
