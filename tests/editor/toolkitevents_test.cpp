/*
 * Tests the editor's handler hooks for toolkit controls, and its key filters, against real Qt
 * widgets in one window. Each test connects a counting lambda to a control through one hook. It
 * then changes the control in code, or by simulated keys and focus moves, and checks how often the
 * handler ran. The key filter test types strings into bare line edits and compares the text that
 * is kept.
 */
#include "editor/keyfilters.h"
#include "editor/toolkitevents.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

namespace drelm::editor {
namespace {

/// A small window with one control of each kind the editor's handlers are connected to.
class ToolkitEventsTest : public ::testing::Test {
protected:
    // The controls are made unparented by the member initialisers; adding them to the layout makes
    // window their parent, so they are freed with window.
    ToolkitEventsTest() {
        auto* layout = new QVBoxLayout(&window);
        for (QWidget* control : std::initializer_list<QWidget*>{box, radio, edit, other, combo, pages})
            layout->addWidget(control);
        combo->addItems({QStringLiteral("60"), QStringLiteral("50")});
        pages->addTab(new QWidget, QStringLiteral("one"));
        pages->addTab(new QWidget, QStringLiteral("two"));
    }

    // Needed only by the tests that depend on focus or key navigation. A failed assertion here
    // ends only this helper, not the calling test.
    void showWindow() {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    QWidget window;
    QCheckBox* box = new QCheckBox;
    QRadioButton* radio = new QRadioButton;
    QLineEdit* edit = new QLineEdit;
    QLineEdit* other = new QLineEdit;
    QComboBox* combo = new QComboBox;
    QTabWidget* pages = new QTabWidget;
    // Counts handler calls. Each test gets a new fixture, so it starts at 0.
    int runs = 0;
};

TEST_F(ToolkitEventsTest, CheckStatesSetInCodeRunTheClickHandlerOnlyWhenTheyChange) {
    onCheckClick(box, [this] { ++runs; });
    onCheckClick(radio, [this] { ++runs; });
    // The box starts unchecked, so this is no change and nothing runs. The two real changes below
    // make 2, and click() makes 3.
    box->setChecked(false);
    EXPECT_EQ(runs, 0);
    box->setChecked(true);
    radio->setChecked(true);
    EXPECT_EQ(runs, 2);
    box->click();
    EXPECT_EQ(runs, 3);
}

TEST_F(ToolkitEventsTest, EditTextSetInCodeRunsTheChangeHandler) {
    onTextChange(edit, [this] { ++runs; });
    edit->setText(QStringLiteral("12"));
    // The key makes the text "123", so setting "123" again is no change. The total is 2: the first
    // setText and the key.
    QTest::keyClick(edit, Qt::Key_3);
    edit->setText(QStringLiteral("123"));
    EXPECT_EQ(runs, 2);
}

TEST_F(ToolkitEventsTest, ComboRunsItsHandlerForTheUsersPickOnly) {
    onComboChange(combo, [this] { ++runs; });
    // Index changes made in code never count. Only after the window is active does the Down key on
    // the focused combo count, as the user's pick.
    combo->setCurrentIndex(1);
    combo->setCurrentIndex(0);
    EXPECT_EQ(runs, 0);
    showWindow();
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_EQ(runs, 1);
}

TEST_F(ToolkitEventsTest, PageChangedInCodeRunsThePageChangeHandler) {
    onPageChange(pages, [this] { ++runs; });
    pages->setCurrentIndex(1);
    // The page is already 1, so the second call changes nothing and the count stays at 1.
    pages->setCurrentIndex(1);
    EXPECT_EQ(runs, 1);
}

TEST_F(ToolkitEventsTest, ExitRunsWhenTheFocusMovesToAnotherControlOfTheWindow) {
    onExit(edit, [this] { ++runs; });
    showWindow();
    edit->setFocus();
    other->setFocus();
    EXPECT_EQ(runs, 1);
    // Moving focus back into edit is not an exit from edit. Only leaving it again, below, makes
    // the second run.
    edit->setFocus();
    EXPECT_EQ(runs, 1);
    window.clearFocus();
    other->setFocus();
    EXPECT_EQ(runs, 2);
}

TEST_F(ToolkitEventsTest, KeyFiltersDropWhatTheyRejectAndLeaveEditingKeysAlone) {
    struct Case {
        KeyFilter filter;
        const char* typed;
        const char* kept;
    };
    // Each row gives a filter, the keys typed and the text kept. For example, KEYLOCK drops the
    // letters, minus, comma and space from "1a-,2.5 x" and keeps "12.5".
    const Case cases[] = {
        {KEYLOCK, "1a-,2.5 x", "12.5"},
        {A110KeyPress, "1.2a3", "123"},
        {ZipForKeyPress, "12-34", "1234"},
        {ProjectNameKeyPress, "A=[b] c", "Ab c"},
    };
    for (const Case& c : cases) {
        QLineEdit input;
        onKeyPress(&input, c.filter);
        QTest::keyClicks(&input, QString::fromLatin1(c.typed));
        EXPECT_EQ(input.text(), QString::fromLatin1(c.kept)) << c.typed;
    }
    // Editing keys pass through KEYLOCK. Backspace removes the 3, Home moves to the start and
    // Delete removes the 1, which leaves "2".
    QLineEdit input;
    input.setText(QStringLiteral("123"));
    onKeyPress(&input, KEYLOCK);
    QTest::keyClick(&input, Qt::Key_Backspace);
    QTest::keyClick(&input, Qt::Key_Home);
    QTest::keyClick(&input, Qt::Key_Delete);
    EXPECT_EQ(input.text(), QStringLiteral("2"));
}

TEST(ComboLockTest, RejectsBackspaceOnly) {
    // QChar(8) is backspace, for which ComboLock returns a null QChar; any other character comes
    // back unchanged.
    EXPECT_TRUE(ComboLock(QChar(8)).isNull());
    EXPECT_EQ(ComboLock(u'a'), QChar(u'a'));
}

} // namespace
} // namespace drelm::editor
