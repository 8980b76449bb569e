/*
 * Tests the systems tree of the editor and the pages around it, through SystemsTest's helpers. It
 * covers the categories and the empty-tree caption, adding and removing systems, and the refusal
 * at the most systems a project holds. It covers drag reordering, including where a drop lands,
 * the drop line and pointer, cancelled drags, and scrolling during a drag, and checks that the
 * project's order, the saved file and the results all follow the tree. It also covers editing a
 * system's kind, category totals and presets, the system tabs, the add page's drive lookup and
 * small-drive default, and the step-5 edit and calculation buttons.
 */
#include "editor/systemselection.h"
#include "engine/calculation.h"
#include "model/projectfile.h"
#include "model/units.h"
#include "systemsfixture.h"
#include "support/controlnames.h"

#include <functional>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace drelm::test {
namespace {

using model::MessageAnswer;

// An empty project shows one "No Systems Defined" category. The first system replaces it with four
// categories and selects the new item, whose number is 1.
TEST_F(SystemsTest, TheFirstSystemReplacesNoSystemsDefinedByTheFourCategories) {
    showEditor();
    EXPECT_EQ(categoryCaptions(), (QStringList{u"No Systems Defined"_s}));
    EXPECT_FALSE(form->selection().any());

    addSystem(u"Pump 1"_s, "PULSE06", u"50"_s);
    EXPECT_EQ(project().systemCount(), 1);
    EXPECT_EQ(categoryCaptions(), (QStringList{u"Linear Load Systems"_s, u"6 Pulse Systems"_s,
                                               u"12 Pulse Systems"_s, u"18 Pulse Systems"_s}));
    // Row 0 is the root, and its child 1 is "6 Pulse Systems", the second caption above; the new
    // system is that category's first child.
    QTreeWidgetItem* item = tree()->topLevelItem(0)->child(1)->child(0);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(0), u"Pump 1"_s);
    EXPECT_TRUE(item->isSelected());
    EXPECT_EQ(form->selection().current(), 1);
    EXPECT_EQ(text("lblStep3NumberOfSystemsValue"), u"1"_s);
    EXPECT_EQ(currentSystemsTab(), u"ttsMainSystemData"_s);
    EXPECT_TRUE(shown("ProjectOverview"));
    EXPECT_FALSE(shown("SystemAddPage"));
}

// A project that holds the most systems refuses the next one before the system page opens, rather than after
// the user filled it in; the tree's menu refuses it the same way.
TEST_F(SystemsTest, The251stSystemIsRefusedBeforeThePageOpens) {
    // 250 systems is the most a project holds, so any further add must be refused.
    fillSystems(250, model::apptype::TwelvePulse);
    showEditor();
    form->setCurrentStep(2);
    ASSERT_EQ(systemItems().size(), 250u);
    // A copy taken before, so the refusals can be shown to change nothing in the project's data.
    const model::ProjectData before = project().data();
    const auto fromMenu = [this] {
        QWidget* viewport = tree()->viewport();
        const QPoint at = tree()->visualItemRect(systemItems().front()).center();
        // The right click selects the row under the pointer, and the context-menu request then
        // opens ppmSystems at that point; the test waits up to 2 s for the menu to show.
        QTest::mouseClick(viewport, Qt::RightButton, {}, at);
        QContextMenuEvent request(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
        QCoreApplication::sendEvent(viewport, &request);
        auto* menu = Control<QMenu>(*tree(), "ppmSystems");
        ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 2000));
        QAction* add = Control<QAction>(*menu, "mnuAddSystem");
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(add).center());
    };
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"Add button", [this] { QTest::mouseClick(find<QPushButton>("Add"), Qt::LeftButton); }},
        {"tree menu", fromMenu},
    };
    // Messages are cleared for each way, so each way must give exactly the one refusal and leave
    // the overview in place.
    for (const auto& [way, add] : ways) {
        messages.clear();
        add();
        EXPECT_EQ(messages.texts(), (std::vector<QString>{u"Maximum number of systems reached."_s})) << way;
        EXPECT_FALSE(shown("SystemAddPage")) << way;
        EXPECT_TRUE(shown("ProjectOverview")) << way;
    }
    EXPECT_EQ(project().data(), before);
    EXPECT_FALSE(project().isModified());
    EXPECT_EQ(systemItems().size(), 250u);
}

TEST_F(SystemsTest, RemovingASystemInTheMiddleKeepsTheOthersNumbersAndCaptions) {
    model::ProjectData data = systemsProject(5, model::apptype::TwelvePulse);
    // With its identification cleared, the second system is captioned by its number, "Load System:
    // 002".
    data.Systems[1].Record.SystemIdentification.clear(); // captioned by its number
    openProject(data);
    showEditor();
    const QStringList before = systemCaptions();
    ASSERT_EQ(before[1], u"Load System: 002"_s);
    clickItem(systemItems()[2]);
    ASSERT_EQ(form->selection().current(), 3);

    // Yes confirms the removal of system number 3. The others keep their numbers (1, 2, 4, 5, with
    // no renumbering), their identifications and their captions.
    messages.answer({MessageAnswer::Yes});
    QTest::mouseClick(find<QPushButton>("Remove"), Qt::LeftButton);
    EXPECT_EQ(messages.texts(), (std::vector<QString>{u"Remove system?"_s}));
    EXPECT_EQ(projectOrder(), (std::vector<int>{1, 2, 4, 5}));
    EXPECT_EQ(storedSystem(4).SystemIdentification.text(), u"System 4"_s);
    QStringList expected = before;
    expected.removeAt(2);
    EXPECT_EQ(systemCaptions(), expected);
    EXPECT_EQ(text("lblStep3NumberOfSystemsValue"), u"4"_s);

    // No keeps everything.
    messages.clear();
    messages.answer({MessageAnswer::No});
    QTest::mouseClick(find<QPushButton>("Remove"), Qt::LeftButton);
    EXPECT_EQ(project().systemCount(), 4);
}

// Removing the last system brings back the empty tree, clears the selection, returns to the
// navigation tab and hides the step-5 combo.
TEST_F(SystemsTest, RemovingTheOnlySystemRestoresTheEmptyTree) {
    fillSystems(1, model::apptype::Linear);
    showEditor();
    clickItem(systemItems()[0]);
    messages.answer({MessageAnswer::Yes});
    QTest::mouseClick(find<QPushButton>("Remove"), Qt::LeftButton);
    EXPECT_EQ(project().systemCount(), 0);
    EXPECT_FALSE(form->selection().any());
    EXPECT_EQ(categoryCaptions(), (QStringList{u"No Systems Defined"_s}));
    EXPECT_EQ(currentSystemsTab(), u"ttsNavigation"_s);
    EXPECT_FALSE(shown("cboDefinedSystems"));
}

TEST_F(SystemsTest, ADragReorderIsTheOrderOfTheSavedFileAndOfTheDefinedSystemsCombo) {
    fillSystems(3, model::apptype::TwelvePulse);
    showEditor();
    // The third system is dropped on the first, which lies above it, so it lands before it: 3, 1,
    // 2. The false argument picks the upper half of the target row.
    dragItem(systemItems()[2], systemItems()[0], false);
    EXPECT_EQ(systemCaptions(), (QStringList{u"System 3"_s, u"System 1"_s, u"System 2"_s}));

    // The project takes the tree's order, so that the editor shown again builds the same tree.
    EXPECT_EQ(projectOrder(), (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(form->selection().current(), 3);

    QTemporaryDir folder;
    const QString file = folder.filePath(u"reordered.DRELMProj"_s);
    // The project is saved as calculated, and the captions' positions in the file's text show the
    // order of its records.
    ASSERT_TRUE(model::SaveProjectFile(engine::AsCalculated(project().data(), results()), messages, file));
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QString content = QString::fromLatin1(saved.readAll());
    const qsizetype first = content.indexOf(u"System 3"_s);
    EXPECT_GE(first, 0);
    EXPECT_LT(first, content.indexOf(u"System 1"_s));
    EXPECT_LT(content.indexOf(u"System 1"_s), content.indexOf(u"System 2"_s));

    // The dragged system stays selected and heads the combo of step 5.
    auto* combo = find<QComboBox>("cboDefinedSystems");
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(0), u"System 3"_s);
    EXPECT_EQ(combo->itemText(2), u"System 2"_s);
    EXPECT_EQ(combo->currentText(), u"System 3"_s);

    // Closing the window and showing it again rebuilds the tree from the project, so the order
    // must survive that.
    form->close();
    showEditor();
    EXPECT_EQ(systemCaptions(), (QStringList{u"System 3"_s, u"System 1"_s, u"System 2"_s}));
}

// The project is calculated in the order it is saved in (the tree's, by category), so that its sums, held to
// single precision, read back as they were shown: a system added to an earlier category, and a project whose
// records are not in the tree's order (as another program may write it), are numbered in tree order.
TEST_F(SystemsTest, TheProjectIsInTheTreesOrderOnceOpenedAndAfterAnAdd) {
    model::ProjectData data = systemsProject(2, model::apptype::TwelvePulse);
    // The second system becomes a linear load, and the linear category comes first in the tree, so
    // once opened the project is 2, 1. A six-pulse system added after that falls between them: 2,
    // 3, 1.
    data.Systems[1].Record.ApplicationType = model::apptype::Linear;
    openProject(data);
    showEditor();
    EXPECT_EQ(systemCaptions(), (QStringList{u"System 2"_s, u"System 1"_s}));
    EXPECT_EQ(projectOrder(), (std::vector<int>{2, 1}));

    addSystem(u"Supply pump"_s, "PULSE06", u"100"_s);
    EXPECT_EQ(systemCaptions(), (QStringList{u"System 2"_s, u"Supply pump"_s, u"System 1"_s}));
    EXPECT_EQ(projectOrder(), (std::vector<int>{2, 3, 1}));
    std::vector<int> calculated;
    // The results list the systems in the project's order, so the sums are added in the same order
    // as the saved file.
    for (const engine::SystemResults& system : results().Systems)
        calculated.push_back(system.Number);
    EXPECT_EQ(calculated, projectOrder());
    EXPECT_EQ(storedSystem(form->selection().current()).SystemIdentification.text(), u"Supply pump"_s);
}

TEST_F(SystemsTest, ADropOnAnotherCategoryIsRefused) {
    model::ProjectData data = systemsProject(2, model::apptype::TwelvePulse);
    // Twelve-pulse and eighteen-pulse systems sit in different categories, so the drop is refused:
    // the order is unchanged and the project is not marked modified.
    data.Systems[1].Record.ApplicationType = model::apptype::EighteenPulse;
    openProject(data);
    showEditor();
    dragItem(systemItems()[1], systemItems()[0], true);
    EXPECT_EQ(projectOrder(), (std::vector<int>{1, 2}));
    EXPECT_EQ(systemCaptions(), (QStringList{u"System 1"_s, u"System 2"_s}));
    EXPECT_FALSE(project().isModified());
}

// Whichever half of the row the pointer is in, an item dropped on a lower item lands right after it and one
// dropped on a higher item right before it, and stays highlighted.
TEST_F(SystemsTest, ADroppedSystemLandsAfterALowerOneAndBeforeAHigherOne) {
    // dragged and target are rows before the drop; lowerHalf picks the half of the target row
    // under the pointer. For example, {0, 2, true, {1, 2, 0}} drops row 0 on the lower row 2 and
    // it lands after it whichever half is used. {1, 1, true} drops a row on itself and changes
    // nothing.
    struct Case {
        int dragged;
        int target;
        bool lowerHalf;
        std::vector<int> order; // the rows of before, in their new order
    };
    // clang-format off
    const Case cases[] = {
        {0, 2, true,  {1, 2, 0}},
        {0, 2, false, {1, 2, 0}},
        {2, 0, false, {2, 0, 1}},
        {2, 0, true,  {2, 0, 1}},
        {0, 1, false, {1, 0, 2}},
        {1, 1, true,  {0, 1, 2}},
    };
    // clang-format on
    fillSystems(3, model::apptype::TwelvePulse);
    showEditor();
    form->setCurrentStep(2);
    // The cases run one after another on the changing tree, so before is read again each time and
    // rows always refer to the current order.
    for (const Case& c : cases) {
        const QStringList before = systemCaptions();
        dragItem(systemItems()[c.dragged], systemItems()[c.target], c.lowerHalf);
        QStringList expected;
        for (const int row : c.order)
            expected << before[row];
        EXPECT_EQ(systemCaptions(), expected) << c.dragged << " on " << c.target;
        EXPECT_EQ(tree()->currentItem()->text(0), before[c.dragged]);
    }
}

// The pointer tells whether the item may be dropped where it is, and a line where it lands; neither outlasts
// the drag, however it ends.
TEST_F(SystemsTest, TheDropLineShowsWhereTheSystemLandsAndGoesHoweverTheDragEnds) {
    model::ProjectData data = systemsProject(4, model::apptype::TwelvePulse);
    // System 4 is eighteen-pulse, so it forms another category; Systems 1 to 3 stay twelve-pulse.
    data.Systems[3].Record.ApplicationType = model::apptype::EighteenPulse;
    openProject(data);
    showEditor();
    form->setCurrentStep(2);
    const QStringList order = systemCaptions();
    QWidget* viewport = tree()->viewport();
    const auto releaseOn = [this, viewport](const QString& caption) {
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, centre(item(caption)));
    };
    QWidget other;
    // Four ways to end the drag: a refused drop, a drop on the dragged system itself, Escape
    // (after which pointing shows no line and the release does nothing), and another window
    // becoming active. Each must leave no line, no drag pointer and the order unchanged.
    const struct {
        const char* how;
        std::function<void()> end;
    } endings[] = {
        {"released on a system of another category", [&] { releaseOn(u"System 4"_s); }},
        {"released on the dragged system", [&] { releaseOn(u"System 2"_s); }},
        {"Escape",
         [&] {
             QTest::keyClick(tree(), Qt::Key_Escape);
             pointAt(centre(item(u"System 3"_s)));
             EXPECT_FALSE(dropLine());
             releaseOn(u"System 3"_s);
         }},
        {"another window made active",
         [&] {
             other.show();
             other.activateWindow();
             ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
             releaseOn(u"System 3"_s);
         }},
    };
    for (const auto& ending : endings) {
        pickUp(item(u"System 2"_s));
        EXPECT_EQ(dragPointer(), Qt::DragMoveCursor) << ending.how;
        pointAt(centre(item(u"System 3"_s)));
        // System 3 lies below the dragged System 2, so the line sits just under its row (bottom +
        // 1). For System 1, which lies above, the line is at the row's top.
        EXPECT_EQ(dropLine(), tree()->visualItemRect(item(u"System 3"_s)).bottom() + 1) << "after a lower";
        pointAt(centre(item(u"System 1"_s)));
        EXPECT_EQ(dropLine(), tree()->visualItemRect(item(u"System 1"_s)).top()) << "before a higher";
        QTreeWidgetItem* category = item(u"System 1"_s)->parent();
        // Refused targets are a system of another category, the dragged system's own category
        // item, and the root.
        for (QTreeWidgetItem* refused : {item(u"System 4"_s), category, category->parent()}) {
            pointAt(centre(refused));
            EXPECT_FALSE(dropLine()) << refused->text(0).toStdString();
            EXPECT_EQ(dragPointer(), Qt::ForbiddenCursor) << refused->text(0).toStdString();
        }
        pointAt(centre(item(u"System 2"_s)));
        EXPECT_FALSE(dropLine()) << "on itself";
        EXPECT_EQ(dragPointer(), Qt::DragMoveCursor);

        ending.end();
        EXPECT_FALSE(dropLine()) << ending.how;
        EXPECT_EQ(dragPointer(), std::nullopt) << ending.how;
        EXPECT_EQ(systemCaptions(), order) << ending.how;
        // The other window is hidden and the editor shown again, so each ending starts from the
        // same active editor.
        other.hide();
        showEditor();
    }
}

// A category longer than the tree shows: during a drag, the pointer held at the tree's bottom edge scrolls it
// down to the last row, the wheel scrolls it back up, and the item lands where the line showed.
TEST_F(SystemsTest, ADragReachesTheRowsOutOfViewAtTheEdgeAndByTheWheel) {
    fillSystems(250, model::apptype::TwelvePulse);
    showEditor();
    form->setCurrentStep(2);
    QWidget* viewport = tree()->viewport();
    QScrollBar* bar = tree()->verticalScrollBar();
    bar->setValue(0);
    const auto inView = [viewport, this](const char* caption) {
        return viewport->rect().contains(tree()->visualItemRect(item(QString::fromLatin1(caption))));
    };
    ASSERT_FALSE(inView("System 250"));

    pickUp(item(u"System 1"_s));
    // The pointer is held 3 pixels above the viewport's bottom edge, inside the auto-scroll zone;
    // the scroll may take up to 30 s to reach the last row.
    pointAt(QPoint(viewport->width() / 2, viewport->height() - 3));
    ASSERT_TRUE(QTest::qWaitFor([bar] { return bar->value() == bar->maximum(); }, 30000));
    ASSERT_TRUE(inView("System 250"));
    pointAt(centre(item(u"System 250"_s)));
    EXPECT_EQ(dropLine(), tree()->visualItemRect(item(u"System 250"_s)).bottom() + 1);
    const QString pictures = QStringLiteral(DRELM_PICTURES_DIR);
    QDir().mkpath(pictures);
    EXPECT_TRUE(form->grab().save(pictures + u"/systems-drag.png"_s));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, centre(item(u"System 250"_s)));
    // System 1 is dropped after System 250, the last row, so System 2 now heads the list and rows
    // 248 and 249 of the 250 are System 250 and System 1.
    QStringList captions = systemCaptions();
    EXPECT_EQ(captions.front(), u"System 2"_s);
    EXPECT_EQ(captions.mid(248), (QStringList{u"System 250"_s, u"System 1"_s}));
    EXPECT_FALSE(dropLine());

    ASSERT_TRUE(inView("System 250"));
    pickUp(item(u"System 250"_s));
    const QPoint middle = viewport->rect().center();
    pointAt(middle);
    // At most 250 single wheel steps up, stopping as soon as System 10 is fully in view.
    for (int turn = 0; turn < 250 && !inView("System 10"); ++turn)
        turnWheel(middle, 1);
    ASSERT_TRUE(inView("System 10"));
    pointAt(centre(item(u"System 10"_s)));
    EXPECT_EQ(dropLine(), tree()->visualItemRect(item(u"System 10"_s)).top());
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, centre(item(u"System 10"_s)));
    captions = systemCaptions();
    // Dropped on the higher System 10, System 250 lands before it. That puts it at row 8, between
    // System 9 and System 10, and positionOf(250) counts from 0 to the same 8.
    EXPECT_EQ(captions.mid(7, 3), (QStringList{u"System 9"_s, u"System 250"_s, u"System 10"_s}));
    EXPECT_EQ(captions.back(), u"System 1"_s);
    EXPECT_EQ(tree()->currentItem()->text(0), u"System 250"_s);
    EXPECT_EQ(form->selection().current(), 250);
    EXPECT_EQ(project().positionOf(250), 8);
    EXPECT_TRUE(project().isModified());
}

TEST_F(SystemsTest, EditingKeepsTheStoredKindWithItsChokeAndReactor) {
    // Editing must keep the stored kind's choke and reactor (DC 0, AC 2) rather than apply the
    // small-drive default that 20 HP would get on the add page (DC 1, AC 0, as in the typing test
    // below).
    model::ProjectData data = systemsProject(2, 7); // six-pulse with a 5 % line reactor and no DC-link choke
    data.Systems[0].Record.PowerHP = 20;            // small enough for the small-drive default
    data.Systems[0].Record.PowerkW = static_cast<float>(model::HpToKw(20));
    openProject(data);
    showEditor();
    clickItem(systemItems()[0]);
    QTest::mouseClick(find<QPushButton>("Edit"), Qt::LeftButton);
    EXPECT_TRUE(shown("SystemAddPage"));
    EXPECT_EQ(text("lblStep3e"), u"Edit System"_s);
    EXPECT_TRUE(find<QRadioButton>("PULSE06")->isChecked());
    EXPECT_EQ(find<QComboBox>("DCLINKBOX")->currentIndex(), 0);
    EXPECT_EQ(find<QComboBox>("ACLINKBOX")->currentIndex(), 2);

    // Saving without changes keeps application type 7.
    QTest::mouseClick(find<QPushButton>("BitBtn2"), Qt::LeftButton);
    EXPECT_EQ(storedSystem(1).ApplicationType, 7);
    EXPECT_TRUE(shown("ProjectOverview"));

    // A change of kind moves the item to the end of its new category.
    clickItem(systemItems()[0]);
    QTest::mouseClick(find<QPushButton>("Edit"), Qt::LeftButton);
    find<QRadioButton>("PULSE12")->click();
    QTest::mouseClick(find<QPushButton>("BitBtn2"), Qt::LeftButton);
    // Row 0's child 2 is the twelve-pulse category, and the edited system is now its first item.
    EXPECT_EQ(tree()->topLevelItem(0)->child(2)->child(0)->text(0), u"System 1"_s);
    // The project follows the tree: the six-pulse system first, then the twelve-pulse one.
    EXPECT_EQ(projectOrder(), (std::vector<int>{2, 1}));
    EXPECT_EQ(storedSystem(1).ApplicationType, model::apptype::TwelvePulse);
    EXPECT_EQ(form->selection().current(), 1);
}

TEST_F(SystemsTest, ACategoryShowsItsTotalsAndPresetsItsBaseKind) {
    model::ProjectData data = systemsProject(3, 5);
    data.Systems[2].Record.ApplicationType = model::apptype::Linear;
    // Systems 0 and 1 are six-pulse, at 10 HP each, with quantities 3 and 2. The category
    // therefore counts 3 + 2 = 5 systems and 10 × 3 + 10 × 2 = 50.0 HP.
    for (std::size_t i : {0u, 1u}) {
        data.Systems[i].Record.PowerHP = 10;
        data.Systems[i].Record.Quantity = static_cast<std::uint16_t>(i == 0 ? 3 : 2);
    }
    openProject(data);
    showEditor();
    // Clicking a category clears the system selection and presets the add page to that category's
    // base kind, with no choke and no reactor.
    clickItem(tree()->topLevelItem(0)->child(1));
    EXPECT_EQ(currentSystemsTab(), u"tts6PulseSystems"_s);
    EXPECT_EQ(text("lbl6PulseNumberOfSystemsValue"), u"5"_s);
    EXPECT_EQ(text("lbl6PulseTotalPowerValue"), u"50.0"_s);
    EXPECT_EQ(text("lbl6PulseTotalPowerUnits"), u"HP"_s);
    EXPECT_FALSE(form->selection().any());
    EXPECT_TRUE(find<QRadioButton>("PULSE06")->isChecked());
    EXPECT_EQ(find<QComboBox>("DCLINKBOX")->currentIndex(), 0);
    EXPECT_EQ(find<QComboBox>("ACLINKBOX")->currentIndex(), 0);

    clickItem(tree()->topLevelItem(0)->child(2));
    EXPECT_EQ(text("lbl12PulseNumberOfSystemsValue"), u"0"_s);
    EXPECT_EQ(text("lbl12PulseTotalPowerValue"), u"0.0"_s);

    // The root shows only the navigation tab.
    clickItem(tree()->topLevelItem(0));
    EXPECT_EQ(currentSystemsTab(), u"ttsNavigation"_s);
    EXPECT_EQ(visibleSystemsTabs(), (QStringList{u"ttsNavigation"_s}));
}

TEST_F(SystemsTest, MainSystemDataShowsTheReactorsOfASixPulseSystemOnly) {
    model::ProjectData data = systemsProject(2, 8);
    data.Systems[1].Record.ApplicationType = model::apptype::Linear;
    data.Systems[1].Record.PowerFactorOrEfficiency = 0.9f;
    data.Systems[0].Record.PowerFactorOrEfficiency = 0.93f;
    openProject(data);
    showEditor();
    // The six-pulse system's efficiency of 0.93 is shown as the percent 93.0, while the linear
    // load's power factor of 0.9 is shown as 0.90, with no unit.
    clickItem(systemItems()[1]); // six-pulse; the linear load comes first in the tree
    EXPECT_EQ(visibleSystemsTabs(),
              (QStringList{u"ttsMainSystemData"_s, u"ttsHarmonicsContribution"_s, u"ttsHarmonicData"_s}));
    EXPECT_TRUE(shown("lblAcLineReactorValue"));
    EXPECT_EQ(text("lblDcLinkChokeBusReactorValue"), u"3"_s);
    EXPECT_EQ(text("lblAcLineReactorValue"), u"5"_s);
    EXPECT_EQ(text("lblPowerFactorEfficiency"), u"Efficiency"_s);
    EXPECT_EQ(text("lblPowerFactorEfficiencyValue"), u"93.0"_s);
    // The catalogue number of the drive the system was calculated with.
    const model::TSystemRecord& sixPulse = results().system(form->selection().current())->Record;
    // The catalogue number is taken from the calculated record, with "N/A" when it is empty.
    EXPECT_EQ(text("lblCatalogNumberValue"),
              sixPulse.CatalogNumber.isEmpty() ? u"N/A"_s : sixPulse.CatalogNumber.text());

    clickItem(systemItems()[0]);
    EXPECT_FALSE(shown("lblAcLineReactorValue"));
    EXPECT_EQ(text("lblPowerFactorEfficiency"), u"Power Factor"_s);
    EXPECT_EQ(text("lblPowerFactorEfficiencyValue"), u"0.90"_s);
    EXPECT_EQ(text("lblPowerFactorEfficiencyUnits"), QString());
}

// A system's Harmonics Contribution tab shows the transformers' loads as step 2 and step 5 show them, never
// its layout's "N/A".
TEST_F(SystemsTest, TheContributionTabShowsTheTransformerLoads) {
    fillSystems(2, model::apptype::SixPulse);
    showEditor();
    form->setCurrentStep(2);
    clickItem(systemItems()[0]);
    auto* tabs = find<QTabWidget>("tpcSystems");
    auto* contribution = find<QWidget>("ttsHarmonicsContribution");
    // The tab is opened by clicking its tab bar, as a user would. The two labels must show the
    // utility and user load percents, formatted with thousands separators, one decimal and " %".
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(tabs->indexOf(contribution)).center());
    ASSERT_TRUE(contribution->isVisible());
    const std::pair<const char*, float> loads[] = {{"PCC1LOAD", results().UtilityLoadPercent},
                                                   {"PCC2LOAD", results().UserLoadPercent}};
    for (const auto& [name, percent] : loads) {
        const auto* label = Control<QLabel>(*contribution, name);
        ASSERT_NE(label, nullptr) << name;
        EXPECT_EQ(label->text().toStdString(),
                  (model::FloatToThousands(globals->Separators, 1, percent) + u" %"_s).toStdString());
    }
}

// No eighteen-pulse drive matches 1999 HP. Yes on the YesAbort question keeps the page open; Abort
// leaves for the overview and adds nothing.
TEST_F(SystemsTest, WithoutAMatchingDriveAddingAsksAndYesStaysOnThePage) {
    showEditor();
    openAddPage("PULSE18");
    typeInto("A109", u"1999"_s);
    ASSERT_TRUE(shown("NOT_FOUND")) << "no eighteen-pulse drive of 1999 HP";

    messages.answer({MessageAnswer::Yes});
    QTest::mouseClick(find<QPushButton>("bibAddSystem"), Qt::LeftButton);
    ASSERT_EQ(messages.texts().size(), 1u);
    EXPECT_TRUE(messages.texts()[0].startsWith(u"We are unable to find a drive/system that matches"_s));
    EXPECT_EQ(messages.messages()[0].buttons, model::MessageButtons::YesAbort);
    EXPECT_TRUE(shown("SystemAddPage"));

    messages.answer({MessageAnswer::Abort});
    QTest::mouseClick(find<QPushButton>("bibAddSystem"), Qt::LeftButton);
    EXPECT_EQ(project().systemCount(), 0);
    EXPECT_TRUE(shown("ProjectOverview"));
}

TEST_F(SystemsTest, TypingAMotorPowerShowsTheDriveFoundAndProposesItsEfficiency) {
    showEditor();
    openAddPage("PULSE06");
    // The field reformats 150 to two decimals, fills in the found drive's catalogue number as
    // read-only, and proposes the default motor efficiency for 150 HP.
    typeInto("A109", u"150"_s);
    EXPECT_EQ(text("A109"), u"150.00"_s);
    EXPECT_FALSE(shown("NOT_FOUND"));
    EXPECT_FALSE(text("CatNumber").isEmpty());
    EXPECT_FALSE(find<QLineEdit>("CatNumber")->isEnabled());
    EXPECT_EQ(text("A112"), model::FloatToFixed(2, static_cast<float>(model::DefaultMotorEfficiency(150))));

    // The small-drive default: a 20 HP six-pulse drive gets the 3 % choke.
    typeInto("A109", u"20"_s);
    EXPECT_EQ(find<QComboBox>("DCLINKBOX")->currentIndex(), 1);
    EXPECT_EQ(find<QComboBox>("ACLINKBOX")->currentIndex(), 0);

    // 2500 is more than the field accepts, so it is clamped to 2000.00 with a beep.
    typeInto("A109", u"2500"_s);
    EXPECT_EQ(text("A109"), u"2000.00"_s);
    EXPECT_GE(beeps, 1);
}

// In a project in kW the small-drive default counts the motor power in HP: 25 kW (33.5 HP) keeps the line
// reactor the user chose, 20 kW (26.8 HP) sets the default's: none.
TEST_F(SystemsTest, TheSmallDriveDefaultCountsAMotorPowerInKwAsHp) {
    // The kW project from the comment above. Key_Down twice on the focused reactor combo is the
    // user's choice of index 2, which the default may only override below its HP limit.
    project().startNew(true);
    showEditor();
    openAddPage("PULSE06");
    auto* reactor = find<QComboBox>("ACLINKBOX");
    reactor->setFocus();
    QTest::keyClick(reactor, Qt::Key_Down);
    QTest::keyClick(reactor, Qt::Key_Down);
    ASSERT_EQ(reactor->currentIndex(), 2);
    typeInto("A109", u"25"_s);
    EXPECT_EQ(reactor->currentIndex(), 2);
    typeInto("A109", u"20"_s);
    EXPECT_EQ(reactor->currentIndex(), 0);
}

// Edit with no systems asks a YesNoAbort question. No leaves the add page closed.
TEST_F(SystemsTest, EditingWithoutSystemsAsksToAddOne) {
    showEditor();
    messages.answer({MessageAnswer::No});
    QTest::mouseClick(find<QPushButton>("Edit"), Qt::LeftButton);
    EXPECT_EQ(messages.texts(),
              (std::vector<QString>{u"This project does not contain any systems, would you like to add a system to "
                                    "the active project?"_s}));
    EXPECT_EQ(messages.messages()[0].buttons, model::MessageButtons::YesNoAbort);
    EXPECT_FALSE(shown("SystemAddPage"));

    // Double-clicking a category of a project with systems opens nothing and says nothing.
    fillSystems(1, model::apptype::Linear);
    messages.clear();
    // A double click on a category item opens no page and asks nothing.
    QTest::mouseDClick(tree()->viewport(), Qt::LeftButton, {},
                       tree()->visualItemRect(tree()->topLevelItem(0)->child(0)).center());
    EXPECT_TRUE(messages.texts().empty());
    EXPECT_FALSE(shown("SystemAddPage"));
}

TEST_F(SystemsTest, TheStep5EditReturnsToStep5ByTheEditBarsGoBack) {
    fillSystems(2, model::apptype::TwelvePulse);
    showEditor();
    // Step index 4 is step 5. Editing from there sets ReturnToStep5. BitBtn11 goes back to step 5
    // and clears the flag.
    form->setCurrentStep(4);
    auto* combo = find<QComboBox>("cboDefinedSystems");
    combo->setCurrentIndex(0);
    QTest::mouseClick(find<QPushButton>("btnStep5EditSystem"), Qt::LeftButton);
    EXPECT_TRUE(shown("SystemAddPage"));
    EXPECT_TRUE(form->state().ReturnToStep5);
    QTest::mouseClick(find<QPushButton>("BitBtn11"), Qt::LeftButton);
    EXPECT_EQ(form->currentStep(), 4);
    EXPECT_FALSE(form->state().ReturnToStep5);

    // System Calculation shows the chosen system on step 3.
    combo->setCurrentIndex(1);
    // System Calculation goes to step 3 (index 2) and selects the system whose number is stored as
    // the combo item's data.
    QTest::mouseClick(find<QPushButton>("btnStep5SystemCalculation"), Qt::LeftButton);
    EXPECT_EQ(form->currentStep(), 2);
    EXPECT_EQ(form->selection().current(), combo->itemData(1).toInt());
}

} // namespace
} // namespace drelm::test
