/*
 * Keeps the step-3 tree of systems and the project's system list in step: each operation changes
 * the project, then adds, updates or removes the matching node by the system number stored in the
 * node's Data. The tree object is rebuilt whenever the project goes between having no systems and
 * having some, since the two states use different category sets. Signals of the tree widget are
 * blocked while nodes are reshaped, and `highlightChanged` is emitted afterwards so the overview
 * follows. A drag in the tree feeds its new order back into the project.
 */
#include "systemlist.h"

#include "model/project.h"
#include "systemselection.h"
#include "tfanform.h"
#include "ui_step3.h"

#include <algorithm>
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

SystemList::SystemList(TFANFORM& form, SystemSelection& selection)
    : form_(form), selection_(selection), tvwSystems_(form.overview().tvwSystems),
      ImageProjectTree_(ProjectTreeImages()) {
    tvwSystems_->setIconSize(QSize(24, 24));
    tvwSystems_->setSelectionMode(QAbstractItemView::SingleSelection);
    // SystemsTree_ is null until the first rebuild, so collapses before then are always allowed;
    // afterwards a refused collapse is undone by expanding the item again.
    connect(tvwSystems_, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
        if (SystemsTree_ && !SystemsTree_->AllowCollapse(tvwSystems_, item, true))
            item->setExpanded(true);
    });
}

SystemList::~SystemList() = default;

QString SystemList::GetProjectCaption() const {
    const QString name = form_.project().record().ProjectName;
    return name.isEmpty() ? u"Project: <No Name>"_s : name;
}

// Returns false whenever the project has no systems, even after the user answers Yes and the
// system page opens; Silent reports nothing.
bool SystemList::RequireSystems(RequireMode mode) {
    if (form_.project().systemCount() >= 1)
        return true;
    if (mode == RequireMode::Message) {
        form_.messages().information(u"No systems have been defined"_s);
    } else if (mode == RequireMode::Asking) {
        // Only Yes opens the system page; No and Abort both just return false.
        if (form_.messages().show(MessageType::Confirmation, NoSystemsQuestion, MessageButtons::YesNoAbort) ==
            MessageAnswer::Yes)
            form_.Show_System_Page();
    }
    return false;
}

bool SystemList::RequireSelectedSystem(RequireMode mode) {
    if (selection_.any())
        return true;
    // Asking reports here exactly as Message does.
    if (mode != RequireMode::Silent)
        form_.messages().information(u"Please select a system by clicking on the \"System Name\""_s);
    return false;
}

bool SystemList::RebuildProjectTree() {
    // Blocking stops clearing and rebuilding from firing item signals at handlers that expect a
    // complete tree.
    const QSignalBlocker reshaping(tvwSystems_);
    tvwSystems_->clear();
    // The four kind categories are used only when the project has systems; otherwise the tree
    // shows one placeholder category.
    TZelTreeViewSettings settings = RequireSystems(RequireMode::Silent) ? SystemsSettings() : NoSystemsSettings();
    settings.RootCaption = GetProjectCaption();
    // Replacing the view drops every node of the previous one, so callers must add system nodes
    // again afterwards.
    SystemsTree_ =
        std::make_unique<TZelTreeView>(tvwSystems_, settings, ImageProjectTree_, [this] { systemMoved(); });
    return SystemsTree_->Ready();
}

void SystemList::RebuildSystemTree() {
    if (!RebuildProjectTree())
        return;
    const std::vector<model::ProjectSystem>& systems = form_.project().systems();
    const auto last = std::ranges::max_element(systems, {}, &model::ProjectSystem::Number);
    // The selection is set before the nodes are added, so AddSystemNode marks the matching one
    // Selected. For systems numbered 3, 1 and 7, system 7 is highlighted and the nodes appear as
    // 3, 1, 7.
    selection_.set(last == systems.end() ? 0 : last->Number);
    for (const model::ProjectSystem& system : systems)
        AddSystemNode(system.Number);
    Update_System_Counter();
    emit highlightChanged();
}

void SystemList::followProject() {
    RebuildSystemTree();
    ExpandSystemTree();
}

bool SystemList::AddSystemNode(int n) {
    const model::ProjectSystem* system = form_.project().system(n);
    if (system == nullptr)
        return false;
    TZelTreeNode node;
    node.ImageIndex = node.SelectedIndex = SystemImage;
    node.Category = model::SystemCategory(system->Record.ApplicationType);
    // A negative category is an application type without a kind; no node is added and false is
    // returned.
    if (node.Category < 0)
        return false;
    // The number stored here is what FindByData and systemMoved read back.
    node.Data = static_cast<quintptr>(n);
    node.Selected = n == selection_.current();
    node.Text = model::SystemCaption(*system);
    const QSignalBlocker reshaping(tvwSystems_);
    return SystemsTree_->AddItem(node) != nullptr;
}

bool SystemList::RequireRoomForSystem() {
    if (form_.project().systemCount() < model::MaxSystems)
        return true;
    form_.messages().information(u"Maximum number of systems reached."_s);
    return false;
}

void SystemList::AddSystem(const model::TSystemRecord& record) {
    if (!RequireRoomForSystem())
        return;
    const int n = form_.project().addSystem(record);
    selection_.set(n);
    // The first system arrives while the tree still holds the no-systems settings, so the tree is
    // rebuilt with the kind categories first.
    if (form_.project().systemCount() == 1 && !RebuildProjectTree())
        return;
    if (!AddSystemNode(n))
        return;
    ExpandSystemTree();
    Update_System_Counter();
    // Showing the new system, highlighted, shows its results.
    emit highlightChanged();
}

void SystemList::UpdateSystem(int n, const model::TSystemRecord& record) {
    if (form_.project().system(n) == nullptr)
        return;
    form_.project().updateSystem(n, record);
    UpdateSystemNode(n);
}

void SystemList::UpdateSystemNode(int n) {
    const model::ProjectSystem* system = form_.project().system(n);
    if (system == nullptr)
        return;
    std::optional<TZelTreeNode> node = SystemsTree_->FindByData(static_cast<quintptr>(n));
    if (!node)
        return;
    // The category is recomputed because an update may change the system's kind.
    node->Category = model::SystemCategory(system->Record.ApplicationType);
    if (node->Category < 0)
        return;
    node->Text = model::SystemCaption(*system);
    {
        const QSignalBlocker reshaping(tvwSystems_);
        SystemsTree_->UpdateCurrent(*node);
    }
    emit highlightChanged();
}

void SystemList::RemoveSystem() {
    if (!RequireSystems(RequireMode::Message) || !RequireSelectedSystem(RequireMode::Message))
        return;
    if (form_.messages().show(MessageType::Confirmation, u"Remove system?"_s, MessageButtons::YesNo) !=
        MessageAnswer::Yes)
        return;
    const int removed = selection_.current();
    {
        const QSignalBlocker reshaping(tvwSystems_);
        // The node goes before the system, while the selection still holds its number.
        RemoveSystemNode(removed);
    }
    form_.project().removeSystem(removed);
    Update_System_Counter();
    // The node that took the highlight shows its system.
    if (!RequireSystems(RequireMode::Silent) && !RebuildProjectTree())
        return;
    emit highlightChanged();
}

bool SystemList::RemoveSystemNode(int n) {
    // Deletes only when the search finds the node; false otherwise.
    return SystemsTree_->FindByData(static_cast<quintptr>(n)) && SystemsTree_->DeleteCurrent();
}

void SystemList::SelectSystemNode(int n) {
    if (form_.project().system(n) == nullptr)
        return;
    if (std::optional<TZelTreeNode> node = SystemsTree_->FindByData(static_cast<quintptr>(n))) {
        node->Selected = true;
        const QSignalBlocker reshaping(tvwSystems_);
        SystemsTree_->UpdateCurrent(*node);
    }
    // Emitted whenever the system exists, even if no node for it was found.
    emit highlightChanged();
}

void SystemList::UpdateProjectNode() {
    // Before the first rebuild there is no root to rename.
    if (!SystemsTree_)
        return;
    TZelTreeViewSettings settings;
    settings.ImageIndex = settings.SelectedIndex = ProjectImage;
    settings.RootCaption = GetProjectCaption();
    SystemsTree_->UpdateRoot(settings);
}

void SystemList::Update_System_Counter() {
    form_.overview().lblStep3NumberOfSystemsValue->setText(QString::number(form_.project().systemCount()));
}

void SystemList::ExpandSystemTree() {
    tvwSystems_->expandAll();
}

void SystemList::systemMoved() {
    std::vector<int> order;
    // Walks the tree in its displayed order, reading each node's Data as a system number. For
    // nodes shown as 7, 3, 1, the project is reordered to 7, 3, 1.
    for (auto node = SystemsTree_->GetFirstItem(); node; node = SystemsTree_->GetNextItem())
        order.push_back(static_cast<int>(node->Data));
    form_.project().reorderSystems(order);
    emit highlightChanged();
}

} // namespace drelm::editor
