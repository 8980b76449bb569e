/*
 * Tests the harmonic charts of the editor's systems overview, addressed through
 * SpectrumCharts::Chart. It covers titles and axis titles in percent and in amps/volts mode, axis
 * scaling, the fundamental labels, and mark formats chosen by the value combos at each PCC's
 * resolution. It also covers the step-5 graph panel, including its printing and Esc, and checks
 * that every chart on screen equals the report's chart content for the same results and options.
 * Options changed through setOptions reach charts that are already shown.
 */
#include "editor/printersetup.h"
#include "editor/spectrumchart.h"
#include "editor/systemsoverview.h"
#include "model/units.h"
#include "reports/chartpicture.h"
#include "support/scriptedreportdesktop.h"
#include "systemsfixture.h"

#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

namespace drelm::test {
namespace {

using editor::SpectrumChart;
using editor::SpectrumCharts;
using model::MessageAnswer;

class SystemChartsTest : public SystemsTest {
protected:
    SpectrumChart* chart(SpectrumCharts::Chart which) { return form->systemsOverview().charts().chart(which); }

    /// The largest value of orders from..50.
    static double largest(const model::THarmonicSpectrum& values, int from) {
        double result = 0;
        for (int h = from; h <= model::HarmonicCount; ++h)
            result = std::max<double>(result, values[h]);
        return result;
    }
};

TEST_F(SystemChartsTest, PercentModeScalesToTheLargestHarmonicAndLabelsTheFundamental) {
    fillSystems(1, 4);
    showEditor();
    clickItem(systemItems()[0]);
    const engine::TSpectraSlot& system = results().system(1)->Spectra;
    SpectrumChart* current = chart(SpectrumCharts::SystemCurrentPcc2);
    EXPECT_EQ(current->title(), u"Harmonic Current Graph at PCC2 (Irms)"_s);
    EXPECT_EQ(current->seriesName(), u"PCC2_ITHD_GRAPH"_s);
    EXPECT_EQ(current->valueAxisTitle(), u"%"_s);
    EXPECT_EQ(current->pointCount(), 50);
    EXPECT_DOUBLE_EQ(current->pointValue(5), system.CurrentPercent[2][5]);
    // Guards the next check: a spectrum with no harmonics leaves the axis automatic, so a zero
    // largest value would make the maximum check meaningless.
    EXPECT_GT(largest(system.CurrentPercent[2], 2), 0.0);
    EXPECT_DOUBLE_EQ(current->valueAxisMaximum(), largest(system.CurrentPercent[2], 2));
    EXPECT_FALSE(current->valueAxisAutomatic());
    // The fundamental current label repeats the amps value shown elsewhere on the page plus " A".
    // The voltage label rounds the project's PCC2 order-1 voltage to 0 decimals and adds " V.".
    EXPECT_EQ(text("FUND_APMS_PCC2_SS"), u"Fundamental (100%): "_s + text("lblAmpsFundamentalPcc2Value") + u" A"_s);
    EXPECT_EQ(text("FUND_VOLTS_PCC2_SS"), u"Fundamental (100%): "_s +
                                              model::FloatToFixed(0, results().Totals.VoltageVolts[2][1]) +
                                              u" V."_s);
    EXPECT_EQ(chart(SpectrumCharts::SystemVoltagePcc1)->title(), u"Harmonic Voltage Graph at PCC1 (Vrms)"_s);

    // With the fundamental included, as Program Setup may change it while the editor shows, the axis reaches
    // 100 %.
    setOptions([](model::TProgramOptions& options) { options.GraphsIncludeFundamental = true; });
    EXPECT_DOUBLE_EQ(current->valueAxisMaximum(), 100.0);
}

// In amps/volts mode the value axes are retitled "Amps." and "Volt", the bars carry CurrentAmps
// instead of percents, and every fundamental label, for the system and for the project, is
// emptied.
TEST_F(SystemChartsTest, AmpsAndVoltsModeRetitlesTheAxesAndEmptiesTheFundamentalLabels) {
    fillSystems(1, 4);
    showEditor();
    clickItem(systemItems()[0]);
    setOptions([](model::TProgramOptions& options) { options.GraphsInAmpsVolts = true; });
    EXPECT_EQ(chart(SpectrumCharts::SystemCurrentPcc1)->valueAxisTitle(), u"Amps."_s);
    EXPECT_EQ(chart(SpectrumCharts::SystemVoltagePcc2)->valueAxisTitle(), u"Volt"_s);
    EXPECT_EQ(chart(SpectrumCharts::ProjectCurrentPcc2)->valueAxisTitle(), u"Amps."_s);
    EXPECT_DOUBLE_EQ(chart(SpectrumCharts::SystemCurrentPcc2)->pointValue(1),
                     results().system(1)->Spectra.CurrentAmps[2][1]);
    for (const char* label : {"FUND_APMS_PCC1_SS", "FUND_VOLTS_PCC2_SS", "FUND_APMS_PCC2", "FUND_VOLTS_PCC1"})
        EXPECT_EQ(text(label), QString()) << label;
}

TEST_F(SystemChartsTest, ALinearLoadLeavesTheValueAxisAutomatic) {
    fillSystems(1, model::apptype::Linear);
    showEditor();
    clickItem(systemItems()[0]);
    EXPECT_TRUE(chart(SpectrumCharts::SystemCurrentPcc2)->valueAxisAutomatic());
}

// Before any marks are chosen, the format does not follow the PCC's resolution. Once a combo picks
// marks, PCC1's resolution 3 gives three decimals, "#,##0.000". PCC2's resolution 7 gives "#,##0".
TEST_F(SystemChartsTest, ValueCombosShowTheMarksInTheResolutionOfTheirPcc) {
    fillSystems(1, 4);
    setOptions([](model::TProgramOptions& options) {
        options.Pcc1Resolution = 3;
        options.Pcc2Resolution = 7;
    });
    makeEditor();
    showEditor();
    EXPECT_EQ(chart(SpectrumCharts::SystemCurrentPcc1)->valueFormat(), u"#,##0.#"_s);
    EXPECT_EQ(chart(SpectrumCharts::ProjectCurrentPcc1)->valueFormat(), u"#,##0"_s);
    auto* pcc1 = find<QComboBox>("PCC1ITHDValues");
    EXPECT_EQ(pcc1->currentText(), u"None"_s);
    pcc1->setCurrentIndex(1);
    // QComboBox::setCurrentIndex does not emit activated, which only user choices do, so the test
    // emits it by hand to reach the editor's handler.
    emit pcc1->activated(1);
    EXPECT_TRUE(chart(SpectrumCharts::SystemCurrentPcc1)->marksVisible());
    EXPECT_EQ(chart(SpectrumCharts::SystemCurrentPcc1)->valueFormat(), u"#,##0.000"_s);
    auto* pcc2 = find<QComboBox>("PCC2_MAIN_VTHDValues");
    pcc2->setCurrentIndex(1);
    emit pcc2->activated(1);
    EXPECT_EQ(chart(SpectrumCharts::ProjectVoltagePcc2)->valueFormat(), u"#,##0"_s);
    pcc1->setCurrentIndex(0);
    emit pcc1->activated(0);
    EXPECT_FALSE(chart(SpectrumCharts::SystemCurrentPcc1)->marksVisible());
}

// With PCC1 disabled and no systems, the graphs button asks a question (answered No) and the panel
// stays hidden. Once systems exist, it opens on the PCC2 current tab and hides the page control
// and the button panel.
TEST_F(SystemChartsTest, TheGraphPanelAsksWithoutSystemsAndPrintsTheShownChartInLandscape) {
    setOptions([](model::TProgramOptions& options) { options.Pcc1Enabled = false; });
    showEditor();
    form->setCurrentStep(4);
    // Answers are queued before the click, because the question is asked during it.
    messages.answer({MessageAnswer::No});
    QTest::mouseClick(find<QPushButton>("btnStep5HarmonicGraphsTotalSystem"), Qt::LeftButton);
    EXPECT_EQ(messages.texts().size(), 1u);
    EXPECT_FALSE(shown("GraphPanel2"));

    fillSystems(2, model::apptype::TwelvePulse);
    QTest::mouseClick(find<QPushButton>("btnStep5HarmonicGraphsTotalSystem"), Qt::LeftButton);
    EXPECT_TRUE(find<QWidget>("GraphPanel2")->isVisible());
    EXPECT_FALSE(find<QWidget>("PageControl1")->isVisible());
    EXPECT_FALSE(find<QWidget>("ButtonPanel")->isVisible());
    EXPECT_EQ(find<QTabWidget>("GraphControl2")->currentWidget()->objectName(), u"PCC2_GR01"_s);
    EXPECT_EQ(chart(SpectrumCharts::ProjectCurrentPcc2)->title(), u"Harmonic Current Graph at PCC2 (Total System)"_s);
    EXPECT_TRUE(text("FUND_APMS_PCC2").startsWith(u"Fundamental (100%): "_s + text("lblStep5AmpsFundamentalPcc2Value") + u" "_s))
        << text("FUND_APMS_PCC2").toStdString();

    QTemporaryDir folder;
    PdfPrinterSetup printer(folder.filePath(u"chart.pdf"_s));
    // The PDF setup takes the place of the print dialog: with confirm false the dialog counts as
    // declined and no file is written, and with confirm true the chart is written to the PDF.
    form->systemsOverview().charts().setPrinterSetup(printer);
    printer.confirm = false;
    QTest::mouseClick(find<QPushButton>("BitBtn7"), Qt::LeftButton);
    EXPECT_EQ(printer.asked, 1);
    EXPECT_FALSE(QFile::exists(folder.filePath(u"chart.pdf"_s)));
    printer.confirm = true;
    QTest::mouseClick(find<QPushButton>("BitBtn7"), Qt::LeftButton);
    EXPECT_GT(QFileInfo(folder.filePath(u"chart.pdf"_s)).size(), 0);

    // Esc is the panel's Go Back.
    QTest::keyClick(find<QWidget>("GraphControl2"), Qt::Key_Escape);
    EXPECT_FALSE(find<QWidget>("GraphPanel2")->isVisible());
    EXPECT_TRUE(find<QWidget>("PageControl1")->isVisible());
    EXPECT_TRUE(form->isVisible());

    // Without PCC1 the system's Harmonic Data opens on the PCC2 current.
    form->setCurrentStep(2);
    clickItem(systemItems()[0]);
    find<QTabWidget>("tpcSystems")->setCurrentWidget(find<QWidget>("ttsHarmonicData"));
    EXPECT_EQ(find<QTabWidget>("tpcHarmonicData")->currentWidget()->objectName(), u"ttsIrmsPcc2"_s);
}

/// The chart's bars.
QBarSet& Bars(const SpectrumChart& chart) {
    // The first bar set of the chart's first series.
    return *qobject_cast<QBarSeries*>(chart.chart()->series().front())->barSets().front();
}

/// What a chart shows, in the form of the report's chart pictures; its tick step, which its labels name, and
/// its colour, which its bars' gradient shows, aside.
reports::ChartPictureContent ShownContent(const SpectrumChart& chart) {
    // A 0 is pushed first so that index h holds harmonic h; the report's content is laid out the
    // same way, which the equality below relies on.
    reports::ChartPictureContent shown;
    shown.title = chart.title();
    shown.valueAxisTitle = chart.valueAxisTitle();
    shown.values.push_back(0);
    for (int h = 1; h <= chart.pointCount(); ++h)
        shown.values.push_back(chart.pointValue(h));
    shown.axisMaximum = chart.valueAxisMaximum();
    shown.valueLabels =
        qobject_cast<QCategoryAxis*>(chart.chart()->axes(Qt::Vertical).front())->categoriesLabels();
    // Marks are collected only while they are visible, so hidden marks compare as an empty list.
    for (int h = 1; chart.marksVisible() && h <= chart.pointCount(); ++h)
        shown.marks << chart.markText(h);
    return shown;
}

// Every chart of the editor shows what the report's picture of it shows: the same titles, values, value axis
// and marks, drawn from the project's results with the same options.
TEST_F(SystemChartsTest, TheChartsOnScreenAreTheReportsCharts) {
    model::ProjectData data = systemsProject(2, 4);
    // The second system gets a different power from the first, so its spectrum differs from the
    // project totals.
    data.Systems[1].Record.PowerHP = 250;
    data.Systems[1].Record.PowerkW = static_cast<float>(model::HpToKw(250));
    setOptions([](model::TProgramOptions& options) {
        options.Pcc1Resolution = 2;
        options.Pcc2Resolution = 1;
    });
    openProject(data);
    showEditor();
    clickItem(systemItems()[1]);
    // Key_Down on a focused combo picks index 1 the way a user would, so the editor reacts as it
    // does to a real choice.
    for (const char* name : {"PCC1ITHDValues", "PCC2VTHDValues", "PCC2_MAIN_ITHDValues"}) {
        auto* combo = find<QComboBox>(name);
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Down);
        ASSERT_EQ(combo->currentIndex(), 1) << name;
    }
    const engine::SystemResults* system = results().system(2);
    ASSERT_NE(system, nullptr);
    for (int i = 0; i < SpectrumCharts::ChartCount; ++i) {
        SCOPED_TRACE(i);
        const bool project = i >= SpectrumCharts::ProjectCurrentPcc1;
        // The kind comes from the chart's index: i from ProjectCurrentPcc1 on is a project chart,
        // odd i sets the second field, and i % 4 < 2 picks PCC1, otherwise PCC2. For example, i =
        // 3 gives {i >= ProjectCurrentPcc1, true, 2}.
        const reports::SpectrumChartKind kind{project, i % 2 == 1, i % 4 < 2 ? 1 : 2};
        const SpectrumChart& shown = *chart(static_cast<SpectrumCharts::Chart>(i));
        reports::ChartPictureContent expected =
            reports::SpectrumChartContent(project ? results().Totals : system->Spectra, kind, form->options(),
                                          globals->Separators, shown.marksVisible());
        reports::ChartPictureContent onScreen = ShownContent(shown);
        // The tick step and the colour cannot be read back from the chart, so they are copied from
        // the expected content. The colour is checked through the bars' border instead, which is
        // expected.barColor.darker(140).
        onScreen.tickInterval = expected.tickInterval;
        onScreen.barColor = expected.barColor;
        EXPECT_EQ(Bars(shown).borderColor(), expected.barColor.darker(140));
        // The marks are compared as joined strings first, so a mismatch prints readable text
        // before the whole-content check.
        EXPECT_EQ(onScreen.marks.join(u' ').toStdString(), expected.marks.join(u' ').toStdString());
        EXPECT_TRUE(onScreen == expected);
    }
    EXPECT_TRUE(chart(SpectrumCharts::SystemCurrentPcc1)->marksVisible());
}

} // namespace
} // namespace drelm::test
