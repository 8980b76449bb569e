// Which pages and charts the report prints for the project's options, and the summary page's headers.

#include "reportfixture.h"
#include "reports/chartpicture.h"

#include <gtest/gtest.h>
#include <map>

using namespace Qt::Literals::StringLiterals;

namespace drelm::reports {
namespace {

using test::PageNames;

const QString P1 = u"Page1"_s, P2 = u"Page2"_s, P3 = u"Page3"_s, P4 = u"Page4"_s;

class ReportPagesTest : public test::ReportTest {
protected:
    /// The chart objects of the system pages with the chart each shows ("005" for the system's current at
    /// PCC2, as the pictures are numbered).
    std::map<QString, QString> systemCharts(const PreparedReport& report) const {
        const std::pair<const char*, SpectrumChartKind> charts[] = {{"003", {false, false, 1}},
                                                                    {"004", {false, true, 1}},
                                                                    {"005", {false, false, 2}},
                                                                    {"006", {false, true, 2}}};
        std::map<QString, QString> shown;
        for (const PreparedPage& page : report.pages)
            for (const PreparedObject& object : page.objects)
                if (object.kind == ObjectKind::Picture && object.name.startsWith(u"HARMONIC_PICTURE"_s))
                    for (const auto& [number, kind] : charts)
                        if (object.svg == ChartPictures().svg(SpectrumChartContent(
                                              results.Systems[0].Spectra, kind, options, separators, false)))
                            shown[object.name] = QLatin1String(number);
        return shown;
    }
};

// Without PCC1 the report shows nothing at PCC1: the PCC2 charts alone fill one chart page per system,
// whatever the PCC1 choices say; with only PCC1 charts chosen, the system data page stands in for them.
TEST_F(ReportPagesTest, WithoutPcc1NoPcc1ChartIsPrinted) {
    addDriveSystem("Main Fan", 100);
    options.Pcc1Enabled = false;

    PreparedReport report = prepare();
    EXPECT_EQ(PageNames(report), (std::vector<QString>{P1, P2, P3, P4}));
    EXPECT_EQ(systemCharts(report), (std::map<QString, QString>{{u"HARMONIC_PICTURE1"_s, u"005"_s},
                                                                {u"HARMONIC_PICTURE2"_s, u"006"_s}}));

    choices.PAGE_R2B = false;
    choices.G5 = false;
    choices.G6 = false;
    report = prepare();
    EXPECT_EQ(PageNames(report), (std::vector<QString>{P1, P2, P3}));
    EXPECT_TRUE(systemCharts(report).empty());
}

TEST_F(ReportPagesTest, TheSummaryPageNamesTheVoltageDistortionThd) {
    addDriveSystem("Main Fan", 100);
    const QStringList texts = test::PageTexts(prepare().pages.front());
    EXPECT_TRUE(texts.contains(u"Voltage THD (%)"_s)) << texts.join(u" | "_s).toStdString();
    EXPECT_TRUE(texts.filter(u"Voltage TDD"_s).isEmpty());
}

} // namespace
} // namespace drelm::reports
