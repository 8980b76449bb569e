#include "shellfixture.h"

#include "app/tlink.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace drelm::app::test {
namespace {

using InfoWindowsTest = ShellTest;

QString labelText(const QWidget& window, const char* name) {
    const auto* label = window.findChild<QLabel*>(QLatin1String(name));
    return label != nullptr ? label->text() : QStringLiteral("(missing %1)").arg(QLatin1String(name));
}

/// True when the label draws its text character for character, tags included, as typed.
bool drawnAsTyped(const QWidget& window, const char* name) {
    const auto* label = window.findChild<QLabel*>(QLatin1String(name));
    return label != nullptr && label->sizeHint().width() >= label->fontMetrics().horizontalAdvance(label->text());
}

TEST_F(InfoWindowsTest, AboutShowsVersionTitleAndWebSite) {
    about.show();
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About Tamarel Pelmox Quelvane"));
    EXPECT_EQ(labelText(about, "Version"), QStringLiteral("Version 1.1.0.0"));
    EXPECT_EQ(about.findChild<TLink*>(QStringLiteral("URL"))->URL(), QLatin1String(WebSite));
    QTest::mouseClick(about.findChild<TLink*>(QStringLiteral("URL")), Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_EQ(desktop.opened, QStringList{QLatin1String(WebSite)});
    QTest::keyClick(&about, Qt::Key_Escape);
    EXPECT_FALSE(about.isVisible());
}

// Names with markup-like characters are the user's text: shown as typed, never as formatting.
TEST_F(InfoWindowsTest, UserTextsShowAsTyped) {
    auto& controls = editor.controlsFake;
    const QString company = QStringLiteral(u"Soci\u00e9t\u00e9 <b>bold</b> & <i>Co</i>");
    for (const char* name : {"ProjectName", "ContactFor", "Titlefor", "Companyfor"})
        controls[QLatin1String(name)].text = company;
    projectInfo.show();
    for (const char* field : {"FIELD01", "FIELD02", "FIELD03", "FIELD04"}) {
        EXPECT_EQ(labelText(projectInfo, field), company) << field;
        EXPECT_TRUE(drawnAsTyped(projectInfo, field)) << field;
    }
    projectInfo.hide();
    controls[QStringLiteral("ProjectName")].text.clear();
    projectInfo.show();
    EXPECT_TRUE(drawnAsTyped(projectInfo, "FIELD01")) << "<No Name> is text, not a tag";
    projectInfo.hide();

    controls[QStringLiteral("ProjectName")].text = company;
    form.UpdateStatusPanels();
    EXPECT_TRUE(drawnAsTyped(form, "StatusPanel1"));
}

TEST_F(InfoWindowsTest, ProjectInformationCopiesTheEditorsNamesAndResults) {
    globals->Options.Pcc1Enabled = true;
    projectInfo.show();
    EXPECT_EQ(labelText(projectInfo, "FIELD01"), QStringLiteral("<No Name>"));
    EXPECT_EQ(labelText(projectInfo, "FIELD02"), QStringLiteral("<Not Defined>"));
    EXPECT_EQ(labelText(projectInfo, "FIELD04"), QStringLiteral("<Not Defined>"));
    EXPECT_EQ(labelText(projectInfo, "VTHD_PCT_PCC1"), QStringLiteral("0.0")) << "no systems: the layout's texts";
    EXPECT_EQ(labelText(projectInfo, "lblStep5IecPcc2Value"), QStringLiteral("N/A"));
    EXPECT_FALSE(projectInfo.findChild<QWidget*>(QStringLiteral("PCC2_COLUMN_INFO"))->isVisible());
    projectInfo.hide();

    auto& controls = editor.controlsFake;
    controls[QStringLiteral("ProjectName")].text = QStringLiteral("Water plant");
    controls[QStringLiteral("Titlefor")].text = QStringLiteral("Engineer");
    controls[QStringLiteral("lblStep5VThdPcc2Value")].text = QStringLiteral("4.21");
    controls[QStringLiteral("lblStep5VThdPcc2Units")].text = QStringLiteral("%");
    controls[QStringLiteral("lblStep5ITddPcc1Value")].text = QStringLiteral("1,234.5");
    controls[QStringLiteral("lblStep5ITddPcc1Units")].text = QStringLiteral("A");
    controls[QStringLiteral("lblStep5DedicatedPcc2Value")].text = QStringLiteral("No");
    controls[QStringLiteral("lblStep5IecPcc1Value")].text = QStringLiteral("Yes");
    globals->SystemCount = 2;
    globals->Options.Pcc1Enabled = false;
    projectInfo.show();
    EXPECT_EQ(labelText(projectInfo, "FIELD01"), QStringLiteral("Water plant"));
    EXPECT_EQ(labelText(projectInfo, "FIELD03"), QStringLiteral("Engineer"));
    EXPECT_EQ(labelText(projectInfo, "VTHD_PCT_PCC2"), QStringLiteral("4.21 %"));
    EXPECT_EQ(labelText(projectInfo, "ITHD_PCT_PCC1"), QStringLiteral("1,234.5 A"));
    EXPECT_EQ(labelText(projectInfo, "lblStep5DedicatedPcc2Value"), QStringLiteral("No"));
    EXPECT_EQ(labelText(projectInfo, "lblStep5IecPcc1Value"), QStringLiteral("Yes"));
    EXPECT_TRUE(projectInfo.findChild<QWidget*>(QStringLiteral("PCC2_COLUMN_INFO"))->isVisible());
    EXPECT_TRUE(projectInfo.findChild<QWidget*>(QStringLiteral("PCC2_COLUMN_INFO2"))->isVisible());
    EXPECT_FALSE(projectInfo.findChild<QWidget*>(QStringLiteral("VTHD_PCT_PCC3"))->isVisible());
    projectInfo.hide();

    // A project without systems has no results, whatever the last project showed.
    globals->SystemCount = 0;
    projectInfo.show();
    EXPECT_EQ(labelText(projectInfo, "VTHD_PCT_PCC2"), QStringLiteral("0.0"));
    EXPECT_EQ(labelText(projectInfo, "ITHD_PCT_PCC1"), QStringLiteral("0.0"));
    EXPECT_EQ(labelText(projectInfo, "lblStep5DedicatedPcc2Value"), QStringLiteral("N/A"));
    projectInfo.hide();
}

TEST_F(InfoWindowsTest, LimitsShowTheProgramsVoltageLimits) {
    calc->Limits.Special = 3;
    calc->Limits.General = 60;
    calc->Limits.Dedicated = 7.25f;
    limits.show();
    EXPECT_EQ(labelText(limits, "Special_Limit"), QStringLiteral("3.0 %"));
    EXPECT_EQ(labelText(limits, "General_Limit"), QStringLiteral("60.0 %"));
    EXPECT_EQ(labelText(limits, "Dedicated_Limit"), QStringLiteral("7.3 %")) << "halves away from zero, as every one-decimal text";
    EXPECT_EQ(labelText(limits, "lblTddRow3"), QStringLiteral("12.0%"));
    limits.hide();
}

TEST(TLinkTest, AsksForItsTargetOrReportsTheClick) {
    TLink link;
    int clicks = 0;
    std::vector<QUrl> requested;
    QObject::connect(&link, &TLink::clicked, [&clicks] { ++clicks; });
    QObject::connect(&link, &TLink::openRequested, [&requested](const QUrl& url) { requested.push_back(url); });
    link.resize(100, 20);

    QTest::mouseClick(&link, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(requested.empty());

    link.setURL(QStringLiteral("https://example.org/a b"));
    QTest::mouseClick(&link, Qt::LeftButton);
    EXPECT_EQ(clicks, 1) << "with a target only the opening is asked for";
    ASSERT_EQ(requested.size(), 1u);
    EXPECT_EQ(requested[0].host(), QStringLiteral("example.org"));

    EXPECT_TRUE(link.font().underline());
    EXPECT_EQ(link.fontColor(), QColor(Qt::blue));
}

TEST(TLinkTest, HoverRestoresTheColourAndCursorItHadBefore) {
    TLink link;
    link.setFontColor(Qt::darkGreen);
    link.setCursor(Qt::IBeamCursor);
    link.setHoverColor(Qt::magenta);
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(&link, &enter);
    EXPECT_EQ(link.fontColor(), QColor(Qt::magenta));
    EXPECT_EQ(link.cursor().shape(), Qt::PointingHandCursor);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&link, &leave);
    EXPECT_EQ(link.fontColor(), QColor(Qt::darkGreen));
    EXPECT_EQ(link.cursor().shape(), Qt::IBeamCursor);
}

} // namespace
} // namespace drelm::app::test

