#pragma once

#include "model/programstate.h"
#include "model/records.h"

#include <optional>
#include <QChartView>
#include <QString>
#include <vector>

class QBarSeries;
class QBarSet;
class QGraphicsSimpleTextItem;
class QPrinter;
class QCategoryAxis;

namespace drelm::editor {

/// A bar chart of one harmonic spectrum, orders 1 to 50: one bar series with gradient-filled bars, a fixed
/// order axis, a value axis whose maximum follows the largest harmonic, and optional value marks above the
/// bars in the chosen number format. The axis and the marks are those of the report's chart pictures
/// (reports/chartpicture.h), so that the chart on screen and the one printed cannot disagree.
class SpectrumChart : public QChartView {
    Q_OBJECT

public:
    explicit SpectrumChart(QWidget* parent = nullptr);

    void setTitle(const QString& title);
    QString title() const;
    /// The name of the bar series (its object name), by which the rest of the program refers to it.
    void setSeriesName(const QString& name);
    QString seriesName() const;
    void setValueAxisTitle(const QString& title);
    QString valueAxisTitle() const;
    void setBarColor(const QColor& color);

    void clearPoints();
    /// Adds the 50 orders as the series' points.
    void setPoints(const model::THarmonicSpectrum& values);
    int pointCount() const;
    /// The value of order h (1..50); 0 when the chart holds no such point.
    double pointValue(int h) const;

    /// The value axis reaches the largest value from order 1 (with the fundamental) or 2 (without) on; when
    /// that is not above 0 the axis scales itself to the points.
    void scaleValueAxis(const model::THarmonicSpectrum& values, bool includeFundamental);
    double valueAxisMaximum() const;
    bool valueAxisAutomatic() const noexcept { return automaticMaximum_; }

    void setMarksVisible(bool visible);
    bool marksVisible() const noexcept { return marksVisible_; }
    /// The number format of the marks (a mask for FormatWithMask), with the given separators.
    void setValueFormat(const QString& mask, const model::TNumberSeparators& separators);
    QString valueFormat() const noexcept { return valueFormat_; }
    /// The text of order h's mark in the current format, whether or not marks are shown.
    QString markText(int h) const;

    /// Prints the chart on one landscape page of the printer.
    void print(QPrinter& printer);

private:
    void updateAutomaticMaximum();
    void setValueAxisMaximum(double maximum);
    /// The bars from the values, each cut at the top of the value axis.
    void drawBars();
    /// The value labels, one at each multiple of the step up to the axis top.
    void labelValueAxis(double step);
    void placeMarks();
    /// Widens the chart's top margin so that the marks of the tallest bars stay inside the chart.
    void reserveRoomForMarks(const QFont& font);
    /// Lays the chart out at the size of a saved or printed picture while it paints.
    template <typename Paint>
    void renderAtPictureSize(Paint&& paint);

    QBarSeries* series_ = nullptr;
    QBarSet* bars_ = nullptr;
    /// The orders' values; none after clearPoints. The bars themselves stop at the top of the value axis: a
    /// picture of the chart keeps no clipping (SVG), so a taller bar would run across the page.
    std::optional<model::THarmonicSpectrum> points_;
    QCategoryAxis* valueAxis_ = nullptr;
    double valueStep_ = 1;
    /// The bar heights the bar set holds.
    QList<qreal> drawn_;
    std::vector<QGraphicsSimpleTextItem*> marks_;
    bool automaticMaximum_ = true;
    bool marksVisible_ = false;
    QString valueFormat_ = QStringLiteral("#,##0");
    model::TNumberSeparators separators_;
};

} // namespace drelm::editor
