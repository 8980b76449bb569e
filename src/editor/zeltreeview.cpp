/*
 * Builds and edits a two-level tree in a QTreeWidget: one root item, one node per category under
 * it, and the items of each category below those. Each item keeps its data value and its two image
 * indexes in user roles of column 0. The constructor fills the tree and sets State_ to Ready only
 * after every category node was added, and the later edits, walks and drags do nothing unless the
 * tree is Ready. Current_ is a cursor: GetFirstItem and GetNextItem move it, and DeleteCurrent and
 * UpdateCurrent act on it. A drag remembers the dragged item as its position in a pre-order walk
 * of the tree (DragTag_): BeginItemDrag sets it, AcceptItemDrop and DropPlaceAt read it, and
 * MoveDraggedItem clears it.
 */
#include "zeltreeview.h"

#include "treeitemdrag.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

// The pictures live in a resource of a static library, which has to be brought in by name, outside any
// namespace.
static void InitEditorImages() {
    Q_INIT_RESOURCE(editorimages);
}

namespace drelm::editor {

namespace {

// These roles hold the item's data value and its normal and selected image indexes.
constexpr int DataRole = Qt::UserRole;
constexpr int ImageIndexRole = Qt::UserRole + 1;
constexpr int SelectedIndexRole = Qt::UserRole + 2;

// -1 stands for no index, and also for a role that was never set.
int intRole(const QTreeWidgetItem* item, int role) {
    const QVariant value = item->data(0, role);
    return value.isValid() ? value.toInt() : -1;
}

// Redrawing stays off while the tree is reshaped, and comes back however the reshaping ends.
class RedrawSuspension {
public:
    // The previous state is restored rather than switched back on, so a suspension inside another
    // one leaves redrawing off until the outer one ends.
    explicit RedrawSuspension(QTreeWidget* tree) : tree_(tree), wasEnabled_(tree->updatesEnabled()) {
        tree_->setUpdatesEnabled(false);
    }
    ~RedrawSuspension() { tree_->setUpdatesEnabled(wasEnabled_); }
    RedrawSuspension(const RedrawSuspension&) = delete;
    RedrawSuspension& operator=(const RedrawSuspension&) = delete;

private:
    QTreeWidget* tree_;
    bool wasEnabled_;
};

} // namespace

TZelTreeView::TZelTreeView(QTreeWidget* treeView, const TZelTreeViewSettings& settings, TZelImageList images,
                           std::function<void()> itemMoved)
    : Images_(std::move(images)) {
    // Without a tree or a root caption, nothing is built and no drag is attached.
    if (treeView == nullptr || settings.RootCaption.isEmpty())
        return;
    State_ = TState::Building;
    TreeView_ = treeView;

    RedrawSuspension suspension(TreeView_);
    TreeView_->clear();
    auto* root = new QTreeWidgetItem(TreeView_, QStringList{settings.RootCaption});
    root->setData(0, DataRole, QVariant::fromValue<quintptr>(0));
    ApplyRootSettings(settings, root);
    // The root starts out current and selected.
    Select(root);
    for (const TZelTreeCategory& category : settings.Categories) {
        TZelTreeNode node;
        NodeFromCategory(category, node);
        QTreeWidgetItem* categoryNode = AddChildNode(node, root);
        // AddChildNode gives null for a category with an empty caption. The tree is then marked
        // Unusable and keeps the categories added so far.
        if (categoryNode == nullptr) {
            State_ = TState::Unusable;
            return;
        }
        Categories_.push_back(categoryNode);
    }
    root->setExpanded(true);
    State_ = TState::Ready;
    // The drag is attached last, and only to a tree that reached Ready.
    Drag_ = std::make_unique<TreeItemDrag>(*this, std::move(itemMoved));
}

TZelTreeView::~TZelTreeView() = default;

QTreeWidgetItem* TZelTreeView::Root() const {
    return TreeView_ != nullptr ? TreeView_->topLevelItem(0) : nullptr;
}

QTreeWidgetItem* TZelTreeView::AddChildNode(const TZelTreeNode& node, QTreeWidgetItem* parent) {
    if (State_ == TState::Unusable || parent == nullptr || node.Text.isEmpty())
        return nullptr;
    auto* child = new QTreeWidgetItem(parent, QStringList{node.Text});
    ApplyNode(node, child);
    return child;
}

QTreeWidgetItem* TZelTreeView::AddItem(const TZelTreeNode& node) {
    if (!Ready() || node.Category < 0 || node.Category >= static_cast<int>(Categories_.size()))
        return nullptr;
    return AddChildNode(node, Categories_[static_cast<std::size_t>(node.Category)]);
}

bool TZelTreeView::DeleteCurrent() {
    if (!Ready() || Current_ == nullptr)
        return false;
    // Current_ is cleared before the item is deleted, so that it does not point at the deleted
    // item.
    QTreeWidgetItem* doomed = std::exchange(Current_, nullptr);
    if (doomed->isSelected()) {
        // Like the platform's tree control, the selection passes to a neighbour rather than vanishing.
        QTreeWidgetItem* parent = doomed->parent();
        const int index = parent != nullptr ? parent->indexOfChild(doomed) : -1;
        // Deleting the second of three children selects the third; deleting the last selects the
        // one before it; deleting an only child selects its category. The root has no parent, so
        // deleting it selects nothing.
        QTreeWidgetItem* neighbour = parent == nullptr ? nullptr
                                     : index + 1 < parent->childCount() ? parent->child(index + 1)
                                     : index > 0 ? parent->child(index - 1)
                                                 : parent;
        if (neighbour != nullptr)
            Select(neighbour);
    }
    delete doomed;
    return true;
}

bool TZelTreeView::UpdateCurrent(const TZelTreeNode& node) {
    if (!Ready() || Current_ == nullptr)
        return false;
    // A change of category cannot be made in place: the item is deleted, and a new one is added at
    // the end of the new category and becomes Current_.
    if (CategoryIndexOf(Current_, true) != node.Category) {
        DeleteCurrent();
        Current_ = AddItem(node);
        return Current_ != nullptr;
    }
    return ApplyNode(node, Current_);
}

bool TZelTreeView::UpdateRoot(const TZelTreeViewSettings& settings) {
    QTreeWidgetItem* root = Root();
    if (!Ready() || root == nullptr)
        return false;
    ApplyRootSettings(settings, root);
    return true;
}

// The category is passed in because NodeFromTreeNode cannot tell it. The cursor moves only when
// the item gives a node.
std::optional<TZelTreeNode> TZelTreeView::TakeAsCurrent(QTreeWidgetItem* item, std::int32_t category) {
    std::optional<TZelTreeNode> node = NodeFromTreeNode(item);
    if (!node)
        return std::nullopt;
    node->Category = category;
    Current_ = item;
    return node;
}

std::optional<TZelTreeNode> TZelTreeView::GetFirstItem() {
    if (!Ready())
        return std::nullopt;
    Current_ = nullptr;
    // Empty categories are passed over; the first item of the first category that has one is
    // taken.
    for (std::size_t i = 0; i < Categories_.size(); ++i) {
        if (Categories_[i]->childCount() > 0)
            return TakeAsCurrent(Categories_[i]->child(0), static_cast<std::int32_t>(i));
    }
    return std::nullopt;
}

std::optional<TZelTreeNode> TZelTreeView::GetNextItem() {
    if (!Ready() || Current_ == nullptr)
        return std::nullopt;
    // The iterator walks the whole tree in pre-order from Current_. After the last item of one
    // category it meets the next category's node, which CategoryIndexOf with itemsOnly rejects,
    // and then that category's items.
    QTreeWidgetItemIterator walk(Current_);
    Current_ = nullptr;
    for (++walk; *walk != nullptr; ++walk) {
        if (const std::optional<std::int32_t> category = CategoryIndexOf(*walk, true))
            return TakeAsCurrent(*walk, *category);
    }
    return std::nullopt;
}

std::optional<TZelTreeNode> TZelTreeView::FindByData(quintptr data) {
    // Moves Current_ as it walks, leaving it on the match, or null when nothing matches.
    for (std::optional<TZelTreeNode> node = GetFirstItem(); node; node = GetNextItem()) {
        if (node->Data == data)
            return node;
    }
    return std::nullopt;
}

// With itemsOnly false, a category node gives its own index as well; the root and any foreign item
// give nullopt.
std::optional<std::int32_t> TZelTreeView::CategoryIndexOf(const QTreeWidgetItem* node, bool itemsOnly) const {
    if (node == nullptr)
        return std::nullopt;
    for (std::size_t i = 0; i < Categories_.size(); ++i) {
        if (node->parent() == Categories_[i] || (!itemsOnly && node == Categories_[i]))
            return static_cast<std::int32_t>(i);
    }
    return std::nullopt;
}

std::optional<TZelTreeNode> TZelTreeView::GetSelectedItem() const {
    if (!Ready())
        return std::nullopt;
    const QList<QTreeWidgetItem*> selected = TreeView_->selectedItems();
    if (selected.isEmpty())
        return std::nullopt;
    std::optional<TZelTreeNode> node = NodeFromTreeNode(selected.first());
    // The root gets category -1, and a category node gets its own index.
    node->Category = CategoryIndexOf(selected.first(), false).value_or(-1);
    return node;
}

bool TZelTreeView::IsOwnTree(const QObject* object) const {
    return object != nullptr && TreeView_ != nullptr &&
           (object == TreeView_ || object == TreeView_->viewport());
}

// For any other tree the caller's answer stands; in this tree only the root, which has no parent,
// refuses to collapse.
bool TZelTreeView::AllowCollapse(const QObject* sender, const QTreeWidgetItem* node, bool allow) const {
    if (!Ready() || !IsOwnTree(sender) || node == nullptr)
        return allow;
    return node->parent() != nullptr;
}

QTreeWidgetItem* TZelTreeView::ItemAt(QPoint point) const {
    return TreeView_->itemAt(point);
}

// The position in a pre-order walk of all items, collapsed ones included, with the root at 0; -1
// when the item is not in the tree.
int TZelTreeView::AbsoluteIndexOf(const QTreeWidgetItem* node) const {
    int index = 0;
    for (QTreeWidgetItemIterator walk(TreeView_); *walk != nullptr; ++walk, ++index) {
        if (*walk == node)
            return index;
    }
    return -1;
}

QTreeWidgetItem* TZelTreeView::NodeAtAbsoluteIndex(int index) const {
    QTreeWidgetItemIterator walk(TreeView_);
    // An index past the end gives null.
    for (int i = 0; i < index && *walk != nullptr; ++i)
        ++walk;
    return *walk;
}

bool TZelTreeView::BeginItemDrag(const QObject* sender, Qt::MouseButton button, QPoint point) {
    // A new press first ends any earlier drag, and only then decides on this one.
    EndItemDrag();
    if (!Ready() || !IsOwnTree(sender) || button != Qt::LeftButton)
        return false;
    const QTreeWidgetItem* item = ItemAt(point);
    if (item == nullptr || !CategoryIndexOf(item, true))
        return false;
    // Only items below a category can be dragged. Index 0 is the root's, so a DragTag_ of 0 means
    // no drag.
    DragTag_ = AbsoluteIndexOf(item);
    return DragTag_ > 0;
}

// A drop is allowed only onto an item of the dragged item's own category, itself included. A
// category node's parent is the root and the root has none, so neither can be a target.
bool TZelTreeView::AcceptItemDrop(const QObject* sender, const QObject* source, QPoint point) const {
    if (!Ready() || !IsOwnTree(sender) || !IsOwnTree(source) || DragTag_ == 0)
        return false;
    const QTreeWidgetItem* target = ItemAt(point);
    const QTreeWidgetItem* dragged = NodeAtAbsoluteIndex(DragTag_);
    return target != nullptr && dragged != nullptr && target->parent() != nullptr &&
           target->parent() == dragged->parent();
}

std::optional<TZelDropPlace> TZelTreeView::DropPlaceAt(QPoint point) const {
    if (!AcceptItemDrop(TreeView_, TreeView_, point))
        return std::nullopt;
    QTreeWidgetItem* dragged = NodeAtAbsoluteIndex(DragTag_);
    QTreeWidgetItem* target = ItemAt(point);
    if (dragged == target)
        return std::nullopt;
    const QTreeWidgetItem* category = dragged->parent();
    // The line goes on the side the item would take: dragging index 1 onto index 3 gives After,
    // and dragging it onto index 0 gives Before.
    return category->indexOfChild(dragged) < category->indexOfChild(target) ? TZelDropPlace::After
                                                                            : TZelDropPlace::Before;
}

bool TZelTreeView::MoveDraggedItem(const QObject* sender, QPoint point) {
    if (!Ready() || !IsOwnTree(sender) || DragTag_ == 0)
        return false;
    const std::optional<TZelDropPlace> place = DropPlaceAt(point);
    // DragTag_ is cleared whether or not the move happens, so a refused drop ends the drag as
    // well.
    QTreeWidgetItem* dragged = NodeAtAbsoluteIndex(std::exchange(DragTag_, 0));
    if (!place)
        return false;
    QTreeWidgetItem* target = ItemAt(point);
    QTreeWidgetItem* category = dragged->parent();
    RedrawSuspension suspension(TreeView_);
    category->takeChild(category->indexOfChild(dragged));
    // The target's index is read after the dragged item is taken out. Dragging child 1 After child
    // 3 moves the target to index 2, and inserting at 3 puts the item right behind it.
    const int targetIndex = category->indexOfChild(target);
    category->insertChild(*place == TZelDropPlace::After ? targetIndex + 1 : targetIndex, dragged);
    // The moved item becomes current and selected.
    Select(dragged);
    return true;
}

void TZelTreeView::NodeFromCategory(const TZelTreeCategory& category, TZelTreeNode& node) {
    node.ImageIndex = category.ImageIndex;
    node.SelectedIndex = category.SelectedIndex;
    node.Text = category.Caption;
}

std::optional<TZelTreeNode> TZelTreeView::NodeFromTreeNode(const QTreeWidgetItem* treeNode) {
    if (treeNode == nullptr)
        return std::nullopt;
    TZelTreeNode node;
    node.Data = treeNode->data(0, DataRole).value<quintptr>();
    node.ImageIndex = intRole(treeNode, ImageIndexRole);
    node.Selected = treeNode->isSelected();
    node.SelectedIndex = intRole(treeNode, SelectedIndexRole);
    node.Text = treeNode->text(0);
    return node;
}

bool TZelTreeView::ApplyNode(const TZelTreeNode& node, QTreeWidgetItem* treeNode) {
    if (treeNode == nullptr)
        return false;
    // The isValid test makes sure a fresh item with Data 0 still gets the role set, since an unset
    // role also reads as 0.
    if (treeNode->data(0, DataRole).value<quintptr>() != node.Data || !treeNode->data(0, DataRole).isValid())
        treeNode->setData(0, DataRole, QVariant::fromValue<quintptr>(node.Data));
    ApplyImages(treeNode, node.ImageIndex, node.SelectedIndex);
    if (treeNode->text(0) != node.Text)
        treeNode->setText(0, node.Text);
    // Selecting goes through Select, so the item also becomes current; deselecting leaves the
    // current item where it is.
    if (node.Selected && !treeNode->isSelected())
        Select(treeNode);
    else if (!node.Selected && treeNode->isSelected())
        treeNode->setSelected(false);
    return true;
}

void TZelTreeView::ApplyRootSettings(const TZelTreeViewSettings& settings, QTreeWidgetItem* treeNode) {
    ApplyImages(treeNode, settings.ImageIndex, settings.SelectedIndex);
    if (treeNode->text(0) != settings.RootCaption)
        treeNode->setText(0, settings.RootCaption);
}

void TZelTreeView::ApplyImages(QTreeWidgetItem* treeNode, std::int32_t imageIndex, std::int32_t selectedIndex) {
    // Nothing is rebuilt while both indexes are unchanged. A fresh item reads -1 for both, so
    // indexes of -1 set nothing on it.
    if (intRole(treeNode, ImageIndexRole) == imageIndex && intRole(treeNode, SelectedIndexRole) == selectedIndex)
        return;
    treeNode->setData(0, ImageIndexRole, imageIndex);
    treeNode->setData(0, SelectedIndexRole, selectedIndex);
    QIcon icon = Images_.value(imageIndex);
    // The selected picture is added as the icon's Selected mode only when it differs from the
    // normal one and lies in range. It is drawn at the view's icon size, or at 24 pixels when that
    // size is invalid.
    if (selectedIndex != imageIndex && selectedIndex >= 0 && selectedIndex < Images_.size()) {
        const QSize size = TreeView_->iconSize().isValid() ? TreeView_->iconSize() : QSize(24, 24);
        icon.addPixmap(Images_[selectedIndex].pixmap(size), QIcon::Selected);
    }
    treeNode->setIcon(0, icon);
}

void TZelTreeView::Select(QTreeWidgetItem* treeNode) {
    TreeView_->setCurrentItem(treeNode);
    treeNode->setSelected(true);
}

TZelImageList ProjectTreeImages() {
    // The resource must be registered before the files below can be read from it.
    InitEditorImages();
    static const char* const files[] = {"project", "linearload", "sixpulse", "twelvepulse", "eighteenpulse",
                                        "system"};
    TZelImageList images;
    for (const char* name : files) {
        QSvgRenderer renderer(QStringLiteral(":/editor/images/%1.svg").arg(QLatin1String(name)));
        QIcon icon;
        // Each picture is rendered at 24 and 48 pixels into one icon. The icons are listed in the
        // order of the files above, and image indexes are positions in that order.
        for (const int side : {24, 48}) {
            QPixmap picture(side, side);
            picture.fill(Qt::transparent);
            QPainter painter(&picture);
            renderer.render(&painter);
            painter.end();
            icon.addPixmap(picture);
        }
        images.push_back(icon);
    }
    return images;
}

} // namespace drelm::editor
