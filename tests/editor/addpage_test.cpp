// The system page as a user reaches it from the overview: what it starts with, where the cursor is, and what
// the overview's commands work on after leaving it.

#include "editor/systemselection.h"
#include "systemsfixture.h"

#include <functional>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

namespace drelm::test {
namespace {

using model::MessageAnswer;

class AddPageTest : public SystemsTest {
protected:
    void click(const char* button) { QTest::mouseClick(find<QPushButton>(button), Qt::LeftButton); }
    void clickStepTab(int step) {
        QTabBar* bar = find<QTabWidget>("PageControl1")->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(step).center());
    }
    /// Edit and Remove work on the highlighted system "System <n>", with no message but Remove's question.
    void expectEditAndRemoveWorkOn(int n) {
        messages.clear();
        click("Edit");
        EXPECT_TRUE(messages.texts().empty());
        EXPECT_TRUE(shown("SystemAddPage"));
        EXPECT_EQ(text("SystemIndentification"), u"System %1"_s.arg(n));
        click("BitBtn11");

        const int count = project().systemCount();
        messages.answer({MessageAnswer::Yes});
        click("Remove");
        EXPECT_EQ(messages.texts(), (std::vector<QString>{u"Remove system?"_s}));
        EXPECT_EQ(project().systemCount(), count - 1);
        EXPECT_EQ(project().system(n), nullptr);
        EXPECT_FALSE(systemCaptions().contains(u"System %1"_s.arg(n)));
    }
};

TEST_F(AddPageTest, LeavingTheAddPageWithoutAddingSelectsTheHighlightedSystemAgain) {
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"Go Back", [this] { click("AddSystemGoBack"); }},
        {"another step's tab and back",
         [this] {
             clickStepTab(3);
             clickStepTab(2);
         }},
    };
    for (const auto& [way, leave] : ways) {
        SCOPED_TRACE(way);
        fillSystems(3, model::apptype::TwelvePulse);
        form->hide();
        showEditor();
        form->setCurrentStep(2);
        clickItem(systemItems()[1]);
        ASSERT_EQ(form->selection().current(), 2);
        click("Add");
        ASSERT_TRUE(shown("SystemAddPage"));
        leave();
        ASSERT_TRUE(shown("ProjectOverview"));
        EXPECT_TRUE(systemItems()[1]->isSelected());
        expectEditAndRemoveWorkOn(2);
    }
}

TEST_F(AddPageTest, ARefusedSystemLeavesTheHighlightedSystemSelected) {
    fillSystems(250, model::apptype::TwelvePulse);
    showEditor();
    form->setCurrentStep(2);
    clickItem(systemItems()[4]);
    click("Add");
    ASSERT_EQ(messages.texts(), (std::vector<QString>{u"Maximum number of systems reached."_s}));
    EXPECT_TRUE(shown("ProjectOverview"));
    expectEditAndRemoveWorkOn(5);
}

// Typing right after Add or Edit goes into the system's name. Alt and the underlined letter press the button
// without moving the focus to it (animateClick is what the mnemonic runs; the offscreen platform delivers no
// mnemonics), so the focus stayed where Go Back had left it, on no visible widget, and the typing was lost.
TEST_F(AddPageTest, AddAndEditPutTheCursorInTheSystemIdentification) {
    fillSystems(2, model::apptype::Linear);
    showEditor();
    form->setCurrentStep(2);
    const auto pressByMnemonic = [this](const char* button) {
        find<QPushButton>(button)->animateClick();
        ASSERT_TRUE(QTest::qWaitFor([this] { return shown("SystemAddPage"); }));
    };
    for (const QString& name : {u"Pump 7"_s, u"Pump 8"_s}) {
        pressByMnemonic("Add");
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QTest::keyClicks(QApplication::focusWidget(), name);
        EXPECT_EQ(text("SystemIndentification"), name);
        click("AddSystemGoBack");
    }
    clickItem(systemItems()[1]);
    click("Edit");
    EXPECT_EQ(QApplication::focusWidget(), find<QWidget>("SystemIndentification"));
    click("BitBtn11");
    pressByMnemonic("Edit");
    EXPECT_EQ(QApplication::focusWidget(), find<QWidget>("SystemIndentification"));
}

// Systems alike are quick to add: Add keeps the motor power, number and efficiency the page holds, typed for
// the system added last or those of the system edited last. Numbers in another power unit would be wrong: in
// a new project in kW Add starts from the defaults in the new unit rather than from the numbers last typed,
// which were in HP.
TEST_F(AddPageTest, AddKeepsThePagesValuesUnlessThePowerUnitChanged) {
    showEditor();
    openAddPage("PULSE06");
    find<QLineEdit>("SystemIndentification")->setText(u"Pump"_s);
    typeInto("A109", u"75"_s);
    typeInto("A110", u"3"_s);
    typeInto("A112", u"0.80"_s);
    click("bibAddSystem");
    ASSERT_EQ(project().systemCount(), 1);
    const auto pageValues = [this] { return text("A109") + u' ' + text("A110") + u' ' + text("A112"); };
    click("Add");
    EXPECT_EQ(pageValues(), u"75.00 3 0.80"_s);
    typeInto("A109", u"40"_s);
    typeInto("A110", u"2"_s);
    click("bibAddSystem");
    ASSERT_EQ(project().systemCount(), 2);
    clickItem(systemItems()[0]);
    click("Edit");
    click("BitBtn11");
    click("Add");
    EXPECT_EQ(pageValues(), u"75.00 3 0.80"_s) << "the system edited last";
    click("AddSystemGoBack");
    form->close();

    project().startNew(true);
    showEditor();
    form->setCurrentStep(2);
    click("Add");
    EXPECT_EQ(text("POWER_LABEL_01"), u"kW"_s);
    EXPECT_EQ(text("A109"), u"100.00"_s);
    EXPECT_EQ(text("A110"), u"1"_s);
    EXPECT_NE(text("A112"), u"0.80"_s) << "the efficiency proposed for the power, not the one typed";
    EXPECT_FALSE(text("A112").isEmpty());
}

} // namespace
} // namespace drelm::test
