#include "spectrumcharts.h"

#include "findcontrol.h"
#include "model/units.h"
#include "printersetup.h"
#include "spectrumchart.h"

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
    const char* chart;
    const char* series;
    const char* title;
    const char* combo;
    const char* fundamental;
    bool project;
    bool voltage;
    int pcc;
};

constexpr std::array<ChartSpec, SpectrumCharts::ChartCount> Specs{{
    {"PCC1_MAIN_ITHD_CHART", "PCC1_ITHD_GRAPH", "Harmonic Current Graph at PCC1 (Irms)", "PCC1ITHDValues",
     "FUND_APMS_PCC1_SS", false, false, 1},
    {"PCC1_MAIN_VTHD_CHART", "PCC1_VTHD_GRAPH", "Harmonic Voltage Graph at PCC1 (Vrms)", "PCC1VTHDValues",
     "FUND_VOLTS_PCC1_SS", false, true, 1},
    {"PCC2_MAIN_ITHD_CHART", "PCC2_ITHD_GRAPH", "Harmonic Current Graph at PCC2 (Irms)", "PCC2ITHDValues",
     "FUND_APMS_PCC2_SS", false, false, 2},
    {"PCC2_MAIN_VTHD_CHART", "PCC2_VTHD_GRAPH", "Harmonic Voltage Graph at PCC2 (Vrms)", "PCC2VTHDValues",
     "FUND_VOLTS_PCC2_SS", false, true, 2},
    {"PCC1_MAIN_ITHD_CHART_M1", "PCC1_TOTAL_ITHD_GRAPH", "Harmonic Current Graph at PCC1 (Total System)",
     "PCC1_MAIN_ITHDValues", "FUND_APMS_PCC1", true, false, 1},
    {"PCC1_MAIN_VTHD_CHART_M1", "PCC1_TOTAL_VTHD_GRAPH", "Harmonic Voltage Graph at PCC1 (Total System)",
     "PCC1_MAIN_VTHDValues", "FUND_VOLTS_PCC1", true, true, 1},
    {"PCC2_MAIN_ITHD_CHART_M1", "PCC2_TOTAL_ITHD_GRAPH", "Harmonic Current Graph at PCC2 (Total System)",
     "PCC2_MAIN_ITHDValues", "FUND_APMS_PCC2", true, false, 2},
    {"PCC2_MAIN_VTHD_CHART_M1", "PCC2_TOTAL_VTHD_GRAPH", "Harmonic Voltage Graph at PCC2 (Total System)",
     "PCC2_MAIN_VTHDValues", "FUND_VOLTS_PCC2", true, true, 2},
}};

const QString FundamentalPrefix = u"Fundamental (100%): "_s;

} // namespace

SpectrumCharts::SpectrumCharts(QWidget& window, engine::EngineContext& ctx, std::function<void()> showSystemPage)
    : window_(window), controls_(window), ctx_(ctx), showSystemPage_(std::move(showSystemPage)),
      platformPrinterSetup_(std::make_unique<QtPrinterSetup>()), printerSetup_(platformPrinterSetup_.get()) {
    for (int i = 0; i < ChartCount; ++i) {
        const ChartSpec& spec = Specs[static_cast<std::size_t>(i)];
        SpectrumChart* chart = controls_.get<SpectrumChart>(spec.chart);
        chart->setTitle(QString::fromLatin1(spec.title));
        chart->setSeriesName(QString::fromLatin1(spec.series));
        chart->setValueAxisTitle(spec.voltage ? u"Harmonic Voltage (%)"_s : u"Harmonic Current (%)"_s);
        chart->setValueFormat(spec.project ? u"#,##0"_s : u"#,##0.#"_s, ctx_.globals.Separators);
        if (spec.voltage)
            chart->setBarColor(QColor(0xc0, 0x40, 0x20));
        charts_[static_cast<std::size_t>(i)] = chart;
        auto* combo = controls_.get<QComboBox>(spec.combo);
        connect(combo, &QComboBox::activated, this, [this, i] { ValuesChange(static_cast<Chart>(i)); });
    }
    for (int pcc = 1; pcc <= 2; ++pcc)
        step5AmpsUnits_[static_cast<std::size_t>(pcc - 1)] =
            window_.findChild<QLabel*>(u"lblStep5AmpsFundamentalPcc%1Units"_s.arg(pcc));
    connect(controls_.get<QPushButton>("BitBtn1"), &QPushButton::clicked, this, [this] { CloseGraphPanel(); });
    connect(controls_.get<QPushButton>("BitBtn7"), &QPushButton::clicked, this, [this] { PrintPage(); });
    // Esc goes back from the graph panel, as its cancel button.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), controls_.get<QWidget>("GraphPanel2"));
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, controls_.get<QPushButton>("BitBtn1"), &QPushButton::click);
}

SpectrumCharts::~SpectrumCharts() = default;

SpectrumChart* SpectrumCharts::chart(Chart which) const {
    return charts_[static_cast<std::size_t>(which)];
}

void SpectrumCharts::ShowSystemGraphs() {
    showGraphs(SystemCurrentPcc1);
}

void SpectrumCharts::ShowProjectGraphs() {
    showGraphs(ProjectCurrentPcc1);
}

void SpectrumCharts::showGraphs(Chart first) {
    const model::TProgramOptions& options = ctx_.globals.Options;
    for (int i = first; i < first + 4; ++i) {
        const ChartSpec& spec = Specs[static_cast<std::size_t>(i)];
        const engine::TSpectraSlot& slot = spec.project ? ctx_.calc.SystemSpectra.Project : ctx_.calc.SystemSpectra.System;
        const model::THarmonicSpectrum& values =
            options.GraphsInAmpsVolts ? (spec.voltage ? slot.VoltageVolts[spec.pcc] : slot.CurrentAmps[spec.pcc])
                                      : (spec.voltage ? slot.VoltagePercent[spec.pcc] : slot.CurrentPercent[spec.pcc]);
        SpectrumChart* target = charts_[static_cast<std::size_t>(i)];
        target->setValueAxisTitle(!options.GraphsInAmpsVolts ? u"%"_s : spec.voltage ? u"Volt"_s : u"Amps."_s);
        // The new points replace the old ones whole.
        target->setPoints(values);
        target->scaleValueAxis(values, options.GraphsIncludeFundamental);
        controls_.get<QLabel>(spec.fundamental)
            ->setText(options.GraphsInAmpsVolts ? QString() : fundamentalText(static_cast<Chart>(i)));
    }
}

QString SpectrumCharts::fundamentalText(Chart which) const {
    const ChartSpec& spec = Specs[static_cast<std::size_t>(which)];
    if (spec.voltage) {
        // The supply's phase voltage at the PCC, on the system charts as well.
        const float volts = ctx_.calc.SystemSpectra.Project.VoltageVolts[spec.pcc][1];
        return FundamentalPrefix + model::FloatToFixed(0, volts) + u" V."_s;
    }
    const auto label = [this, &spec](const char* pattern) {
        return controls_.get<QLabel>(QString::fromLatin1(pattern).arg(spec.pcc))->text();
    };
    if (!spec.project)
        return FundamentalPrefix + label("lblAmpsFundamentalPcc%1Value") + u" A"_s;
    const QLabel* units = step5AmpsUnits_[static_cast<std::size_t>(spec.pcc - 1)];
    return FundamentalPrefix + label("lblStep5AmpsFundamentalPcc%1Value") + u" "_s +
           (units != nullptr ? units->text() : u"A"_s);
}

void SpectrumCharts::ValuesChange(Chart which) {
    const ChartSpec& spec = Specs[static_cast<std::size_t>(which)];
    const model::TProgramOptions& options = ctx_.globals.Options;
    SpectrumChart* target = charts_[static_cast<std::size_t>(which)];
    target->setMarksVisible(controls_.get<QComboBox>(spec.combo)->currentIndex() == 1);
    target->setValueFormat(ValueFormatForResolution(spec.pcc == 1 ? options.Pcc1Resolution : options.Pcc2Resolution),
                           ctx_.globals.Separators);
}

void SpectrumCharts::ApplyAllValueCombos() {
    for (int i = 0; i < ChartCount; ++i)
        ValuesChange(static_cast<Chart>(i));
}

void SpectrumCharts::OpenGraphPanel() {
    if (ctx_.globals.SystemCount < 1) {
        if (ctx_.messages.show(model::MessageType::Confirmation,
                               u"This project does not contain any systems, would you like to add a system to the "
                               "active project?"_s,
                               model::MessageButtons::YesNoAbort) == model::MessageAnswer::Yes)
            showSystemPage_();
        return;
    }
    ShowProjectGraphs();
    controls_.get<QWidget>("ButtonPanel")->hide();
    controls_.get<QWidget>("GraphPanel2")->show();
    controls_.get<QWidget>("PageControl1")->hide();
    auto* tabs = controls_.get<QTabWidget>("GraphControl2");
    for (int i = 0; i < tabs->count(); ++i) {
        if (tabs->isTabVisible(i)) {
            tabs->setCurrentIndex(i);
            break;
        }
    }
    tabs->setFocus();
}

void SpectrumCharts::CloseGraphPanel() {
    controls_.get<QWidget>("PageControl1")->show();
    controls_.get<QWidget>("ButtonPanel")->show();
    controls_.get<QWidget>("GraphPanel2")->hide();
}

void SpectrumCharts::PrintPage() {
    if (!controls_.get<QWidget>("GraphPanel2")->isVisible())
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    if (!printerSetup_->choosePrinter(printer, &window_))
        return;
    QWidget* page = controls_.get<QTabWidget>("GraphControl2")->currentWidget();
    if (auto* shown = page != nullptr ? page->findChild<SpectrumChart*>() : nullptr)
        shown->print(printer);
}

bool SpectrumCharts::SaveChartSvg(Chart which, const QString& fileName) const {
    return charts_[static_cast<std::size_t>(which)]->saveSvg(fileName);
}

} // namespace drelm::editor
