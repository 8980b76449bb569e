#pragma once

#include "engine/enginecontext.h"
#include "findcontrol.h"

#include <array>
#include <functional>
#include <memory>
#include <QObject>
#include <QString>

class QLabel;
class QWidget;

namespace drelm::editor {

class PrinterSetup;
class SpectrumChart;

/// The eight spectrum charts of the editor window: four of the system last calculated on the overview's
/// Harmonic Data tab and four of the project total on the graph panel, with their titles, fundamental
/// labels, value combos, the graph panel's buttons and the chart pictures of the report.
class SpectrumCharts : public QObject {
    Q_OBJECT

public:
    /// The charts, system ones first, in the order of the report's picture files 003..006 and then 001, 002
    /// for the PCC2 totals.
    enum Chart {
        SystemCurrentPcc1,
        SystemVoltagePcc1,
        SystemCurrentPcc2,
        SystemVoltagePcc2,
        ProjectCurrentPcc1,
        ProjectVoltagePcc1,
        ProjectCurrentPcc2,
        ProjectVoltagePcc2,
        ChartCount
    };

    /// `showSystemPage` opens the system page when the user, asked in a project without systems, wants to
    /// add one.
    SpectrumCharts(QWidget& window, engine::EngineContext& ctx, std::function<void()> showSystemPage);
    ~SpectrumCharts() override;

    /// The printer dialog of Print Page; the platform's dialog unless replaced.
    void setPrinterSetup(PrinterSetup& printerSetup) noexcept { printerSetup_ = &printerSetup; }

    /// Refills the four charts of the system last calculated.
    void ShowSystemGraphs();
    /// Refills the four charts of the project total.
    void ShowProjectGraphs();
    /// The value combo's choice and the resolution options on one chart's marks.
    void ValuesChange(Chart chart);
    /// Every value combo again, after the options changed.
    void ApplyAllValueCombos();

    /// The graph panel: opened from step 5, closed by its Go Back, and its Print Page.
    void OpenGraphPanel();
    void CloseGraphPanel();
    void PrintPage();

    SpectrumChart* chart(Chart chart) const;
    /// Saves one chart as an SVG picture; false when it could not be written.
    bool SaveChartSvg(Chart chart, const QString& fileName) const;

private:
    void showGraphs(Chart first);
    QString fundamentalText(Chart chart) const;

    QWidget& window_;
    mutable ControlCache controls_;
    engine::EngineContext& ctx_;
    std::function<void()> showSystemPage_;
    std::unique_ptr<PrinterSetup> platformPrinterSetup_;
    PrinterSetup* printerSetup_;
    std::array<SpectrumChart*, ChartCount> charts_{};
    /// The unit labels beside the step-5 fundamental currents of PCC1 and PCC2, when the window has them.
    std::array<QLabel*, 2> step5AmpsUnits_{};
};

} // namespace drelm::editor
