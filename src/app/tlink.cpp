/*
 * A label drawn as an underlined blue link. Releasing the left button inside it either asks for
 * its target, turned into a URL, to be opened, or emits clicked when it has no target. Entering it
 * swaps in the hover colour and a pointing cursor, and leaving restores the ones saved on entry.
 */
#include "tlink.h"

#include <QMouseEvent>
#include <QUrl>

namespace drelm::app {

TLink::TLink(QWidget* parent) : QLabel(parent) {
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
    setFontColor(Qt::blue);
    // Keeps the current height and sets the width to 50.
    resize(50, height());
}

QColor TLink::fontColor() const {
    return palette().color(QPalette::WindowText);
}

void TLink::setFontColor(const QColor& color) {
    QPalette colored = palette();
    colored.setColor(QPalette::WindowText, color);
    setPalette(colored);
}

void TLink::Click() {
    if (url_.isEmpty()) {
        emit clicked();
        return;
    }
    emit openRequested(LinkTarget(url_));
}

void TLink::mouseReleaseEvent(QMouseEvent* event) {
    // A release outside the label, after dragging away, opens nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Click();
    QLabel::mouseReleaseEvent(event);
}

void TLink::enterEvent(QEnterEvent* event) {
    hovering_ = true;
    // Saved so that leaving restores them. hovering_ makes a leave without an enter change
    // nothing.
    savedColor_ = fontColor();
    savedCursor_ = cursor();
    setFontColor(hoverColor_);
    setCursor(Qt::PointingHandCursor);
    QLabel::enterEvent(event);
}

void TLink::leaveEvent(QEvent* event) {
    if (hovering_) {
        hovering_ = false;
        setFontColor(savedColor_);
        setCursor(savedCursor_);
    }
    QLabel::leaveEvent(event);
}

QUrl LinkTarget(const QString& target) {
    const QUrl url(target);
    // A one-letter scheme, such as the C of "C:/x", counts as a drive letter, so that target
    // becomes a local file. "mailto:a@b" keeps its scheme, and "/home/x.pdf" has none and becomes
    // a file URL.
    if (!url.scheme().isEmpty() && url.scheme().size() > 1)
        return url;
    return QUrl::fromLocalFile(target);
}

} // namespace drelm::app
