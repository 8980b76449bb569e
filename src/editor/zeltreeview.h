#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <QIcon>
#include <QList>
#include <QPoint>
#include <QString>
#include <vector>

class QObject;
class QTreeWidget;
class QTreeWidgetItem;

namespace drelm::editor {

class TreeItemDrag;

/// One node as the caller sees it. Items carry the caller's non-zero reference in Data; the root and the
/// category nodes carry 0.
struct TZelTreeNode {
    /// Category the item lies in, 0-based; -1 for the root.
    std::int32_t Category = -1;
    quintptr Data = 0;
    std::int32_t ImageIndex = -1;
    bool Selected = false;
    std::int32_t SelectedIndex = -1;
    QString Text;
};

struct TZelTreeCategory {
    std::int32_t ImageIndex = -1;
    std::int32_t SelectedIndex = -1;
    QString Caption;
};

struct TZelTreeViewSettings {
    /// Index = category number.
    std::vector<TZelTreeCategory> Categories;
    std::int32_t ImageIndex = -1;
    std::int32_t SelectedIndex = -1;
    QString RootCaption;
};

/// Pictures of the tree's nodes by image index.
using TZelImageList = QList<QIcon>;

/// Where a dragged item lands beside the item it is dropped on.
enum class TZelDropPlace { Before, After };

/// A tree widget shaped as a three-level list: one root, one node per category below it, and the caller's
/// items below the categories. Items are reordered by dragging them with the mouse within their own category
/// (TreeItemDrag), and the root never collapses. The component knows nothing of what the items stand for.
/// The tree widget stays its owner's; the component only refers to its nodes.
///
/// Operations report success through their result and show no message; all of them refuse to work on a
/// component whose construction failed.
class TZelTreeView {
public:
    enum class TState : std::uint8_t { Unusable, Building, Ready };

    /// Builds root and categories. Without a tree widget or a root caption the tree widget is left untouched
    /// and the component is unusable for good. `itemMoved` runs after the user dragged an item to another
    /// place.
    TZelTreeView(QTreeWidget* treeView, const TZelTreeViewSettings& settings, TZelImageList images = {},
                 std::function<void()> itemMoved = {});
    ~TZelTreeView();
    TZelTreeView(const TZelTreeView&) = delete;
    TZelTreeView& operator=(const TZelTreeView&) = delete;

    TState State() const noexcept { return State_; }
    bool Ready() const noexcept { return State_ == TState::Ready; }
    QTreeWidget* TreeView() const noexcept { return TreeView_; }

    /// Adds an item as the last of its category; nullptr when the category does not exist or the text is
    /// empty.
    QTreeWidgetItem* AddItem(const TZelTreeNode& node);
    /// Deletes the cursor's item (set by the walk and FindByData); the cursor is then cleared.
    bool DeleteCurrent();
    /// Writes the record into the cursor's item, moving it to the end of another category when its category
    /// changed.
    bool UpdateCurrent(const TZelTreeNode& node);
    bool UpdateRoot(const TZelTreeViewSettings& settings);

    /// The walk over the items in tree order; each step leaves the cursor on the item it returns, and a walk
    /// past the last item clears it.
    std::optional<TZelTreeNode> GetFirstItem();
    std::optional<TZelTreeNode> GetNextItem();
    /// The first item in tree order whose Data equals the reference; the cursor stays on it.
    std::optional<TZelTreeNode> FindByData(quintptr data);

    /// The category number of a node: the category of an item, or (unless itemsOnly) a category node's own.
    std::optional<std::int32_t> CategoryIndexOf(const QTreeWidgetItem* node, bool itemsOnly) const;
    /// The selected node with its category: -1 for the root, a category node its own number.
    std::optional<TZelTreeNode> GetSelectedItem() const;

    /// Whether the sender's node may collapse: the root never does, categories may. Another sender keeps
    /// the answer it had.
    bool AllowCollapse(const QObject* sender, const QTreeWidgetItem* node, bool allow) const;
    /// Marks the item at the point as dragged (left button only); the root and categories are not dragged,
    /// and a refused press leaves no item marked.
    bool BeginItemDrag(const QObject* sender, Qt::MouseButton button, QPoint point);
    /// Forgets the dragged item: the drag ended, dropped or not.
    void EndItemDrag() noexcept { DragTag_ = 0; }
    /// Whether the dragged item may be dropped at the point: only among the items of its own category.
    bool AcceptItemDrop(const QObject* sender, const QObject* source, QPoint point) const;
    /// Moves the dragged item to the place DropPlaceAt gives and selects it. Dropping an item on itself
    /// changes nothing.
    bool MoveDraggedItem(const QObject* sender, QPoint point);
    /// Where the dragged item lands when dropped at the point: right after an item below it, right before an
    /// item above it; nothing where the drop is refused or would change nothing.
    std::optional<TZelDropPlace> DropPlaceAt(QPoint point) const;
    bool Dragging() const noexcept { return DragTag_ != 0; }

    /// Record helpers.
    static void NodeFromCategory(const TZelTreeCategory& category, TZelTreeNode& node);
    static std::optional<TZelTreeNode> NodeFromTreeNode(const QTreeWidgetItem* treeNode);

private:
    QTreeWidgetItem* AddChildNode(const TZelTreeNode& node, QTreeWidgetItem* parent);
    bool ApplyNode(const TZelTreeNode& node, QTreeWidgetItem* treeNode);
    void ApplyRootSettings(const TZelTreeViewSettings& settings, QTreeWidgetItem* treeNode);
    void ApplyImages(QTreeWidgetItem* treeNode, std::int32_t imageIndex, std::int32_t selectedIndex);
    void Select(QTreeWidgetItem* treeNode);
    QTreeWidgetItem* Root() const;
    QTreeWidgetItem* ItemAt(QPoint point) const;
    QTreeWidgetItem* NodeAtAbsoluteIndex(int index) const;
    int AbsoluteIndexOf(const QTreeWidgetItem* node) const;
    bool IsOwnTree(const QObject* object) const;
    std::optional<TZelTreeNode> TakeAsCurrent(QTreeWidgetItem* item, std::int32_t category);

    TState State_ = TState::Unusable;
    std::vector<QTreeWidgetItem*> Categories_;
    QTreeWidgetItem* Current_ = nullptr;
    QTreeWidget* TreeView_ = nullptr;
    TZelImageList Images_;
    /// Absolute index of the dragged item; 0 (the root) means no drag.
    int DragTag_ = 0;
    std::unique_ptr<TreeItemDrag> Drag_;
};

/// The pictures of the systems tree: 0 project, 1 linear load (and no systems), 2 six-pulse, 3 twelve-pulse,
/// 4 eighteen-pulse, 5 a system; each drawn at 24 x 24 pixels.
TZelImageList ProjectTreeImages();

} // namespace drelm::editor
