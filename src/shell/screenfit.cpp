#include "screenfit.h"

#include <algorithm>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace drelm::shell {
namespace {

bool isFramedOrSplashWindow(const QWidget& widget) {
    if (!widget.isWindow())
        return false;
    switch (widget.windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Drawer:
    case Qt::Tool:
    case Qt::SplashScreen:
        return true;
    default:
        return false;
    }
}

/// The frame's room around the window: the real frame once the window manager has drawn one, but never less
/// than a usual title bar and borders.
QMargins frameRoom(const QWidget& window) {
    if (window.windowType() == Qt::SplashScreen || window.windowFlags().testFlag(Qt::FramelessWindowHint))
        return {};
    const QWindow* handle = window.windowHandle();
    const QMargins real = handle != nullptr ? handle->frameMargins() : QMargins();
    return {std::max(real.left(), LeastWindowFrame.left()), std::max(real.top(), LeastWindowFrame.top()),
            std::max(real.right(), LeastWindowFrame.right()),
            std::max(real.bottom(), LeastWindowFrame.bottom())};
}

/// The top left corner that brings the rectangle into the area, its top left side first.
QPoint placedInside(const QRect& outer, const QRect& area) {
    QPoint topLeft = outer.topLeft();
    topLeft.setX(std::max(area.left(), std::min(topLeft.x(), area.right() - outer.width() + 1)));
    topLeft.setY(std::max(area.top(), std::min(topLeft.y(), area.bottom() - outer.height() + 1)));
    return topLeft;
}

const QString FilterName = QStringLiteral("drelmWindowsOnScreen");

class WindowsOnScreen final : public QObject {
public:
    explicit WindowsOnScreen(QObject* parent) : QObject(parent) { setObjectName(FilterName); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType())
            FitWindowIntoScreen(*static_cast<QWidget*>(watched));
        return false;
    }
};

} // namespace

void FitWindowIntoScreen(QWidget& window) {
    const QScreen* screen = window.screen();
    if (!isFramedOrSplashWindow(window) || screen == nullptr)
        return;
    const QRect area = screen->availableGeometry();
    const QMargins frame = frameRoom(window);
    const QSize room = area.size().shrunkBy(frame);
    if (window.width() > room.width() || window.height() > room.height())
        window.resize(window.size().boundedTo(room).expandedTo(window.minimumSize()));
    // A dialog the program did not place is placed by Qt as it shows, over its parent and inside the screen;
    // a position set here would keep it from doing so.
    if (qobject_cast<const QDialog*>(&window) != nullptr && !window.testAttribute(Qt::WA_Moved))
        return;
    // The frame's top left corner is the window's position.
    const QRect outer(window.pos(), window.size().grownBy(frame));
    if (const QPoint inside = placedInside(outer, area); inside != outer.topLeft())
        window.move(inside);
}

void KeepWindowsOnScreen(QApplication& application) {
    if (application.findChild<QObject*>(FilterName, Qt::FindDirectChildrenOnly) == nullptr)
        application.installEventFilter(new WindowsOnScreen(&application));
}

} // namespace drelm::shell
