#pragma once

#include <functional>
#include <QMetaObject>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QTimer>

class QMouseEvent;
class QTreeWidget;

namespace drelm::editor {

class DropLine;
class TZelTreeView;

/// The mouse side of reordering a TZelTreeView's items, as the platform's item views drag: a press on an item
/// and a move past the drag distance pick the item up. While the button is held the pointer shows whether the
/// item may be dropped where it is and a line shows where it would land; the pointer held near the top or
/// bottom edge scrolls the tree, and so does the wheel. Releasing the button drops the item. Escape, the
/// focus leaving the tree or the tree being hidden give the drag up; however it ends, no line and no drag
/// pointer stay behind.
///
/// The drag stays inside the tree rather than going through the platform's drag and drop, which keeps the
/// wheel to itself and tells the tree nothing while the pointer holds still at an edge: the viewport keeps
/// the mouse while the button is held, so every move, the wheel and Escape reach the tree as they do without
/// a drag.
class TreeItemDrag final : public QObject {
public:
    /// Drags the items of the component's tree widget; `itemMoved` runs after a drop that moved an item.
    TreeItemDrag(TZelTreeView& tree, std::function<void()> itemMoved);
    ~TreeItemDrag() override;
    TreeItemDrag(const TreeItemDrag&) = delete;
    TreeItemDrag& operator=(const TreeItemDrag&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// Pressed: an item is pressed, not yet moved past the drag distance. GivenUp: the drag was given up with
    /// the button still held; the moves up to its release belong to no one.
    enum class Phase { Idle, Pressed, Dragging, GivenUp };

    bool viewportEvent(QEvent* event);
    bool treeEvent(QEvent* event);
    bool press(const QMouseEvent& mouse);
    bool move(const QMouseEvent& mouse);
    bool release(const QMouseEvent& mouse);
    void pickUp();
    void follow(QPoint point);
    void showDropPlace();
    /// -1 while the pointer is near the top edge (or above it), 1 near the bottom edge (or below it), else 0.
    int edgeDirection(QPoint point) const;
    void scrollAtEdge();
    void drop(QPoint point);
    void giveUp();
    /// Ends the drag, dropped or not: the component forgets the dragged item, and the line, the edge
    /// scrolling and the drag pointer go.
    void end(Phase next);

    TZelTreeView& tree_;
    QPointer<QTreeWidget> view_;
    std::function<void()> itemMoved_;
    Phase phase_ = Phase::Idle;
    QPoint pressPoint_;
    /// Where the pointer is during the drag, in viewport coordinates.
    QPoint pointer_;
    bool refused_ = false;
    QTimer edgeScroll_;
    /// Rows (or pixels) the next edge scroll moves: it grows while the pointer stays at the edge.
    int edgeStep_ = 0;
    QPointer<DropLine> line_;
    QMetaObject::Connection scrolled_;
};

} // namespace drelm::editor
