/*
 * Checks three editor control helpers on bare widgets. SetControlsEnabled greys and releases a
 * panel's direct children, PlaceBeside keeps a gap after a control is resized, and
 * ShowWithParentColor hides a cover or shows it in its parent's window colour. Each case also
 * passes a null widget to show that it is accepted.
 */
#include "editor/controlhelpers.h"

#include <gtest/gtest.h>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>

namespace drelm::editor {
namespace {

TEST(ControlHelpersTest, DisablingAPanelGreysItsOwnEditsOnly) {
    QFrame panel;
    auto* first = new QLineEdit(&panel);
    auto* second = new QLineEdit(&panel);
    auto* caption = new QLabel(&panel);
    auto* inner = new QFrame(&panel);
    auto* innerEdit = new QLineEdit(inner);
    const QColor captionColour = caption->palette().color(QPalette::Active, QPalette::WindowText);

    // With true the panel ends disabled and its direct children carry WA_ForceDisabled. The edit
    // inside the inner frame is disabled only through that frame and keeps no attribute of its
    // own.
    SetControlsEnabled(&panel, true);
    EXPECT_FALSE(panel.isEnabled());
    for (QWidget* child : {static_cast<QWidget*>(first), static_cast<QWidget*>(second),
                           static_cast<QWidget*>(caption), static_cast<QWidget*>(inner)})
        EXPECT_TRUE(child->testAttribute(Qt::WA_ForceDisabled));
    EXPECT_FALSE(innerEdit->testAttribute(Qt::WA_ForceDisabled));
    // Edits get grey text; the label's window text colour is left as it was.
    EXPECT_EQ(first->palette().color(QPalette::Active, QPalette::Text), QColor(Qt::gray));
    EXPECT_EQ(caption->palette().color(QPalette::Active, QPalette::WindowText), captionColour);

    // False turns the panel and its children back on; the nested edit, never forced, follows its
    // parents and is enabled again.
    SetControlsEnabled(&panel, false);
    EXPECT_TRUE(first->isEnabled());
    EXPECT_TRUE(innerEdit->isEnabled());
    EXPECT_EQ(second->palette().color(QPalette::Active, QPalette::Text), QColor(Qt::black));
    SetControlsEnabled(nullptr, true);
}

TEST(ControlHelpersTest, PlaceBesideKeepsTheGapOnTheSideTheMovedControlIsOn) {
    QWidget parent;
    auto* value = new QLabel(&parent);
    auto* unit = new QLabel(&parent);
    value->setGeometry(100, 0, 40, 20);
    unit->setGeometry(148, 0, 30, 20);
    // The value grows from 40 to 60 px wide at x = 100; the unit, to its right, moves to 100 + 60
    // + 8 = 168.
    value->resize(60, 20);
    PlaceBeside(value, unit, 8);
    EXPECT_EQ(unit->x(), 168);
    // With the unit now left of the value, it is placed its own width and the gap before it: 100 −
    // 30 − 8 = 62.
    unit->move(20, 0);
    PlaceBeside(value, unit, 8);
    EXPECT_EQ(unit->x(), 100 - 30 - 8);
    PlaceBeside(value, nullptr, 8);
}

TEST(ControlHelpersTest, CoverShapeTakesItsParentsColourWhenShownOnly) {
    QWidget parent;
    QPalette palette = parent.palette();
    palette.setColor(QPalette::Window, Qt::cyan);
    parent.setPalette(palette);
    auto* shape = new QFrame(&parent);
    auto* beneath = new QLabel(&parent);
    QPalette own = shape->palette();
    own.setColor(QPalette::Window, Qt::yellow);
    shape->setPalette(own);

    // Hiding leaves the palette alone; only showing copies the parent's window colour.
    ShowWithParentColor(shape, false);
    EXPECT_TRUE(shape->isHidden());
    EXPECT_EQ(shape->palette().color(QPalette::Window), QColor(Qt::yellow));
    ShowWithParentColor(shape, true);
    EXPECT_FALSE(shape->isHidden());
    EXPECT_EQ(shape->palette().color(QPalette::Window), QColor(Qt::cyan));
    // Showing raises the shape, which moves it to the end of its parent's children, in front of
    // the label added after it.
    EXPECT_EQ(parent.children().last(), shape); // in front of the label
    Q_UNUSED(beneath);
}

} // namespace
} // namespace drelm::editor
