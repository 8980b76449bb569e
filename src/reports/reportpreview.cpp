/*
 * A modal preview of a prepared report that shows one page at a time. PreviewPageView sizes itself
 * to the page at the chosen zoom and paints it through RenderPage. ReportPreview owns the report,
 * the page index and the zoom. Its navigation buttons, page box, zoom controls and keys all lead
 * to showPage or setZoom. showPage clamps the index, redraws the view, scrolls to the top and
 * calls updateControls to bring the buttons and boxes in line. Print and Export appear only when a
 * commands object is given, and they hand it the held report.
 */
#include "reportpreview.h"

#include "reportrenderer.h"
#include "ui_reportpreview.h"

#include <algorithm>
#include <array>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

namespace drelm::reports {
namespace {

/// Screen pixels per millimetre at 100 %.
constexpr double ScreenPixelsPerMm = 96 / 25.4;
/// Grey border around the page.
constexpr int PageGap = 16;
// Must stay ascending, because zoomBy searches it with upper_bound and lower_bound; setZoom's
// limits are wider than the list.
constexpr std::array<double, 9> ZoomSteps = {0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0, 4.0};
constexpr double MinimumZoom = 0.1;
constexpr double MaximumZoom = 8.0;

} // namespace

/// One page drawn on white paper with a shadow, on the grey background of the scroll area.
class PreviewPageView final : public QWidget {
public:
    explicit PreviewPageView(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("pageView"));
        // paintEvent fills its whole rectangle before anything else, so the background need not be
        // erased first.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    void showPage(const PreparedPage* page, double zoom) {
        page_ = page;
        zoom_ = zoom;
        const QSizeF size = page ? page->sizeMm * (zoom * ScreenPixelsPerMm) : QSizeF();
        // For a 210 mm wide page at 100 %: 210 × 96 / 25.4 ≈ 793.7, rounded up to 794, plus 32 for
        // the two gaps gives 826 pixels. Without a page only the 32 by 32 border remains.
        resize(qCeil(size.width()) + 2 * PageGap, qCeil(size.height()) + 2 * PageGap);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0x80, 0x88, 0x90));
        if (!page_)
            return;
        const double pixelsPerMm = zoom_ * ScreenPixelsPerMm;
        const QRectF paper(PageGap, PageGap, page_->sizeMm.width() * pixelsPerMm,
                           page_->sizeMm.height() * pixelsPerMm);
        // The shadow is drawn first and offset by 3 pixels, so the paper covers it except along
        // the right and bottom edges.
        painter.fillRect(paper.translated(3, 3), QColor(0x50, 0x50, 0x50));
        painter.fillRect(paper, Qt::white);
        // RenderPage draws in page-relative coordinates; the margins are already inside the
        // prepared rectangles.
        painter.translate(paper.topLeft());
        RenderPage(painter, *page_, pixelsPerMm);
    }

private:
    const PreparedPage* page_ = nullptr;
    double zoom_ = 1.0;
};

ReportPreview::ReportPreview(PreparedReport report, ReportPreviewCommands* commands, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::ReportPreview>()), report_(std::move(report)),
      commands_(commands) {
    ui_->setupUi(this);
    view_ = new PreviewPageView(ui_->pageArea);
    ui_->pageArea->setWidget(view_);
    for (double step : ZoomSteps)
        ui_->cmbZoom->addItem(QStringLiteral("%1%").arg(qRound(step * 100)), step);
    ui_->btnPrint->setVisible(commands_ != nullptr);
    ui_->btnExport->setVisible(commands_ != nullptr);
    // Kept at least 1 so that an empty report still gives the spin box a valid range.
    ui_->spnPage->setMaximum(std::max<int>(1, static_cast<int>(report_.pages.size())));
    ui_->lblPageCount->setText(tr("of %1").arg(report_.pages.size()));

    connect(ui_->btnFirst, &QToolButton::clicked, this, [this] { showPage(0); });
    connect(ui_->btnPrevious, &QToolButton::clicked, this, [this] { showPage(page_ - 1); });
    connect(ui_->btnNext, &QToolButton::clicked, this, [this] { showPage(page_ + 1); });
    connect(ui_->btnLast, &QToolButton::clicked, this,
            [this] { showPage(static_cast<int>(report_.pages.size()) - 1); });
    // updateControls sets this box with its signals blocked, so showing a page does not re-enter
    // showPage.
    connect(ui_->spnPage, &QSpinBox::valueChanged, this, [this](int value) { showPage(value - 1); });
    connect(ui_->btnZoomIn, &QToolButton::clicked, this, [this] { zoomBy(1); });
    connect(ui_->btnZoomOut, &QToolButton::clicked, this, [this] { zoomBy(-1); });
    connect(ui_->cmbZoom, &QComboBox::activated, this, &ReportPreview::zoomChosen);
    connect(ui_->btnPrint, &QPushButton::clicked, this, [this] { commands_->printReport(report_); });
    connect(ui_->btnExport, &QPushButton::clicked, this, [this] { commands_->exportReport(report_); });
    connect(ui_->btnClose, &QPushButton::clicked, this, &QDialog::accept);
    // setZoom already redraws through showPage; the following call makes the preview start on the
    // first page.
    setZoom(1.0);
    showPage(0);
}

ReportPreview::~ReportPreview() = default;

void ReportPreview::showPage(int page) {
    const int count = static_cast<int>(report_.pages.size());
    // The upper bound is kept at 0 or more, because std::clamp needs a lower bound no greater than
    // the upper one when the report has no pages.
    page_ = std::clamp(page, 0, std::max(0, count - 1));
    view_->showPage(count > 0 ? &report_.pages[static_cast<std::size_t>(page_)] : nullptr, zoom_);
    ui_->pageArea->verticalScrollBar()->setValue(0);
    updateControls();
}

void ReportPreview::setZoom(double zoom) {
    zoom_ = std::clamp(zoom, MinimumZoom, MaximumZoom);
    showPage(page_);
}

void ReportPreview::zoomBy(int steps) {
    // The next listed step above or below the present zoom.
    if (steps > 0) {
        // The epsilon skips the present step. At 1.0, zooming in gives 1.25. Zooming out finds 1.0
        // and steps back to 0.75. Above 4.0, zooming out gives 4.0.
        const auto next = std::upper_bound(ZoomSteps.begin(), ZoomSteps.end(), zoom_ + 1e-9);
        setZoom(next == ZoomSteps.end() ? ZoomSteps.back() : *next);
    } else {
        const auto next = std::lower_bound(ZoomSteps.begin(), ZoomSteps.end(), zoom_ - 1e-9);
        setZoom(next == ZoomSteps.begin() ? ZoomSteps.front() : *(next - 1));
    }
}

void ReportPreview::zoomChosen(int index) { setZoom(ui_->cmbZoom->itemData(index).toDouble()); }

void ReportPreview::updateControls() {
    const int count = static_cast<int>(report_.pages.size());
    const QSignalBlocker blocker(ui_->spnPage);
    ui_->spnPage->setValue(page_ + 1);
    ui_->btnFirst->setEnabled(page_ > 0);
    ui_->btnPrevious->setEnabled(page_ > 0);
    ui_->btnNext->setEnabled(page_ + 1 < count);
    ui_->btnLast->setEnabled(page_ + 1 < count);
    ui_->btnPrint->setEnabled(count > 0);
    ui_->btnExport->setEnabled(count > 0);
    // findData compares the double exactly, so a zoom off the list shows no item and its
    // percentage is shown as placeholder text instead.
    const int zoomIndex = ui_->cmbZoom->findData(zoom_);
    if (zoomIndex >= 0) {
        ui_->cmbZoom->setCurrentIndex(zoomIndex);
    } else {
        ui_->cmbZoom->setCurrentIndex(-1);
        ui_->cmbZoom->setPlaceholderText(QStringLiteral("%1%").arg(qRound(zoom_ * 100)));
    }
    // The buttons stop at the list's ends even though setZoom accepts 0.1 to 8.
    ui_->btnZoomIn->setEnabled(zoom_ < ZoomSteps.back());
    ui_->btnZoomOut->setEnabled(zoom_ > ZoomSteps.front());
}

void ReportPreview::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_PageDown: showPage(page_ + 1); break;
    case Qt::Key_PageUp: showPage(page_ - 1); break;
    case Qt::Key_Home: showPage(0); break;
    // On an empty report this asks for page -1, which showPage clamps to 0.
    case Qt::Key_End: showPage(static_cast<int>(report_.pages.size()) - 1); break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The page box has gone to the page typed; the default button (Print...) is for Enter elsewhere, so
        // that a second Enter does not print the whole report.
        if (ui_->spnPage->hasFocus())
            break;
        QDialog::keyPressEvent(event);
        return;
    default: QDialog::keyPressEvent(event); return;
    }
}

} // namespace drelm::reports
