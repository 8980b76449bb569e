#include "treeitemdrag.h"

#include "zeltreeview.h"

#include <algorithm>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyleOption>
#include <QTreeWidget>

namespace drelm::editor {

using namespace Qt::Literals::StringLiterals;

/// The line between two rows where the dragged item would land, drawn as the style draws an item view's drop
/// indicator, in the colour of the selection so that it shows on any row.
class DropLine final : public QWidget {
public:
    explicit DropLine(QAbstractItemView& view) : QWidget(view.viewport()), view_(view) {
        setObjectName(u"dropIndicator"_s);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

    void showAt(const QRect& row, TZelDropPlace place) {
        const int gap = place == TZelDropPlace::Before ? row.top() : row.bottom() + 1;
        setGeometry(row.left(), gap - Thickness / 2, row.width(), Thickness);
        show();
        raise();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(QPen(palette().color(QPalette::Highlight), Thickness));
        QStyleOption option;
        option.initFrom(&view_);
        option.rect = QRect(0, Thickness / 2, width(), 0);
        view_.style()->drawPrimitive(QStyle::PE_IndicatorItemViewItemDrop, &option, &painter, &view_);
    }

private:
    static constexpr int Thickness = 2;
    QAbstractItemView& view_;
};

TreeItemDrag::TreeItemDrag(TZelTreeView& tree, std::function<void()> itemMoved)
    : tree_(tree), view_(tree.TreeView()), itemMoved_(std::move(itemMoved)) {
    connect(&edgeScroll_, &QTimer::timeout, this, [this] { scrollAtEdge(); });
    view_->installEventFilter(this);
    view_->viewport()->installEventFilter(this);
}

TreeItemDrag::~TreeItemDrag() {
    end(Phase::Idle);
    delete line_;
    if (view_ != nullptr) {
        view_->viewport()->removeEventFilter(this);
        view_->removeEventFilter(this);
    }
}

bool TreeItemDrag::eventFilter(QObject* watched, QEvent* event) {
    if (view_ == nullptr)
        return false;
    if (watched == view_->viewport())
        return viewportEvent(event);
    if (watched == view_)
        return treeEvent(event);
    return false;
}

bool TreeItemDrag::viewportEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        return press(static_cast<QMouseEvent&>(*event));
    case QEvent::MouseMove:
        return move(static_cast<QMouseEvent&>(*event));
    case QEvent::MouseButtonRelease:
        return release(static_cast<QMouseEvent&>(*event));
    case QEvent::ContextMenu:
        // The other button pressed during a drag opens no menu.
        return phase_ == Phase::Dragging;
    case QEvent::Hide:
        giveUp();
        return false;
    default:
        return false;
    }
}

bool TreeItemDrag::treeEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // During a drag the keys are the drag's: no shortcut or mnemonic fires.
        if (phase_ != Phase::Dragging)
            return false;
        event->accept();
        return true;
    case QEvent::KeyPress:
        if (phase_ != Phase::Dragging)
            return false;
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            giveUp();
        return true;
    case QEvent::KeyRelease:
        return phase_ == Phase::Dragging;
    case QEvent::FocusOut:
        giveUp();
        return false;
    default:
        return false;
    }
}

bool TreeItemDrag::press(const QMouseEvent& mouse) {
    if (phase_ == Phase::Dragging)
        return true;
    pressPoint_ = mouse.position().toPoint();
    phase_ =
        tree_.BeginItemDrag(view_->viewport(), mouse.button(), pressPoint_) ? Phase::Pressed : Phase::Idle;
    return false;
}

bool TreeItemDrag::move(const QMouseEvent& mouse) {
    if (phase_ == Phase::Idle)
        return false;
    if (!(mouse.buttons() & Qt::LeftButton)) {
        // The release went elsewhere: the drag is over, dropped nowhere.
        end(Phase::Idle);
        return false;
    }
    // Until its release the pressed item is the drag's: no row is selected on the way.
    const QPoint point = mouse.position().toPoint();
    if (phase_ == Phase::Pressed &&
        (point - pressPoint_).manhattanLength() >= QApplication::startDragDistance())
        pickUp();
    if (phase_ == Phase::Dragging)
        follow(point);
    return true;
}

bool TreeItemDrag::release(const QMouseEvent& mouse) {
    if (phase_ != Phase::Dragging) {
        end(Phase::Idle);
        return false;
    }
    if (mouse.button() != Qt::LeftButton)
        return true;
    drop(mouse.position().toPoint());
    // The view ends its press as it does after any click.
    return false;
}

void TreeItemDrag::pickUp() {
    phase_ = Phase::Dragging;
    refused_ = false;
    QGuiApplication::setOverrideCursor(Qt::DragMoveCursor);
    if (line_ == nullptr)
        line_ = new DropLine(*view_);
    // The wheel and the edge scroll the rows under a pointer that stays put: the line follows them.
    scrolled_ =
        connect(view_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { showDropPlace(); });
    // The pace of the platform's item views.
    edgeScroll_.setInterval(view_->verticalScrollMode() == QAbstractItemView::ScrollPerItem ? 150 : 50);
}

void TreeItemDrag::follow(QPoint point) {
    pointer_ = point;
    showDropPlace();
    if (edgeDirection(point) == 0) {
        edgeScroll_.stop();
    } else if (!edgeScroll_.isActive()) {
        edgeStep_ = 0;
        edgeScroll_.start();
    }
}

void TreeItemDrag::showDropPlace() {
    QWidget* viewport = view_->viewport();
    const bool refused = !tree_.AcceptItemDrop(viewport, viewport, pointer_);
    if (refused != refused_) {
        refused_ = refused;
        QGuiApplication::changeOverrideCursor(refused ? Qt::ForbiddenCursor : Qt::DragMoveCursor);
    }
    if (const std::optional<TZelDropPlace> place = tree_.DropPlaceAt(pointer_))
        line_->showAt(view_->visualItemRect(view_->itemAt(pointer_)), *place);
    else
        line_->hide();
}

int TreeItemDrag::edgeDirection(QPoint point) const {
    if (!view_->hasAutoScroll())
        return 0;
    const QRect area = view_->viewport()->rect();
    const int margin = view_->autoScrollMargin();
    if (point.y() - area.top() < margin)
        return -1;
    if (area.bottom() - point.y() < margin)
        return 1;
    return 0;
}

void TreeItemDrag::scrollAtEdge() {
    QScrollBar* bar = view_->verticalScrollBar();
    const int before = bar->value();
    // Faster the longer the pointer stays at the edge, up to a page a step.
    edgeStep_ = std::min(edgeStep_ + 1, std::max(bar->pageStep(), 1));
    bar->setValue(before + edgeDirection(pointer_) * edgeStep_);
    if (bar->value() == before)
        edgeScroll_.stop();
}

void TreeItemDrag::drop(QPoint point) {
    bool moved = false;
    {
        // The owner hears of the move once it is done, not of the selection on its way.
        const QSignalBlocker reshaping(view_.data());
        moved = tree_.MoveDraggedItem(view_->viewport(), point);
    }
    end(Phase::Idle);
    if (moved && itemMoved_)
        itemMoved_();
}

void TreeItemDrag::giveUp() {
    if (phase_ == Phase::Pressed || phase_ == Phase::Dragging)
        end(Phase::GivenUp);
}

void TreeItemDrag::end(Phase next) {
    tree_.EndItemDrag();
    edgeScroll_.stop();
    disconnect(scrolled_);
    if (line_ != nullptr)
        line_->hide();
    if (phase_ == Phase::Dragging)
        QGuiApplication::restoreOverrideCursor();
    phase_ = next;
}

} // namespace drelm::editor
