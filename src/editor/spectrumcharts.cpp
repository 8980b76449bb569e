/*
 * Coordinates the eight spectrum charts on the project overview and the graph panel, each with its
 * values combo box and its fundamental label. Specs, charts_, values_ and fundamentals_ are
 * parallel arrays indexed by the Chart enum. Entries 0 to 3 have project set to false in Specs and
 * entries 4 to 7 true, each block running current then voltage, PCC1 then PCC2. The constructor
 * styles each chart and wires the combos, the graph panel buttons, Esc and settings changes.
 * showGraphs fills one block of four from a spectra slot. OpenGraphPanel replaces the page control
 * with the graph panel, and PrintPage prints the chart on the current tab.
 */
#include "spectrumcharts.h"

#include "engine/resulttexts.h"
#include "model/units.h"
#include "printersetup.h"
#include "reports/chartpicture.h"
#include "spectrumchart.h"
#include "tfanform.h"
#include "ui_fanform.h"
#include "ui_graphpanel.h"
#include "ui_step3.h"

#include <QComboBox>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>

namespace drelm::editor {

namespace {

using namespace Qt::Literals::StringLiterals;

struct ChartSpec {
    const char* series;
    reports::SpectrumChartKind kind;
};

// The kind fields are project, voltage and pcc. The row order must match the Chart enum and the
// order of charts_, values_ and fundamentals_ in the constructor.
constexpr std::array<ChartSpec, SpectrumCharts::ChartCount> Specs{{
    {"PCC1_ITHD_GRAPH", {false, false, 1}},
    {"PCC1_VTHD_GRAPH", {false, true, 1}},
    {"PCC2_ITHD_GRAPH", {false, false, 2}},
    {"PCC2_VTHD_GRAPH", {false, true, 2}},
    {"PCC1_TOTAL_ITHD_GRAPH", {true, false, 1}},
    {"PCC1_TOTAL_VTHD_GRAPH", {true, true, 1}},
    {"PCC2_TOTAL_ITHD_GRAPH", {true, false, 2}},
    {"PCC2_TOTAL_VTHD_GRAPH", {true, true, 2}},
}};

const QString FundamentalPrefix = u"Fundamental (100%): "_s;

} // namespace

SpectrumCharts::SpectrumCharts(TFANFORM& form, std::function<void()> showSystemPage)
    : form_(form), showSystemPage_(std::move(showSystemPage)),
      platformPrinterSetup_(std::make_unique<QtPrinterSetup>()), printerSetup_(platformPrinterSetup_.get()) {
    Ui::ProjectOverview& overview = form_.overview();
    Ui::GraphPanel2& panel = form_.graphPanel();
    charts_ = {overview.PCC1_MAIN_ITHD_CHART,   overview.PCC1_MAIN_VTHD_CHART,   overview.PCC2_MAIN_ITHD_CHART,
               overview.PCC2_MAIN_VTHD_CHART,   panel.PCC1_MAIN_ITHD_CHART_M1, panel.PCC1_MAIN_VTHD_CHART_M1,
               panel.PCC2_MAIN_ITHD_CHART_M1, panel.PCC2_MAIN_VTHD_CHART_M1};
    values_ = {overview.PCC1ITHDValues,     overview.PCC1VTHDValues,     overview.PCC2ITHDValues,
               overview.PCC2VTHDValues,     panel.PCC1_MAIN_ITHDValues, panel.PCC1_MAIN_VTHDValues,
               panel.PCC2_MAIN_ITHDValues, panel.PCC2_MAIN_VTHDValues};
    fundamentals_ = {overview.FUND_APMS_PCC1_SS, overview.FUND_VOLTS_PCC1_SS, overview.FUND_APMS_PCC2_SS,
                     overview.FUND_VOLTS_PCC2_SS, panel.FUND_APMS_PCC1,      panel.FUND_VOLTS_PCC1,
                     panel.FUND_APMS_PCC2,       panel.FUND_VOLTS_PCC2};
    for (int i = 0; i < ChartCount; ++i) {
        const ChartSpec& spec = Specs[static_cast<std::size_t>(i)];
        SpectrumChart* chart = charts_[static_cast<std::size_t>(i)];
        chart->setTitle(reports::SpectrumChartTitle(spec.kind));
        chart->setSeriesName(QString::fromLatin1(spec.series));
        chart->setValueAxisTitle(spec.kind.voltage ? u"Harmonic Voltage (%)"_s : u"Harmonic Current (%)"_s);
        // Project charts start with whole numbers and system charts with one decimal. ValuesChange
        // later replaces this with MarksFormat.
        chart->setValueFormat(spec.kind.project ? u"#,##0"_s : u"#,##0.#"_s, form_.separators());
        chart->setBarColor(reports::SpectrumBarColour(spec.kind));
        // i is captured by value, so each combo reports its own chart. activated fires only on a
        // user's choice, not when the index is set in code.
        connect(values_[static_cast<std::size_t>(i)], &QComboBox::activated, this,
                [this, i] { ValuesChange(static_cast<Chart>(i)); });
    }
    connect(panel.BitBtn1, &QPushButton::clicked, this, [this] { CloseGraphPanel(); });
    connect(panel.BitBtn7, &QPushButton::clicked, this, [this] { PrintPage(); });
    // Esc goes back from the graph panel, as its cancel button.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), form_.graphPanelWidget());
    // The shortcut fires only while the focus is inside the graph panel. It clicks the close
    // button, which runs CloseGraphPanel.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, panel.BitBtn1, &QPushButton::click);
    // New settings can change separators and mark formats, so every chart's marks are set again.
    connect(&form_.context().settings, &model::ProgramSettings::changed, this, [this] { ApplyAllValueCombos(); });
}

SpectrumCharts::~SpectrumCharts() = default;

SpectrumChart* SpectrumCharts::chart(Chart which) const {
    return charts_[static_cast<std::size_t>(which)];
}

void SpectrumCharts::ShowSystemGraphs(const engine::SystemResults& system) {
    showGraphs(SystemCurrentPcc1, system.Spectra, system.Summary.FundamentalAmps);
}

void SpectrumCharts::ShowProjectGraphs() {
    showGraphs(ProjectCurrentPcc1, form_.results().Totals, form_.results().FundamentalAmps);
}

void SpectrumCharts::showGraphs(Chart first, const engine::TSpectraSlot& slot,
                                const engine::PccArray<float>& fundamentalAmps) {
    const model::TProgramOptions& options = form_.options();
    // Handles four consecutive charts from first, so first must start a block (0 or 4) for Specs
    // to match.
    for (int i = first; i < first + 4; ++i) {
        const ChartSpec& spec = Specs[static_cast<std::size_t>(i)];
        const model::THarmonicSpectrum& values = reports::SpectrumValues(slot, spec.kind, options.GraphsInAmpsVolts);
        SpectrumChart* target = charts_[static_cast<std::size_t>(i)];
        target->setValueAxisTitle(reports::SpectrumValueAxisTitle(spec.kind, options.GraphsInAmpsVolts));
        // The new points replace the old ones whole.
        target->setPoints(values);
        target->scaleValueAxis(values, options.GraphsIncludeFundamental);
        QString fundamental;
        // In amps/volts mode the label is left empty, which clears any earlier fundamental text.
        if (!options.GraphsInAmpsVolts) {
            // The supply's phase voltage at the PCC, on the system charts as well.
            const int pcc = spec.kind.pcc;
            fundamental = spec.kind.voltage
                              ? model::FloatToFixed(0, form_.results().Totals.VoltageVolts[pcc][1]) + u" V."_s
                              : engine::OneDecimalText(form_.separators(), fundamentalAmps[pcc]) + u" A"_s;
            fundamental.prepend(FundamentalPrefix);
        }
        fundamentals_[static_cast<std::size_t>(i)]->setText(fundamental);
    }
}

void SpectrumCharts::ValuesChange(Chart which) {
    const ChartSpec& spec = Specs[static_cast<std::size_t>(which)];
    const model::TProgramOptions& options = form_.options();
    SpectrumChart* target = charts_[static_cast<std::size_t>(which)];
    // Index 1 of the combo means the values are shown; any other index hides the marks.
    target->setMarksVisible(valuesShown(which));
    target->setValueFormat(reports::MarksFormat(spec.kind, options), form_.separators());
}

bool SpectrumCharts::valuesShown(Chart which) const {
    return values_[static_cast<std::size_t>(which)]->currentIndex() == 1;
}

void SpectrumCharts::ApplyAllValueCombos() {
    for (int i = 0; i < ChartCount; ++i)
        ValuesChange(static_cast<Chart>(i));
}

void SpectrumCharts::OpenGraphPanel() {
    // With no systems the panel stays closed. Only a Yes answer goes on to the system page; No or
    // Abort just return.
    if (form_.project().systemCount() < 1) {
        if (form_.messages().show(model::MessageType::Confirmation,
                                  u"This project does not contain any systems, would you like to add a system to "
                                  "the active project?"_s,
                                  model::MessageButtons::YesNoAbort) == model::MessageAnswer::Yes)
            showSystemPage_();
        return;
    }
    ShowProjectGraphs();
    Ui::GraphPanel2& panel = form_.graphPanel();
    form_.frame().ButtonPanel->hide();
    form_.graphPanelWidget()->show();
    form_.frame().PageControl1->hide();
    QTabWidget* tabs = panel.GraphControl2;
    // The PCC1 tabs may be hidden while PCC1 is off, so the first visible tab is chosen. If none
    // is visible, the current tab stays.
    for (int i = 0; i < tabs->count(); ++i) {
        if (tabs->isTabVisible(i)) {
            tabs->setCurrentIndex(i);
            break;
        }
    }
    tabs->setFocus();
}

void SpectrumCharts::CloseGraphPanel() {
    form_.frame().PageControl1->show();
    form_.frame().ButtonPanel->show();
    form_.graphPanelWidget()->hide();
}

void SpectrumCharts::PrintPage() {
    Ui::GraphPanel2& panel = form_.graphPanel();
    // Returns at once while the graph panel is hidden, so no printer dialog appears.
    if (!form_.graphPanelWidget()->isVisible())
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    // A false result means no printer was chosen, and nothing is printed.
    if (!printerSetup_->choosePrinter(printer, &form_))
        return;
    QWidget* page = panel.GraphControl2->currentWidget();
    // Prints the first SpectrumChart found on the current tab. A tab without one, or no current
    // tab, prints nothing.
    if (auto* shown = page != nullptr ? page->findChild<SpectrumChart*>() : nullptr)
        shown->print(printer);
}

} // namespace drelm::editor
