// The wizard as a keyboard user and a user without PCC1 go through it.

#include "editorfixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace drelm::test {
namespace {

using namespace Qt::Literals::StringLiterals;

class WizardPathsTest : public EditorTest {
protected:
    void click(const char* name) {
        auto* button = find<QAbstractButton>(name);
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }
    QTabBar* stepTabs() const { return find<QTabWidget>("PageControl1")->tabBar(); }
    void clickStepTab(int step) {
        QTest::mouseClick(stepTabs(), Qt::LeftButton, {}, stepTabs()->tabRect(step).center());
    }
    bool enabled(const char* name) const { return find(name)->isEnabled(); }
    bool ticked(const char* name) const { return find<QAbstractButton>(name)->isChecked(); }
};

TEST_F(WizardPathsTest, StartProjectPutsTheCursorInTheProjectField) {
    setOptions([](model::TProgramOptions& options) { options.ShowIntroScreen = true; });
    showEditor();
    ASSERT_TRUE(shown("PROJECTPANEL"));
    click("BitBtn22");
    ASSERT_EQ(QApplication::focusWidget(), find<QWidget>("ProjectName"));
    QTest::keyClicks(QApplication::focusWidget(), u"Plant 4"_s);
    EXPECT_EQ(text("ProjectName"), u"Plant 4"_s);
}

TEST_F(WizardPathsTest, TheStepTabsShowTheKeyboardFocus) {
    showEditor();
    QTabBar* tabs = stepTabs();
    const QImage unfocused = tabs->grab().toImage();
    // Tab through the page until the step tabs have the focus, as a keyboard user does.
    for (int presses = 0; presses < 60 && !tabs->hasFocus(); ++presses)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(tabs->hasFocus());
    const QImage focused = tabs->grab().toImage();
    QDir().mkpath(QStringLiteral(DRELM_PICTURES_DIR));
    focused.save(QStringLiteral(DRELM_PICTURES_DIR "/wizard-tabs-focused.png"));
    EXPECT_NE(focused, unfocused);
    // The focus moves with the arrow keys, and the focus mark with it.
    QTest::keyClick(tabs, Qt::Key_Right);
    EXPECT_EQ(form->currentStep(), 1);
    EXPECT_NE(tabs->grab().toImage(), focused);
}

TEST_F(WizardPathsTest, WithoutPcc1StepSixGreysThePcc1Graphs) {
    const char* const pcc1Graphs[] = {"G3", "G4"};
    const char* const otherChoices[] = {"G1", "G2", "G5", "G6", "PAGE_R2B", "PAGE_R2C"};
    showEditor();
    clickStepTab(1);
    click("PCC1_ENABLE");
    ASSERT_FALSE(session->settings.options().Pcc1Enabled);
    clickStepTab(5);
    for (const char* name : pcc1Graphs) {
        EXPECT_FALSE(enabled(name)) << name;
        EXPECT_TRUE(ticked(name)) << name << " keeps its tick for when PCC1 is back";
    }
    for (const char* name : otherChoices)
        EXPECT_TRUE(enabled(name)) << name;

    // The PCC2 graphs off leave no chart for the chart pages; the summary and back keep PCC1's grey.
    click("G5");
    click("G6");
    EXPECT_FALSE(ticked("PAGE_R2C"));
    click("PAGE_R1");
    click("PAGE_R2");
    EXPECT_FALSE(enabled("G3"));
    EXPECT_TRUE(enabled("G5"));

    clickStepTab(1);
    click("PCC1_ENABLE");
    clickStepTab(5);
    for (const char* name : pcc1Graphs)
        EXPECT_TRUE(enabled(name)) << name;
    EXPECT_TRUE(messages.messages().empty());

    // A project shown with PCC1 off greys them from the start.
    form->close();
    setOptions([](model::TProgramOptions& options) { options.Pcc1Enabled = false; });
    showEditor();
    clickStepTab(5);
    EXPECT_FALSE(enabled("G3"));
    EXPECT_FALSE(enabled("G4"));
}

} // namespace
} // namespace drelm::test
