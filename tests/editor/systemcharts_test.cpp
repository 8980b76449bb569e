#include "editor/printersetup.h"
#include "editor/spectrumchart.h"
#include "editor/systemlist.h"
#include "editor/systemsoverview.h"
#include "engine/singlesystem.h"
#include "model/units.h"
#include "reports/energyreport.h"
#include "support/scriptedreportdesktop.h"
#include "systemsfixture.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QSvgRenderer>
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
    const engine::TSpectraSlot& system = calc->SystemSpectra.System;
    SpectrumChart* current = chart(SpectrumCharts::SystemCurrentPcc2);
    EXPECT_EQ(current->title(), u"Harmonic Current Graph at PCC2 (Irms)"_s);
    EXPECT_EQ(current->seriesName(), u"PCC2_ITHD_GRAPH"_s);
    EXPECT_EQ(current->valueAxisTitle(), u"%"_s);
    EXPECT_EQ(current->pointCount(), 50);
    EXPECT_DOUBLE_EQ(current->pointValue(5), system.CurrentPercent[2][5]);
    EXPECT_GT(largest(system.CurrentPercent[2], 2), 0.0);
    EXPECT_DOUBLE_EQ(current->valueAxisMaximum(), largest(system.CurrentPercent[2], 2));
    EXPECT_FALSE(current->valueAxisAutomatic());
    EXPECT_EQ(text("FUND_APMS_PCC2_SS"), u"Fundamental (100%): "_s + text("lblAmpsFundamentalPcc2Value") + u" A"_s);
    EXPECT_EQ(text("FUND_VOLTS_PCC2_SS"),
              u"Fundamental (100%): "_s + model::FloatToFixed(0, calc->SystemSpectra.Project.VoltageVolts[2][1]) +
                  u" V."_s);
    EXPECT_EQ(chart(SpectrumCharts::SystemVoltagePcc1)->title(), u"Harmonic Voltage Graph at PCC1 (Vrms)"_s);

    // With the fundamental included the axis reaches 100 %.
    globals->Options.GraphsIncludeFundamental = true;
    form->systemsOverview().ShowSystemGraphs();
    EXPECT_DOUBLE_EQ(current->valueAxisMaximum(), 100.0);
}

TEST_F(SystemChartsTest, AmpsAndVoltsModeRetitlesTheAxesAndEmptiesTheFundamentalLabels) {
    fillSystems(1, 4);
    globals->Options.GraphsInAmpsVolts = true;
    showEditor();
    clickItem(systemItems()[0]);
    EXPECT_EQ(chart(SpectrumCharts::SystemCurrentPcc1)->valueAxisTitle(), u"Amps."_s);
    EXPECT_EQ(chart(SpectrumCharts::SystemVoltagePcc2)->valueAxisTitle(), u"Volt"_s);
    EXPECT_EQ(chart(SpectrumCharts::ProjectCurrentPcc2)->valueAxisTitle(), u"Amps."_s);
    EXPECT_DOUBLE_EQ(chart(SpectrumCharts::SystemCurrentPcc2)->pointValue(1), calc->SystemSpectra.System.CurrentAmps[2][1]);
    for (const char* label : {"FUND_APMS_PCC1_SS", "FUND_VOLTS_PCC2_SS", "FUND_APMS_PCC2", "FUND_VOLTS_PCC1"})
        EXPECT_EQ(text(label), QString()) << label;
}

TEST_F(SystemChartsTest, ALinearLoadLeavesTheValueAxisAutomatic) {
    fillSystems(1, model::apptype::Linear);
    showEditor();
    clickItem(systemItems()[0]);
    EXPECT_TRUE(chart(SpectrumCharts::SystemCurrentPcc2)->valueAxisAutomatic());
}

TEST_F(SystemChartsTest, ValueCombosShowTheMarksInTheResolutionOfTheirPcc) {
    fillSystems(1, 4);
    globals->Options.Pcc1Resolution = 3;
    globals->Options.Pcc2Resolution = 7;
    showEditor();
    EXPECT_EQ(chart(SpectrumCharts::SystemCurrentPcc1)->valueFormat(), u"#,##0.#"_s);
    EXPECT_EQ(chart(SpectrumCharts::ProjectCurrentPcc1)->valueFormat(), u"#,##0"_s);
    auto* pcc1 = find<QComboBox>("PCC1ITHDValues");
    EXPECT_EQ(pcc1->currentText(), u"None"_s);
    pcc1->setCurrentIndex(1);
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

TEST_F(SystemChartsTest, TheGraphPanelAsksWithoutSystemsAndPrintsTheShownChartInLandscape) {
    globals->Options.Pcc1Enabled = false;
    showEditor();
    form->setCurrentStep(4);
    messages.answer({MessageAnswer::No});
    QTest::mouseClick(find<QPushButton>("btnStep5HarmonicGraphsTotalSystem"), Qt::LeftButton);
    EXPECT_EQ(messages.texts().size(), 1u);
    EXPECT_FALSE(shown("GraphPanel2"));

    fillSystems(2, model::apptype::TwelvePulse);
    form->systemList().RebuildSystemTree();
    form->RecalculateProject();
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

TEST_F(SystemChartsTest, TheReportsChartPicturesAreSvgFilesHoldingTheBars) {
    fillSystems(1, 4);
    showEditor();
    clickItem(systemItems()[0]);
    form->RecalculateProject();
    QTemporaryDir folder;
    reports::ReportRunState state;
    reports::EnergyReport report({form->context(), *form, state, {}, folder.path(), {}});
    report.SaveTotalSystemChartImages();
    report.SaveSystemChartImages();
    for (int number = 1; number <= 6; ++number) {
        const QString file = folder.filePath(u"%1QV.svg"_s.arg(number, 3, 10, QChar(u'0')));
        QSvgRenderer picture(file);
        EXPECT_TRUE(picture.isValid()) << file.toStdString();
        QFile content(file);
        ASSERT_TRUE(content.open(QIODevice::ReadOnly));
        EXPECT_GE(content.readAll().count("fill=\"url(#gradient"), 2) << file.toStdString();
    }
    EXPECT_FALSE(form->SaveChartSvg(reports::ReportChart::TotalCurrentPcc2, folder.filePath(u"no/such/x.svg"_s)));
}

} // namespace
} // namespace drelm::test
