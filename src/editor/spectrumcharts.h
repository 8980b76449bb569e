#pragma once

#include "engine/projectresults.h"

#include <array>
#include <functional>
#include <memory>
#include <QObject>
#include <QString>

class QComboBox;
class QLabel;

namespace drelm::editor {

class PrinterSetup;
class SpectrumChart;
class TFANFORM;

/// The eight spectrum charts of the editor window: four of the system shown on the overview's Harmonic Data
/// tab and four of the project total on the graph panel, with their titles, fundamental labels, value combos
/// and the graph panel's buttons.
class SpectrumCharts : public QObject {
    Q_OBJECT

public:
    /// The charts, system ones first.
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
    SpectrumCharts(TFANFORM& form, std::function<void()> showSystemPage);
    ~SpectrumCharts() override;

    /// The printer dialog of Print Page; the platform's dialog unless replaced.
    void setPrinterSetup(PrinterSetup& printerSetup) noexcept { printerSetup_ = &printerSetup; }

    /// Refills the four charts of a system.
    void ShowSystemGraphs(const engine::SystemResults& system);
    /// Refills the four charts of the project total.
    void ShowProjectGraphs();
    /// The value combo's choice and the resolution options on one chart's marks.
    void ValuesChange(Chart chart);
    /// Every value combo again, after the options changed.
    void ApplyAllValueCombos();
    /// Whether a chart shows the values of its bars.
    bool valuesShown(Chart chart) const;

    /// The graph panel: opened from step 5, closed by its Go Back, and its Print Page.
    void OpenGraphPanel();
    void CloseGraphPanel();
    void PrintPage();

    SpectrumChart* chart(Chart chart) const;

private:
    void showGraphs(Chart first, const engine::TSpectraSlot& slot, const engine::PccArray<float>& fundamentalAmps);

    TFANFORM& form_;
    std::function<void()> showSystemPage_;
    std::unique_ptr<PrinterSetup> platformPrinterSetup_;
    PrinterSetup* printerSetup_;
    std::array<SpectrumChart*, ChartCount> charts_{};
    std::array<QComboBox*, ChartCount> values_{};
    std::array<QLabel*, ChartCount> fundamentals_{};
};

} // namespace drelm::editor
