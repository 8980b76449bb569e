/*
 * Draws one harmonic spectrum as a Qt Charts bar chart, with a numeric order axis, a category
 * value axis labelled by the reports module, and rotated value marks above the bars. Points arrive
 * through setPoints or clearPoints. The value axis top is either computed from the points while
 * automaticMaximum_ holds, or set by scaleValueAxis. Every change to the points, the maximum or
 * the format ends in drawBars, which clips the bars to the axis top and touches only changed bars,
 * and in placeMarks, which keeps one text item per order and widens the top margin for the longest
 * mark. Printing lays the chart out at the report picture size, paints it, then restores the shown
 * size.
 */
#include "spectrumchart.h"

#include "reports/chartpicture.h"

#include <algorithm>
#include <cmath>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QGraphicsSimpleTextItem>
#include <QLinearGradient>
#include <QPainter>
#include <QPrinter>
#include <QValueAxis>

namespace drelm::editor {

namespace {

// The bar set holds Orders + 1 entries, with index 0 as the empty bar.
constexpr int Orders = model::HarmonicCount;
constexpr int ChartMargin = 4;
/// The distance between a value mark and its bar's top.
constexpr int MarkGap = 3;

// In ObjectBoundingMode the coordinates 0 to 1 span each bar's own rectangle, so short and tall
// bars both get the full light-to-dark gradient.
QLinearGradient barGradient(const QColor& color) {
    // Top to bottom, in each bar's own box.
    QLinearGradient gradient(0, 0, 0, 1);
    gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
    gradient.setColorAt(0, color.lighter(160));
    gradient.setColorAt(1, color.darker(120));
    return gradient;
}

} // namespace

SpectrumChart::SpectrumChart(QWidget* parent) : QChartView(parent) {
    setRenderHint(QPainter::Antialiasing);
    setMinimumSize(200, 150);
    QChart* chart = new QChart();
    chart->legend()->hide();
    chart->setMargins(QMargins(ChartMargin, ChartMargin, ChartMargin, ChartMargin));
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    chart->setBackgroundRoundness(0);
    QFont titleFont(QStringLiteral("Liberation Sans"), 10, QFont::Bold);
    chart->setTitleFont(titleFont);

    series_ = new QBarSeries(chart);
    bars_ = new QBarSet(QString(), series_);
    series_->append(bars_);
    series_->setBarWidth(0.6);
    // The series is added to the chart before any axis is attached, as Qt requires both series and
    // axis to be in the chart first.
    chart->addSeries(series_);
    setBarColor(reports::SpectrumBarColour({}));

    // The bar at index h is order h; index 0 stays an empty bar so that the axis counts orders.
    auto* orderAxis = new QValueAxis(chart);
    // Leaves an empty slot below order 1 and above the last order, so the outermost bars are not
    // cut at the plot edges.
    orderAxis->setRange(-1, Orders + 1);
    // Major ticks fall at 0, 5, 10 and so on from the anchor; four minor ticks between them give
    // one tick per order.
    orderAxis->setTickType(QValueAxis::TicksDynamic);
    orderAxis->setTickAnchor(0);
    orderAxis->setTickInterval(5);
    orderAxis->setMinorTickCount(4);
    orderAxis->setLabelFormat(QStringLiteral("%d"));
    orderAxis->setTitleText(QStringLiteral("Harmonic Number"));
    QFont axisFont(QStringLiteral("Liberation Sans"), 7);
    orderAxis->setLabelsFont(axisFont);
    orderAxis->setGridLineVisible(false);
    orderAxis->setMinorGridLineVisible(false);
    QFont axisTitleFont(QStringLiteral("Liberation Sans"), 8);
    orderAxis->setTitleFont(axisTitleFont);
    chart->addAxis(orderAxis, Qt::AlignBottom);
    series_->attachAxis(orderAxis);

    // The value labels are the program's own number format ("15,000", not "1.5e+04"), one at each step.
    valueAxis_ = new QCategoryAxis(chart);
    valueAxis_->setMin(0);
    valueAxis_->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    valueAxis_->setLabelsFont(axisFont);
    valueAxis_->setTitleFont(axisTitleFont);
    chart->addAxis(valueAxis_, Qt::AlignLeft);
    series_->attachAxis(valueAxis_);
    setChart(chart);
    // With no points this sizes the axis from an empty spectrum and leaves the bar set empty.
    updateAutomaticMaximum();

    // Marks are placed in scene coordinates mapped from the plot, so any resize or margin change
    // has to move them.
    connect(chart, &QChart::plotAreaChanged, this, [this] { placeMarks(); });
}

void SpectrumChart::setTitle(const QString& title) {
    chart()->setTitle(title);
}

QString SpectrumChart::title() const {
    return chart()->title();
}

void SpectrumChart::setSeriesName(const QString& name) {
    // Stored as the series' object name, not the series' own name, so nothing of it is drawn.
    series_->setObjectName(name);
}

QString SpectrumChart::seriesName() const {
    return series_->objectName();
}

void SpectrumChart::setValueAxisTitle(const QString& title) {
    valueAxis_->setTitleText(title);
}

QString SpectrumChart::valueAxisTitle() const {
    return valueAxis_->titleText();
}

void SpectrumChart::setBarColor(const QColor& color) {
    bars_->setColor(color);
    bars_->setBrush(barGradient(color));
    // The border is darker than either end of the gradient, which keeps adjacent bars apart.
    bars_->setBorderColor(color.darker(140));
}

// The bars are emptied before the axis is rescaled. With no points the bar list is empty whatever
// the maximum, so the order does not matter here.
void SpectrumChart::clearPoints() {
    points_.reset();
    drawBars();
    placeMarks();
    if (automaticMaximum_)
        updateAutomaticMaximum();
}

void SpectrumChart::setPoints(const model::THarmonicSpectrum& values) {
    points_ = values;
    // The axis is rescaled first, so drawBars clips at the new top. setValueAxisMaximum already
    // draws once, so the second drawBars finds the same bars and returns early.
    if (automaticMaximum_)
        updateAutomaticMaximum();
    drawBars();
    placeMarks();
}

// Heights are clipped to the axis top: with a maximum of 100, a value of 120 becomes a bar of 100.
// Without points the list stays empty, which removes every bar.
void SpectrumChart::drawBars() {
    QList<qreal> bars;
    if (points_) {
        bars.reserve(Orders + 1);
        bars << 0.0;
        for (int h = 1; h <= Orders; ++h)
            bars << std::min<qreal>((*points_)[h], valueAxis_->max());
    }
    // Each recalculation shows its charts again; bars that stay as they are cost no new layout.
    if (bars == drawn_)
        return;
    // Going from no points to 51 bars, or back, changes the size and takes the other branch.
    if (bars.size() == bars_->count()) {
        // The same bars with new heights: changing them keeps the chart's bar items.
        for (qsizetype i = 0; i < bars.size(); ++i)
            if (bars[i] != drawn_[i])
                bars_->replace(static_cast<int>(i), bars[i]);
    } else {
        // Removes all bars and appends the new list, which rebuilds the bar items.
        bars_->remove(0, bars_->count());
        bars_->append(bars);
    }
    drawn_ = bars;
}

int SpectrumChart::pointCount() const {
    return points_ ? Orders : 0;
}

// Any h outside 1 to Orders, or any h while no points are held, gives 0.
double SpectrumChart::pointValue(int h) const {
    return h >= 1 && h <= pointCount() ? (*points_)[h] : 0.0;
}

void SpectrumChart::scaleValueAxis(const model::THarmonicSpectrum& values, bool includeFundamental) {
    // A spectrum whose largest scaled value is 0 or less switches automatic scaling back on, so
    // later setPoints calls size the axis from their own points. Otherwise the maximum stays fixed
    // until this is called again.
    automaticMaximum_ = reports::LargestScaledValue(values, includeFundamental) <= 0;
    setValueAxisMaximum(reports::ValueAxisMaximum(values, includeFundamental));
    placeMarks();
}

double SpectrumChart::valueAxisMaximum() const {
    return valueAxis_->max();
}

void SpectrumChart::updateAutomaticMaximum() {
    setValueAxisMaximum(reports::ValueAxisMaximum(points_.value_or(model::THarmonicSpectrum{}), true));
}

void SpectrumChart::setValueAxisMaximum(double maximum) {
    const double step = reports::ValueAxisStep(maximum);
    // Labels are rebuilt only when the top or the step changes. drawBars still runs every time,
    // because bars must be clipped again at a new top.
    if (maximum != valueAxis_->max() || step != valueStep_) {
        valueAxis_->setMax(maximum);
        labelValueAxis(step);
    }
    drawBars();
}

// Category k ends at k × step, where its label sits: a step of 2.5 puts the third label (k = 2) at
// 5.
void SpectrumChart::labelValueAxis(double step) {
    valueStep_ = step;
    // categoriesLabels returns a list by value, so removing categories inside the loop does not
    // disturb the iteration.
    for (const QString& label : valueAxis_->categoriesLabels())
        valueAxis_->remove(label);
    // A label sits on the end of its category; the first category ends at 0.
    valueAxis_->setStartValue(-step);
    const QStringList labels = reports::ValueAxisLabels(valueAxis_->max(), step, separators_);
    for (qsizetype k = 0; k < labels.size(); ++k)
        valueAxis_->append(labels[k], static_cast<double>(k) * step);
}

void SpectrumChart::setMarksVisible(bool visible) {
    marksVisible_ = visible;
    placeMarks();
}

void SpectrumChart::setValueFormat(const QString& mask, const model::TNumberSeparators& separators) {
    valueFormat_ = mask;
    separators_ = separators;
    // Relabels with the stored step, because the axis labels also use the separators.
    labelValueAxis(valueStep_);
    placeMarks();
}

QString SpectrumChart::markText(int h) const {
    return reports::FormatWithMask(valueFormat_, pointValue(h), separators_);
}

// Removes surplus marks, reserves room for the longest one, creates any missing marks, then
// positions them all. The room is reserved before plotArea is read, so the positions use the
// widened margin.
void SpectrumChart::placeMarks() {
    const int wanted = marksVisible_ ? pointCount() : 0;
    while (static_cast<int>(marks_.size()) > wanted) {
        delete marks_.back();
        marks_.pop_back();
    }
    const QFont font(QStringLiteral("Liberation Sans"), 7);
    reserveRoomForMarks(font);
    while (static_cast<int>(marks_.size()) < wanted) {
        // Each mark is a child of the chart, turned to read upwards, and drawn above the bars.
        auto* mark = new QGraphicsSimpleTextItem(chart());
        mark->setFont(font);
        mark->setRotation(-90);
        mark->setZValue(10);
        marks_.push_back(mark);
    }
    const QRectF plot = chart()->plotArea();
    for (int i = 0; i < wanted; ++i) {
        QGraphicsSimpleTextItem* mark = marks_[static_cast<std::size_t>(i)];
        const int h = i + 1;
        const double value = pointValue(h);
        mark->setText(markText(h));
        // Text rotated upwards: its width runs up from the bar's top, its height across the bar. A bar cut off
        // at the top of the axis shows no mark.
        const QPointF top = chart()->mapToPosition(QPointF(h, value), series_);
        const QRectF box = mark->boundingRect();
        // After the −90° turn the text's height runs along x, so subtracting half of it centres
        // the text on the bar. The text starts MarkGap pixels above the bar's top.
        mark->setPos(top.x() - box.height() / 2, top.y() - MarkGap);
        // Zero values get no mark. A clipped bar maps above the plot top, beyond the half-pixel
        // tolerance, so its mark is hidden.
        mark->setVisible(value != 0 && top.y() >= plot.top() - 0.5);
    }
}

void SpectrumChart::reserveRoomForMarks(const QFont& font) {
    // The tallest bars reach the top of the value axis, so the marks above them need room of their own above
    // the plot: the longest mark, whatever its bar.
    double longest = 0;
    const QFontMetricsF metrics(font);
    for (int h = 1; marksVisible_ && h <= pointCount(); ++h)
        if (pointValue(h) != 0)
            longest = std::max(longest, metrics.horizontalAdvance(markText(h)));
    // The longest mark's advance is rounded up and the gap added: a longest advance of 23.2 px
    // gives a room of 27, so the top margin becomes 31. With no visible marks the margin returns
    // to 4.
    const int room = longest > 0 ? static_cast<int>(std::ceil(longest)) + MarkGap : 0;
    const QMargins wanted(ChartMargin, ChartMargin + room, ChartMargin, ChartMargin);
    // Skips the relayout when the margins already match, since the layout would otherwise run on
    // every placement.
    if (chart()->margins() == wanted)
        return;
    chart()->setMargins(wanted);
    // The new plot area at once, so that the marks are placed on it.
    chart()->layout()->activate();
}

template <typename Paint>
void SpectrumChart::renderAtPictureSize(Paint&& paint) {
    const QSizeF shown = chart()->size();
    chart()->resize(reports::ChartPictureSize);
    chart()->layout()->activate();
    placeMarks();
    paint(QRectF(QPointF(0, 0), QSizeF(reports::ChartPictureSize)));
    chart()->resize(shown);
    chart()->layout()->activate();
    placeMarks();
}

void SpectrumChart::print(QPrinter& printer) {
    printer.setPageOrientation(QPageLayout::Landscape);
    // If the painter cannot begin, nothing is painted, but renderAtPictureSize still restores the
    // shown size.
    renderAtPictureSize([&](const QRectF& source) {
        QPainter painter;
        if (!painter.begin(&printer))
            return;
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
        // Renders the picture-size rectangle onto the printable page, keeping its proportions.
        chart()->scene()->render(&painter, QRectF(QPointF(0, 0), page.size()), source, Qt::KeepAspectRatio);
        painter.end();
    });
}

} // namespace drelm::editor
