#include "shellfixture.h"

#include "app/tlink.h"
#include "support/controlnames.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using drelm::test::Control;

namespace drelm::app::test {
namespace {

using InfoWindowsTest = ShellTest;

// A missing label yields a readable "(missing NAME)" value, so the comparison fails with a clear
// message instead of dereferencing null.
QString labelText(const QWidget& window, const char* name) {
    const auto* label = Control<QLabel>(window, name);
    return label != nullptr ? label->text() : QStringLiteral("(missing %1)").arg(QLatin1String(name));
}

/// True when the label draws its text character for character, tags included, as typed.
bool drawnAsTyped(const QWidget& window, const char* name) {
    const auto* label = Control<QLabel>(window, name);
    // If Qt treated the text as rich text, the tags would not be drawn and the size hint would be
    // narrower than the raw string's advance; a missing label counts as false.
    return label != nullptr && label->sizeHint().width() >= label->fontMetrics().horizontalAdvance(label->text());
}

TEST_F(InfoWindowsTest, AboutShowsVersionTitleAndWebSite) {
    about.show();
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About Tamarel Pelmox Quelvane"));
    EXPECT_EQ(labelText(about, "Version"), QStringLiteral("Version 1.1.0.0"));
    EXPECT_EQ(Control<TLink>(about, "URL")->URL(), QLatin1String(WebSite));
    // The point (4, 4) lies inside the link, so the click lands on it rather than next to it.
    QTest::mouseClick(Control<TLink>(about, "URL"), Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_EQ(desktop.opened, QStringList{QLatin1String(WebSite)});
    QTest::keyClick(&about, Qt::Key_Escape);
    EXPECT_FALSE(about.isVisible());
}

// Names with markup-like characters are the user's text: shown as typed, never as formatting.
TEST_F(InfoWindowsTest, UserTextsShowAsTyped) {
    using Text = model::Project::Text;
    // Short enough for the title's 25 characters.
    const QString company = QStringLiteral(u"<b>Fa\u00e7on</b> & <i>Co</i>");
    // The same markup-like string goes into all four fields, so each of FIELD01 to FIELD04 must
    // show it unchanged.
    project().startNew(false);
    for (const Text field : {Text::ProjectName, Text::Contact, Text::Title, Text::Company})
        project().setText(field, company);
    projectInfo.show();
    for (const char* field : {"FIELD01", "FIELD02", "FIELD03", "FIELD04"}) {
        EXPECT_EQ(labelText(projectInfo, field), company) << field;
        EXPECT_TRUE(drawnAsTyped(projectInfo, field)) << field;
    }
    projectInfo.hide();
    // An empty name makes the window fall back to its "<No Name>" placeholder, which also looks
    // like a tag and must still be drawn as plain text.
    project().setText(Text::ProjectName, QString());
    projectInfo.show();
    EXPECT_TRUE(drawnAsTyped(projectInfo, "FIELD01")) << "<No Name> is text, not a tag";
    projectInfo.hide();

    // The status bar repeats the project name after a fixed prefix, and it too must not format the
    // markup.
    project().setText(Text::ProjectName, company);
    EXPECT_EQ(panel("StatusPanel1"), QStringLiteral("Project Name: ") + company);
    EXPECT_TRUE(drawnAsTyped(form, "StatusPanel1"));
}

/// Project Information's result labels by object name.
Values resultsShown(const TProjectInfo& window) {
    // Only result labels are collected, keyed by object name, so two snapshots can be compared as
    // wholes.
    Values shown;
    for (const QLabel* label : window.findChildren<QLabel*>())
        if (label->objectName().contains(QLatin1String("_PCT_")) ||
            label->objectName().startsWith(QLatin1String("lblStep5")))
            shown[label->objectName()] = label->text();
    return shown;
}

TEST_F(InfoWindowsTest, ProjectInformationShowsTheProjectsNamesAndResults) {
    // With the PCC1 option on and a new empty project, every result is zero or "N/A" and the PCC2
    // column stays hidden.
    setOptions([](model::TProgramOptions& options) { options.Pcc1Enabled = true; });
    project().startNew(false);
    projectInfo.show();
    EXPECT_EQ(labelText(projectInfo, "FIELD01"), QStringLiteral("<No Name>"));
    EXPECT_EQ(labelText(projectInfo, "FIELD02"), QStringLiteral("<Not Defined>"));
    EXPECT_EQ(labelText(projectInfo, "FIELD04"), QStringLiteral("<Not Defined>"));
    // This empty-project snapshot is the baseline for the final check below.
    const Values none = resultsShown(projectInfo);
    EXPECT_EQ(none.at(QStringLiteral("VTHD_PCT_PCC1")), QStringLiteral("0.0")) << "no systems: no results";
    EXPECT_EQ(none.at(QStringLiteral("lblStep5IecPcc2Value")), QStringLiteral("N/A"));
    EXPECT_FALSE(Control<QWidget>(projectInfo, "PCC2_COLUMN_INFO")->isVisible());
    projectInfo.hide();

    // Drives whose harmonics fail the limits at the small customer transformer.
    supply.A105 = QStringLiteral("300");
    model::ProjectData plant = pumps(3, QStringLiteral("Water plant"));
    plant.Record.Title = QStringLiteral("Engineer");
    // With PCC1 off and a loaded plant, both PCC2 columns show non-zero distortion, while the PCC3
    // values stay hidden.
    setOptions([](model::TProgramOptions& options) { options.Pcc1Enabled = false; });
    project().open(plant, QString());
    projectInfo.show();
    EXPECT_EQ(labelText(projectInfo, "FIELD01"), QStringLiteral("Water plant"));
    EXPECT_EQ(labelText(projectInfo, "FIELD03"), QStringLiteral("Engineer"));
    const Values plantShown = resultsShown(projectInfo);
    EXPECT_NE(plantShown.at(QStringLiteral("VTHD_PCT_PCC2")), QStringLiteral("0.0"));
    EXPECT_NE(plantShown.at(QStringLiteral("ITHD_PCT_PCC2")), QStringLiteral("0.0"));
    EXPECT_EQ(plantShown.at(QStringLiteral("lblStep5DedicatedPcc2Value")), QStringLiteral("No"));
    EXPECT_TRUE(Control<QWidget>(projectInfo, "PCC2_COLUMN_INFO")->isVisible());
    EXPECT_TRUE(Control<QWidget>(projectInfo, "PCC2_COLUMN_INFO2")->isVisible());
    EXPECT_FALSE(Control<QWidget>(projectInfo, "VTHD_PCT_PCC3")->isVisible());
    projectInfo.hide();

    // A project without systems has no results, whatever the last project showed.
    project().open(pumps(0), QString());
    projectInfo.show();
    EXPECT_EQ(differences(resultsShown(projectInfo), none), "");
    projectInfo.hide();
}

TEST_F(InfoWindowsTest, LimitsShowTheProgramsVoltageLimits) {
    // The dedicated limit of 7.25 must show as 7.3, which checks rounding of a halfway value to
    // one decimal.
    setOptions([](model::TProgramOptions& options) { options.Limits = {3, 60, 7.25f}; });
    limits.show();
    EXPECT_EQ(labelText(limits, "Special_Limit"), QStringLiteral("3.0 %"));
    EXPECT_EQ(labelText(limits, "General_Limit"), QStringLiteral("60.0 %"));
    EXPECT_EQ(labelText(limits, "Dedicated_Limit"), QStringLiteral("7.3 %")) << "halves away from zero, as every one-decimal text";
    EXPECT_EQ(labelText(limits, "lblTddRow3"), QStringLiteral("12.0%"));
    limits.hide();
}

// Without a URL a click emits clicked; once a URL is set, a click emits only openRequested, and
// the URL is still parsed with its space.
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

    // By default a link is drawn underlined in blue.
    EXPECT_TRUE(link.font().underline());
    EXPECT_EQ(link.fontColor(), QColor(Qt::blue));
}

// The hover colour and the pointing-hand cursor apply only while the mouse is over the link;
// leaving must restore the colour and cursor set earlier, not the defaults.
TEST(TLinkTest, HoverRestoresTheColourAndCursorItHadBefore) {
    TLink link;
    link.setFontColor(Qt::darkGreen);
    link.setCursor(Qt::IBeamCursor);
    link.setHoverColor(Qt::magenta);
    // The local, scene and global positions are the same point, which is enough for the widget's
    // enter handling.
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

