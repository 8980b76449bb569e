/*
 * A frameless, always-on-top splash window of fixed size, centred on the primary screen's
 * available area, that hides itself when its picture is clicked.
 */
#include "loading.h"

#include "ui_loading.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

namespace drelm::app {

TLOADING::TLOADING(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      ui_(std::make_unique<Ui::LOADING>()) {
    ui_->setupUi(this);
    setFixedSize(513, 340);
    ui_->Image1->setPixmap(QPixmap(QStringLiteral(":/shell/splash.svg")));
    ui_->Image1->installEventFilter(this);
    // With no primary screen, the window keeps its default position.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

TLOADING::~TLOADING() = default;

bool TLOADING::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui_->Image1 && event->type() == QEvent::MouseButtonRelease) {
        hide();
        // The release is consumed, so the picture gets no other handling of it.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace drelm::app
