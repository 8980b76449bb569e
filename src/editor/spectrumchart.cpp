#include "spectrumchart.h"

#include "chartpicture.h"
#include "model/units.h"

#include <algorithm>
#include <cmath>
#include <QBarSeries>
#include <QBarSet>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QGraphicsSimpleTextItem>
#include <QLinearGradient>
#include <QPainter>
#include <QPrinter>
#include <QCategoryAxis>
#include <QValueAxis>

namespace drelm::editor {

namespace {

constexpr int Orders = model::HarmonicCount;
constexpr int ChartMargin = 4;
/// The distance between a value mark and its bar's top.
constexpr int MarkGap = 3;

QLinearGradient barGradient(const QColor& color) {
    // Top to bottom, in each bar's own box.
    QLinearGradient gradient(0, 0, 0, 1);
    gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
    gradient.setColorAt(0, color.lighter(160));
    gradient.setColorAt(1, color.darker(120));
    return gradient;
}

/// The mask of the value axis's labels for a step of 1, 2 or 5 times a power of ten: thousands separators and
/// the decimals of that power, so that each label names its grid line's value, however small the step.
QString ValueAxisLabelMask(double step) {
    // A chart of values that are not finite has a step that is not either; its axis has no labels to format.
    const double power = std::floor(std::log10(step) + 1e-9);
    const int decimals = std::isfinite(power) ? static_cast<int>(std::clamp(-power, 0.0, 60.0)) : 0;
    return decimals == 0 ? QStringLiteral("#,##0") : QStringLiteral("#,##0.") + QString(decimals, u'#');
}

} // namespace

QString ValueFormatForResolution(int resolution) {
    switch (resolution) {
    case 1:
        return QStringLiteral("#,##0.0");
    case 2:
        return QStringLiteral("#,##0.00");
    case 3:
        return QStringLiteral("#,##0.000");
    default:
        return QStringLiteral("#,##0");
    }
}

QString FormatWithMask(const QString& mask, double value, const model::TNumberSeparators& separators) {
    const qsizetype point = mask.indexOf(u'.');
    const QStringView places = point < 0 ? QStringView() : QStringView(mask).mid(point + 1);
    const int decimals = static_cast<int>(places.size());
    const int fixedDecimals = static_cast<int>(places.count(u'0'));
    QString text = model::DoubleToLocalThousands(separators, decimals, value);
    for (int optional = decimals - fixedDecimals; optional > 0 && text.endsWith(u'0'); --optional)
        text.chop(1);
    if (text.endsWith(separators.DecimalSep))
        text.chop(1);
    return text;
}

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
    chart->addSeries(series_);
    setBarColor(QColor(0x1f, 0x5f, 0xbf));

    // The bar at index h is order h; index 0 stays an empty bar so that the axis counts orders.
    auto* orderAxis = new QValueAxis(chart);
    orderAxis->setRange(-1, Orders + 1);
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
    updateAutomaticMaximum();

    connect(chart, &QChart::plotAreaChanged, this, [this] { placeMarks(); });
}

void SpectrumChart::setTitle(const QString& title) {
    chart()->setTitle(title);
}

QString SpectrumChart::title() const {
    return chart()->title();
}

void SpectrumChart::setSeriesName(const QString& name) {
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
    barColor_ = color;
    bars_->setColor(color);
    bars_->setBrush(barGradient(color));
    bars_->setBorderColor(color.darker(140));
}

void SpectrumChart::clearPoints() {
    values_.clear();
    drawBars();
    placeMarks();
    if (automaticMaximum_)
        updateAutomaticMaximum();
}

void SpectrumChart::setPoints(const model::THarmonicSpectrum& values) {
    values_.clear();
    values_.reserve(Orders + 1);
    values_ << 0.0;
    for (int h = 1; h <= Orders; ++h)
        values_ << values[h];
    if (automaticMaximum_)
        updateAutomaticMaximum();
    drawBars();
    placeMarks();
}

void SpectrumChart::drawBars() {
    QList<qreal> bars;
    bars.reserve(values_.size());
    for (const qreal value : values_)
        bars << std::min(value, valueAxis_->max());
    // Each recalculation shows its charts again; bars that stay as they are cost no new layout.
    if (bars == drawn_)
        return;
    if (bars.size() == bars_->count()) {
        // The same bars with new heights: changing them keeps the chart's bar items.
        for (qsizetype i = 0; i < bars.size(); ++i)
            if (bars[i] != drawn_[i])
                bars_->replace(static_cast<int>(i), bars[i]);
    } else {
        bars_->remove(0, bars_->count());
        bars_->append(bars);
    }
    drawn_ = bars;
}

int SpectrumChart::pointCount() const {
    return std::max<int>(0, static_cast<int>(values_.size()) - 1);
}

double SpectrumChart::pointValue(int h) const {
    return h >= 1 && h <= pointCount() ? values_[h] : 0.0;
}

void SpectrumChart::scaleValueAxis(const model::THarmonicSpectrum& values, bool includeFundamental) {
    double largest = 0;
    for (int h = includeFundamental ? 1 : 2; h <= Orders; ++h)
        largest = std::max<double>(largest, values[h]);
    automaticMaximum_ = largest <= 0;
    if (automaticMaximum_)
        updateAutomaticMaximum();
    else
        setValueAxisMaximum(largest);
    placeMarks();
}

double SpectrumChart::valueAxisMaximum() const {
    return valueAxis_->max();
}

void SpectrumChart::updateAutomaticMaximum() {
    double largest = 0;
    for (const qreal value : values_)
        largest = std::max(largest, value);
    // An empty or all-zero chart still gets an axis to draw.
    setValueAxisMaximum(largest > 0 ? largest : 1.0);
}

void SpectrumChart::setValueAxisMaximum(double maximum) {
    // Round steps (1, 2 or 5 times a power of ten) of about a fifth of the axis.
    const double rough = maximum / 5;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    const double step = rough / power < 1.5 ? power : rough / power < 3.5 ? 2 * power : rough / power < 7.5 ? 5 * power
                                                                                                          : 10 * power;
    if (maximum != valueAxis_->max() || step != valueStep_) {
        valueAxis_->setMax(maximum);
        labelValueAxis(step);
    }
    drawBars();
}

void SpectrumChart::labelValueAxis(double step) {
    valueStep_ = step;
    for (const QString& label : valueAxis_->categoriesLabels())
        valueAxis_->remove(label);
    // A label sits on the end of its category; the first category ends at 0.
    valueAxis_->setStartValue(-step);
    const double maximum = valueAxis_->max();
    const QString mask = ValueAxisLabelMask(step);
    for (int k = 0; k * step <= maximum * (1 + 1e-9); ++k)
        valueAxis_->append(FormatWithMask(mask, k * step, separators_), k * step);
}

void SpectrumChart::setMarksVisible(bool visible) {
    marksVisible_ = visible;
    placeMarks();
}

void SpectrumChart::setValueFormat(const QString& mask, const model::TNumberSeparators& separators) {
    valueFormat_ = mask;
    separators_ = separators;
    labelValueAxis(valueStep_);
    placeMarks();
}

QString SpectrumChart::markText(int h) const {
    return FormatWithMask(valueFormat_, pointValue(h), separators_);
}

void SpectrumChart::placeMarks() {
    const int wanted = marksVisible_ ? pointCount() : 0;
    while (static_cast<int>(marks_.size()) > wanted) {
        delete marks_.back();
        marks_.pop_back();
    }
    const QFont font(QStringLiteral("Liberation Sans"), 7);
    reserveRoomForMarks(font);
    while (static_cast<int>(marks_.size()) < wanted) {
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
        mark->setPos(top.x() - box.height() / 2, top.y() - MarkGap);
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
    const int room = longest > 0 ? static_cast<int>(std::ceil(longest)) + MarkGap : 0;
    const QMargins wanted(ChartMargin, ChartMargin + room, ChartMargin, ChartMargin);
    if (chart()->margins() == wanted)
        return;
    chart()->setMargins(wanted);
    // The new plot area at once, so that the marks are placed on it.
    chart()->layout()->activate();
}

template <typename Paint>
void SpectrumChart::renderAtPictureSize(Paint&& paint) {
    const QSizeF shown = chart()->size();
    chart()->resize(ChartPictureSize);
    chart()->layout()->activate();
    placeMarks();
    paint(QRectF(QPointF(0, 0), QSizeF(ChartPictureSize)));
    chart()->resize(shown);
    chart()->layout()->activate();
    placeMarks();
}

bool SpectrumChart::saveSvg(const QString& fileName) {
    ChartPictureContent content;
    content.title = title();
    content.valueAxisTitle = valueAxisTitle();
    content.barColor = barColor_;
    content.values.assign(values_.cbegin(), values_.cend());
    content.axisMaximum = valueAxis_->max();
    content.tickInterval = valueStep_;
    content.valueLabels = valueAxis_->categoriesLabels();
    for (int h = 1; marksVisible_ && h <= pointCount(); ++h)
        content.marks << markText(h);
    const QByteArray svg = ChartPictureSvg(content);
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly) && file.write(svg) == svg.size() && file.flush();
}

void SpectrumChart::print(QPrinter& printer) {
    printer.setPageOrientation(QPageLayout::Landscape);
    renderAtPictureSize([&](const QRectF& source) {
        QPainter painter;
        if (!painter.begin(&printer))
            return;
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
        chart()->scene()->render(&painter, QRectF(QPointF(0, 0), page.size()), source, Qt::KeepAspectRatio);
        painter.end();
    });
}

} // namespace drelm::editor
