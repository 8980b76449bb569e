// Which pages and charts the report prints for the project's options, and the summary page's headers.

#include "reportfixture.h"

#include <gtest/gtest.h>
#include <map>

using namespace Qt::Literals::StringLiterals;

namespace drelm::reports {
namespace {

using test::PageNames;

const QString P1 = u"Page1"_s, P2 = u"Page2"_s, P3 = u"Page3"_s, P4 = u"Page4"_s;

class ReportPagesTest : public test::ReportTest {
protected:
    /// The chart objects of the system pages with the picture file each shows ("005" for 005QV.svg).
    std::map<QString, QString> systemCharts(const PreparedReport& report) const {
        std::map<QString, QByteArray> files;
        for (const char* file : {"003", "004", "005", "006"}) {
            QFile saved(QDir(pictures.path()).filePath(QLatin1String(file) + u"QV.svg"_s));
            if (saved.open(QIODevice::ReadOnly))
                files[QLatin1String(file)] = saved.readAll();
        }
        std::map<QString, QString> shown;
        for (const PreparedPage& page : report.pages)
            for (const PreparedObject& object : page.objects)
                if (object.kind == ObjectKind::Picture && object.name.startsWith(u"HARMONIC_PICTURE"_s))
                    for (const auto& [file, svg] : files)
                        if (svg == object.svg)
                            shown[object.name] = file;
        return shown;
    }
};

// Without PCC1 the report shows nothing at PCC1: the PCC2 charts alone fill one chart page per system,
// whatever the PCC1 choices say; with only PCC1 charts chosen, the system data page stands in for them.
TEST_F(ReportPagesTest, WithoutPcc1NoPcc1ChartIsPrinted) {
    addDriveSystem("Main Fan", 100);
    globals->Options.Pcc1Enabled = false;
    recalculate();

    PreparedReport report = prepare();
    EXPECT_EQ(PageNames(report), (std::vector<QString>{P1, P2, P3, P4}));
    EXPECT_EQ(systemCharts(report), (std::map<QString, QString>{{u"HARMONIC_PICTURE1"_s, u"005"_s},
                                                                {u"HARMONIC_PICTURE2"_s, u"006"_s}}));

    for (const char* option : {"PAGE_R2B", "G5", "G6"})
        setOption(option, false);
    report = prepare();
    EXPECT_EQ(PageNames(report), (std::vector<QString>{P1, P2, P3}));
    EXPECT_TRUE(systemCharts(report).empty());
}

TEST_F(ReportPagesTest, TheSummaryPageNamesTheVoltageDistortionThd) {
    addDriveSystem("Main Fan", 100);
    recalculate();
    const QStringList texts = test::PageTexts(prepare().pages.front());
    EXPECT_TRUE(texts.contains(u"Voltage THD (%)"_s)) << texts.join(u" | "_s).toStdString();
    EXPECT_TRUE(texts.filter(u"Voltage TDD"_s).isEmpty());
}

} // namespace
} // namespace drelm::reports
