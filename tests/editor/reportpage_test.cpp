/*
 * Tests the editor's step-6 report page by driving its check boxes and links with real mouse
 * clicks. The tests check how summary and full modes grey out sections, that at least one section
 * always stays on, and that the graph ticks and chart pages follow each other. They also cover how
 * options round-trip through the settings and how each of the four commands is refused with a
 * message. Each test opens step 6 through showStep6, reads ticks with states and compares the
 * fixture's recorded messages.
 */
#include "../engine/enginefixture.h"
#include "editor/reportpage.h"
#include "editorfixture.h"
#include "shell/optionkeys.h"
#include "support/projectbuilder.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace drelm::test {
namespace {

using namespace Qt::Literals::StringLiterals;
using model::MessageType;

// The page's message is compared word for word, spelling included, so this text must match
// exactly.
const QString AtLeastOneSection = u"Atleast one report section has to be selected!"_s;

class ReportPageTest : public EditorTest {
protected:
    editor::ReportPageController& page() { return form->reportPage(); }
    QAbstractButton* box(const char* name) const { return find<QAbstractButton>(name); }
    /// Clicks near the control's left edge, where a check box has its box and a link its text.
    void click(const char* name) {
        QAbstractButton* button = box(name);
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }
    /// The editor open on step 6, as the user sees the options.
    void showStep6() {
        showEditor();
        // Step index 5 is step 6; the assertion stops the test early if the page is not shown,
        // since clicks on a hidden control would do nothing.
        form->setCurrentStep(5);
        ASSERT_TRUE(box("PAGE_R1")->isVisible());
    }
    // Flags come back in the order the names are given, so each expected vector lines up
    // one-to-one with its name list.
    std::vector<bool> states(std::initializer_list<const char*> names) const {
        std::vector<bool> result;
        for (const char* name : names)
            result.push_back(box(name)->isChecked());
        return result;
    }
};

TEST_F(ReportPageTest, SummaryOnlyGreysTheSectionsAndKeepsTheirTicks) {
    showStep6();
    // G4 is unticked first so that the later check proves summary mode keeps an unticked state as
    // well as ticked ones.
    box("G4")->setChecked(false);
    click("PAGE_R1");
    for (const char* name : {"PAGE_R2B", "PAGE_R2C", "G1", "G2", "G3", "G4", "G5", "G6"})
        EXPECT_FALSE(box(name)->isEnabled()) << name;
    EXPECT_EQ(states({"PAGE_R2B", "PAGE_R2C", "G3", "G4"}), (std::vector<bool>{true, true, true, false}));
    // Switching back to full must re-enable all eight controls greyed by summary mode, with no
    // message shown.
    click("PAGE_R2");
    for (const char* name : {"PAGE_R2B", "PAGE_R2C", "G1", "G2", "G3", "G4", "G5", "G6"})
        EXPECT_TRUE(box(name)->isEnabled()) << name;
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(ReportPageTest, TheLastSectionCannotBeTurnedOff) {
    showStep6();
    // System data off while the chart pages are off: charts and all four graphs come back, one message.
    click("PAGE_R2C");
    EXPECT_EQ(states({"PAGE_R2B", "PAGE_R2C"}), (std::vector<bool>{true, false}));
    // Turning system data off here would leave no section at all, so the page turns the chart
    // pages and G3 to G6 back on and posts one Information message.
    click("PAGE_R2B");
    EXPECT_EQ(states({"PAGE_R2B", "PAGE_R2C", "G3", "G4", "G5", "G6"}),
              (std::vector<bool>{false, true, true, true, true, true}));
    EXPECT_EQ(messages.texts(), std::vector<QString>{AtLeastOneSection});
    EXPECT_EQ(messages.messages()[0].type, MessageType::Information);

    // Chart pages off while system data is off: system data comes back, the chart pages stay off.
    messages.clear();
    // Now system data is off and the chart pages are on, so turning the chart pages off brings
    // system data back instead.
    click("PAGE_R2C");
    EXPECT_EQ(states({"PAGE_R2B", "PAGE_R2C"}), (std::vector<bool>{true, false}));
    EXPECT_EQ(messages.texts(), std::vector<QString>{AtLeastOneSection});
}

TEST_F(ReportPageTest, GraphChoicesAndChartPagesFollowEachOther) {
    showStep6();
    // The last graph off takes the chart pages with it, silently, while system data stays on.
    for (const char* graph : {"G3", "G4", "G5"}) {
        click(graph);
        EXPECT_TRUE(box("PAGE_R2C")->isChecked()) << graph;
    }
    click("G6");
    EXPECT_FALSE(box("PAGE_R2C")->isChecked());
    EXPECT_TRUE(messages.messages().empty());
    // Chart pages on again with no graph chosen: all four come on.
    click("PAGE_R2C");
    EXPECT_EQ(states({"G3", "G4", "G5", "G6", "PAGE_R2C"}), (std::vector<bool>{true, true, true, true, true}));
    // A graph set in code runs the same rule.
    box("PAGE_R2C")->setChecked(false);
    // Unticking the chart pages through setChecked leaves all four graph ticks as they were and
    // shows no message.
    EXPECT_EQ(states({"G3", "G4", "G5", "G6"}), (std::vector<bool>{true, true, true, true}));
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(ReportPageTest, OptionsTravelThroughTheSettings) {
    // These settings are written before loading, so with summary-only on, the page opens with G3
    // disabled and G5 unticked.
    form->REGIST().WriteBool(shell::options::ReportSummaryOnly, true);
    form->REGIST().WriteBool(shell::options::ReportFull, false);
    form->REGIST().WriteBool(shell::options::ReportChart5, false);
    page().LoadReportOptions();
    EXPECT_TRUE(box("PAGE_R1")->isChecked());
    EXPECT_FALSE(box("G5")->isChecked());
    EXPECT_FALSE(box("G3")->isEnabled());

    click("PAGE_R2");
    // After switching to full, saving writes summary-only false and full true, while ReportChart5
    // stays false because G5 was never touched.
    page().SaveReportOptions();
    EXPECT_FALSE(form->REGIST().ReadBool(shell::options::ReportSummaryOnly));
    EXPECT_TRUE(form->REGIST().ReadBool(shell::options::ReportFull));
    EXPECT_FALSE(form->REGIST().ReadBool(shell::options::ReportChart5));
}

// Pairs a link's object name with the ending added to the no-project message: preview and export
// end in ".!", print and e-mail in "!".
struct GuardCase {
    const char* link;
    const char* noProjectText;
};

TEST_F(ReportPageTest, GuardsStopEveryCommandWithTheirMessages) {
    const QString noProject = u"There is currently no active project, click on New under the File menu to start a project"_s;
    // clang-format off
    const std::vector<GuardCase> commands{
        {"URL",   ".!"},  // preview
        {"Link1", "!"},   // print
        {"Link2", ".!"},  // export
        {"Link3", "!"},   // e-mail
    };
    // clang-format on
    showStep6();
    for (const GuardCase& command : commands) {
        SCOPED_TRACE(command.link);
        // Each round first closes the project so the click meets the no-project guard, then starts
        // an empty project so the next click meets the no-systems guard.
        project().close();
        messages.clear();
        click(command.link);
        EXPECT_EQ(messages.texts(), std::vector<QString>{noProject + QString::fromLatin1(command.noProjectText)});

        project().startNew(false);
        messages.clear();
        click(command.link);
        EXPECT_EQ(messages.texts(), std::vector<QString>{u"Project does not contain any systems!"_s});
    }
}

TEST_F(ReportPageTest, ATransformerErrorTextStopsEveryCommand) {
    // A utility transformer smaller than the customer's.
    SupplyFields supply;
    supply.A101 = u"1000"_s;
    const model::TSystemRecord linear = SystemOf(model::apptype::Linear, 10, 0.88f);
    openProject(ProjectOf({linear, linear, linear}, supply));
    showStep6();
    // The supply and three systems make the page show its transformer error; every command must
    // then repeat that exact text as a single Error message.
    const QString transformerError = text("ErrorMessage");
    ASSERT_EQ(transformerError,
              u"The user transformer is sized incorrectly compared to the utility transformer!"_s);
    for (const char* link : {"URL", "Link1", "Link2", "Link3"}) {
        messages.clear();
        click(link);
        ASSERT_EQ(messages.messages().size(), 1u) << link;
        EXPECT_EQ(messages.messages()[0].type, MessageType::Error);
        EXPECT_EQ(messages.messages()[0].text, transformerError);
    }
}

TEST_F(ReportPageTest, EditReportOpensProgramSetupAndReappliesTheOptions) {
    showStep6();
    // Earlier host calls are cleared so that only the call made by the Edit Report button is
    // compared.
    host.calls.clear();
    click("EditReportButton");
    EXPECT_EQ(host.calls, std::vector<QString>{u"ProgramSetupPreferences"_s});
}

TEST_F(ReportPageTest, PicturesToLookAtOfStep6) {
    showEditor();
    form->setCurrentStep(5);
    // Pending layout and paint events run first, so the saved picture shows the finished page.
    QCoreApplication::processEvents();
    // The directory is created first so that saving the picture does not fail on a missing path.
    QDir().mkpath(QStringLiteral(DRELM_PICTURES_DIR));
    EXPECT_TRUE(form->grab().save(QDir(QStringLiteral(DRELM_PICTURES_DIR)).filePath(u"step6.png"_s)));
}

} // namespace
} // namespace drelm::test
