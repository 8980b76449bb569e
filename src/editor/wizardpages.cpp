/*
 * Gives the wizard's tab control a tab bar whose visible tabs split the parent's width equally at
 * a fixed height, and whose captions are painted by the bar itself: wrapped, and bold on the
 * current tab. The style draws only the shape of each tab; the bar then draws the caption over it
 * and, while it has the focus, the focus frame of the current tab.
 */
#include "wizardpages.h"

#include <algorithm>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QTabBar>

namespace drelm::editor {
namespace {

constexpr int TabHeight = 36;
constexpr int TextMargin = 6;
constexpr int FocusInset = 4;

class WizardTabBar final : public QTabBar {
public:
    explicit WizardTabBar(QWidget* parent) : QTabBar(parent) {
        setExpanding(true);
        setUsesScrollButtons(false);
        setDrawBase(true);
    }

protected:
    // Every tab gets the same hint, whatever its index: six shown tabs in a 900-pixel parent make
    // each 150 wide. Hidden tabs are not counted, and std::max keeps an empty bar from dividing by
    // zero.
    QSize tabSizeHint(int) const override {
        int shown = 0;
        for (int i = 0; i < count(); ++i)
            shown += isTabVisible(i) ? 1 : 0;
        const int available = parentWidget() ? parentWidget()->width() : width();
        return {available / std::max(shown, 1), TabHeight};
    }

    // A minimum equal to the hint keeps tabs from being shrunk below their equal share.
    QSize minimumTabSizeHint(int index) const override { return tabSizeHint(index); }

    void paintEvent(QPaintEvent*) override {
        QStylePainter painter(this);
        for (int i = 0; i < count(); ++i) {
            if (!isTabVisible(i))
                continue;
            QStyleOptionTab option;
            initStyleOption(&option, i);
            const QString caption = option.text;
            // The caption is taken out before the style draws the shape, so that it is not drawn a
            // second time on one line.
            option.text.clear();
            painter.drawControl(QStyle::CE_TabBarTabShape, option);
            QFont font = painter.font();
            font.setBold(i == currentIndex());
            painter.setFont(font);
            // A disabled tab's caption takes the Mid colour.
            painter.setPen(palette().color(isTabEnabled(i) ? QPalette::WindowText : QPalette::Mid));
            painter.drawText(option.rect.adjusted(TextMargin, 0, -TextMargin, 0),
                             Qt::AlignCenter | Qt::TextWordWrap, caption);
            // The captions are drawn here rather than by the style, so the keyboard focus is drawn here too.
            if (hasFocus() && i == currentIndex()) {
                QStyleOptionFocusRect focus;
                focus.initFrom(this);
                focus.rect = option.rect.adjusted(FocusInset, FocusInset, -FocusInset, -FocusInset);
                painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
            }
        }
    }
};

} // namespace

WizardPages::WizardPages(QWidget* parent) : QTabWidget(parent) {
    setTabBar(new WizardTabBar(this));
}

} // namespace drelm::editor
