#pragma once

#include <QColor>
#include <QCursor>
#include <QLabel>
#include <QString>
#include <QUrl>

namespace drelm::app {

/// A label that asks for its target (a web address, a mailto link or a file) to be opened with the desktop's
/// program for it, and takes the hover colour while the mouse is over it. With no target it is a plain label
/// that reports clicks.
class TLink final : public QLabel {
    Q_OBJECT
    Q_PROPERTY(QString URL READ URL WRITE setURL)
    Q_PROPERTY(QColor HoverColor READ HoverColor WRITE setHoverColor)

public:
    explicit TLink(QWidget* parent = nullptr);

    QString URL() const { return url_; }
    void setURL(const QString& url) { url_ = url; }
    QColor HoverColor() const { return hoverColor_; }
    void setHoverColor(const QColor& color) { hoverColor_ = color; }
    /// The font colour the label shows now.
    QColor fontColor() const;
    void setFontColor(const QColor& color);

    /// Asks for the target to be opened, or, without one, emits clicked(); the target is asked for alone.
    void Click();

signals:
    void clicked();
    /// The window that holds the link opens the target and reports when the desktop cannot.
    void openRequested(const QUrl& target);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString url_;
    QColor hoverColor_ = Qt::red;
    bool hovering_ = false;
    QColor savedColor_;
    QCursor savedCursor_;
};

/// The target of a link as a URL: web and mail addresses as written, anything else as a local file.
QUrl LinkTarget(const QString& target);

} // namespace drelm::app
