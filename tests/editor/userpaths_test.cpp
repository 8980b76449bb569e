// The editor driven as a user drives it: mouse buttons, keys into the focused widget, the clipboard, window
// switches and the window's close box. Each test follows a path on which work was lost or the wrong system
// was acted on.

#include "editor/systemselection.h"
#include "model/units.h"
#include "support/projectbuilder.h"
#include "systemsfixture.h"
#include "support/controlnames.h"

#include <functional>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QTreeWidget>
#include <QWindow>
#include <set>

namespace drelm::test {
namespace {

using model::MessageAnswer;

class UserPathTest : public SystemsTest {
protected:
    /// Systems "Pump 1", "Fan A", "Pump B": six-pulse drives of 50 HP in one category.
    void showThreeSystems() {
        model::ProjectData data = systemsProject(3, model::apptype::SixPulse);
        data.Systems[0].Record.SystemIdentification = u"Pump 1"_s;
        data.Systems[1].Record.SystemIdentification = u"Fan A"_s;
        data.Systems[2].Record.SystemIdentification = u"Pump B"_s;
        openProject(data);
        showEditor();
    }

    /// The project as just saved: nothing changed since.
    void markSaved() { project().saved(project().fileName()); }

    /// A right click as the platform delivers it: press, release, then the context menu request.
    QMenu* rightClick(QTreeWidgetItem* node) {
        QWidget* viewport = tree()->viewport();
        QTest::mousePress(viewport, Qt::RightButton, {}, centre(node));
        QTest::mouseRelease(viewport, Qt::RightButton, {}, centre(node));
        QContextMenuEvent request(QContextMenuEvent::Mouse, centre(node), viewport->mapToGlobal(centre(node)));
        QCoreApplication::sendEvent(viewport, &request);
        auto* menu = Control<QMenu>(*tree(), "ppmSystems");
        EXPECT_TRUE(menu != nullptr && QTest::qWaitFor([menu] { return menu->isVisible(); }, 2000));
        return menu;
    }

    void chooseFromMenu(QMenu* menu, const char* actionName) {
        QAction* action = Control<QAction>(*menu, actionName);
        ASSERT_NE(action, nullptr);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    }

    /// Clicks into an edit, replaces its text with typed keys and leaves it with Tab.
    void typeOver(const char* name, const QString& keys) {
        auto* edit = find<QLineEdit>(name);
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(4, edit->height() / 2));
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, keys);
    }

    void leaveWithTab() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); }

    void clickButton(const char* name) {
        auto* button = find<QAbstractButton>(name);
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }

    /// The system the tree highlights, -1 for none.
    int highlightedSystem() const {
        const QList<QTreeWidgetItem*> selected = tree()->selectedItems();
        const auto data = selected.isEmpty() ? 0 : selected.first()->data(0, Qt::UserRole).value<quintptr>();
        return data == 0 ? -1 : static_cast<int>(data);
    }
};

TEST_F(UserPathTest, EveryChangeOfWhatTheFileKeepsMarksTheProjectModified) {
    model::ProjectData data = systemsProject(1, model::apptype::SixPulse);
    data.Record.Contact = u"Ann Smith"_s;
    openProject(data);
    showEditor();
    struct Change {
        const char* what;
        int step;
        std::function<void()> act;
    };
    const std::vector<Change> changes{
        {"utility kVA typed", 1, [&] { typeOver("A101", u"40000"_s); leaveWithTab(); }},
        {"utility voltage typed", 1, [&] { typeOver("A102", u"12000"_s); leaveWithTab(); }},
        {"utility name typed", 1, [&] { typeOver("UtilityName", u"North grid"_s); }},
        {"specification mode picked", 1,
         [&] {
             auto* combo = find<QComboBox>("KVA_ISC");
             combo->setFocus();
             QTest::keyClick(combo, Qt::Key_Down);
         }},
        {"PCC1 switch clicked", 1, [&] { clickButton("PCC1_ENABLE"); }},
        {"Restore clicked", 1, [&] { clickButton("BitBtn9"); }},
        {"pre-existing voltage distortion typed", 4, [&] { typeOver("A114", u"2.5"_s); leaveWithTab(); }},
        {"Clear clicked", 0, [&] { clickButton("ClearInfo"); }},
        {"notes typed", 0,
         [&] {
             auto* notes = find<QPlainTextEdit>("Notes");
             notes->setFocus();
             QTest::keyClicks(notes, u"x"_s);
         }},
    };
    for (const Change& change : changes) {
        form->setCurrentStep(change.step);
        markSaved();
        change.act();
        EXPECT_TRUE(project().isModified()) << change.what;
    }
}

TEST_F(UserPathTest, SystemChangesMarkTheProjectModified) {
    showThreeSystems();
    markSaved();
    dragItem(item(u"Pump B"_s), item(u"Pump 1"_s), false);
    EXPECT_EQ(systemCaptions(), (QStringList{u"Pump B"_s, u"Pump 1"_s, u"Fan A"_s}));
    EXPECT_EQ(projectOrder(), (std::vector<int>{3, 1, 2}));
    EXPECT_TRUE(project().isModified()) << "reordered";

    markSaved();
    clickItem(item(u"Fan A"_s));
    messages.answer({MessageAnswer::Yes});
    clickButton("Remove");
    EXPECT_EQ(project().systemCount(), 2);
    EXPECT_TRUE(project().isModified()) << "removed";

    markSaved();
    addSystem(u"Mixer"_s, "PULSE12", u"40"_s);
    EXPECT_EQ(project().systemCount(), 3);
    EXPECT_TRUE(project().isModified()) << "added";
}

TEST_F(UserPathTest, ClosingTheWindowWithAZeroLeftInAnEditRunsItsChecksInsteadOfFailing) {
    showEditor();
    for (const char* name : {"A102", "A103", "A105", "A107"}) {
        form->setCurrentStep(1);
        typeOver(name, u"0"_s);
        ASSERT_EQ(find<QLineEdit>(name)->text(), u"0"_s);
        // The close box: the window system asks the window to close.
        form->windowHandle()->close();
        EXPECT_FALSE(form->isVisible()) << name;
        EXPECT_NE(find<QLineEdit>(name)->text().toDouble(), 0.0) << name;
        EXPECT_TRUE(messages.texts().empty()) << name;
        showEditor();
    }
}

// Continue by its mnemonic leaves the field typed in, whose checks keep a zero from the calculation; a zero
// read from a file reaches it and is a message, never the end.
TEST_F(UserPathTest, AZeroThatReachesTheCalculationIsAMessageNotTheEnd) {
    showEditor();
    form->setCurrentStep(1);
    typeOver("A102", u"0"_s);
    QTest::keyClick(find<QLineEdit>("A102"), Qt::Key_C, Qt::AltModifier);
    // A mnemonic clicks its button a moment later, as the button is shown pressed.
    EXPECT_TRUE(QTest::qWaitFor([this] { return form->currentStep() == 2; }, 2000));
    EXPECT_NE(project().record().UtilityVoltage, 0.0f);
    EXPECT_NE(text("A102").toDouble(), 0.0);
    EXPECT_TRUE(messages.texts().empty());

    SupplyFields supply;
    supply.A102 = u"0"_s;
    openProject(ProjectOf({}, supply));
    ASSERT_FALSE(messages.texts().empty());
    EXPECT_TRUE(messages.texts().front().contains(u"division by zero"_s)) << messages.texts().front().toStdString();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(text("A102"), u"0"_s);
}

TEST_F(UserPathTest, TheSystemActedOnIsTheOneTheTreeHighlights) {
    showThreeSystems();
    // Right click, as the editor's navigation help says, then Remove System from the menu.
    clickItem(item(u"Pump 1"_s));
    ASSERT_EQ(form->selection().current(), 1);
    QMenu* menu = rightClick(item(u"Pump B"_s));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(highlightedSystem(), 3);
    EXPECT_EQ(form->selection().current(), 3);
    messages.answer({MessageAnswer::Yes});
    chooseFromMenu(menu, "mnuRemoveSystem");
    EXPECT_EQ(systemCaptions(), (QStringList{u"Pump 1"_s, u"Fan A"_s}));
    EXPECT_EQ(project().system(3), nullptr);
    EXPECT_EQ(form->selection().current(), highlightedSystem());

    // Type-ahead.
    clickItem(item(u"Fan A"_s));
    QTest::keyClicks(tree(), u"Pu"_s);
    EXPECT_EQ(tree()->currentItem()->text(0), u"Pump 1"_s);
    EXPECT_EQ(form->selection().current(), 1);

    // Pressed on one node, released on another.
    QWidget* viewport = tree()->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, {}, centre(tree()->topLevelItem(0)));
    QMouseEvent move(QEvent::MouseMove, QPointF(centre(item(u"Fan A"_s))),
                     QPointF(viewport->mapToGlobal(centre(item(u"Fan A"_s)))), Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(viewport, &move);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, centre(item(u"Fan A"_s)));
    EXPECT_EQ(form->selection().current(), highlightedSystem());
}

TEST_F(UserPathTest, ARefusedPressLeavesNothingToDrag) {
    showThreeSystems();
    const QStringList before = systemCaptions();
    // A click on a system, then a drag from the category onto a system.
    clickItem(item(u"Pump 1"_s));
    dragItem(item(u"Pump 1"_s)->parent(), item(u"Pump B"_s), true);
    EXPECT_EQ(systemCaptions(), before);
}

TEST_F(UserPathTest, AMotorPowerTypedBeforeAWindowSwitchIsLookedUp) {
    showEditor();
    // The drive the straight path chooses for 75 HP.
    addSystem(u"Straight"_s, "PULSE06", u"75"_s);
    ASSERT_EQ(project().systemCount(), 1);
    const QString straight = results().system(1)->Record.CatalogNumber.text();
    ASSERT_FALSE(straight.isEmpty());

    openAddPage("PULSE06");
    find<QLineEdit>("SystemIndentification")->setText(u"Switched"_s);
    typeOver("A109", u"40"_s);
    leaveWithTab();
    typeOver("A109", u"75"_s);
    switchWindowAndBack();
    clickButton("bibAddSystem");
    ASSERT_EQ(project().systemCount(), 2);
    EXPECT_EQ(storedSystem(2).PowerHP, 75.0f);
    EXPECT_EQ(results().system(2)->Record.CatalogNumber.text(), straight);
}

TEST_F(UserPathTest, PastedAndDroppedTextPassesTheKeyFilters) {
    showEditor();
    struct Case {
        const char* edit;
        QString offered;
        QString expected;
    };
    const std::vector<Case> cases{
        {"ContactFor", u"[NOTES]"_s, u""_s},      {"ContactFor", u"a=b"_s, u""_s},
        {"ContactFor", u"J. Smith"_s, u"J. Smith"_s}, {"A101", u"12a"_s, u"50000"_s},
        {"A101", u"-5"_s, u"50000"_s},            {"A101", u"2500"_s, u"2500"_s},
        {"ZipFor", u"12.5"_s, u""_s},
    };
    for (const Case& c : cases) {
        auto* edit = find<QLineEdit>(c.edit);
        form->setCurrentStep(QString::fromLatin1(c.edit).startsWith(u'A') ? 1 : 0);
        edit->setText(QString::fromLatin1(c.edit) == u"A101"_s ? u"50000"_s : QString());
        QApplication::clipboard()->setText(c.offered);
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(4, edit->height() / 2));
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(edit->text(), c.expected) << c.edit << " pasted " << c.offered.toStdString();

        edit->setText(QString::fromLatin1(c.edit) == u"A101"_s ? u"50000"_s : QString());
        edit->selectAll();
        auto* dropped = new QMimeData;
        dropped->setText(c.offered);
        QDropEvent drop(QPointF(4, 4), Qt::CopyAction, dropped, Qt::LeftButton, {});
        QCoreApplication::sendEvent(edit, &drop);
        delete dropped;
        if (c.expected != c.offered) {
            EXPECT_FALSE(edit->text().contains(c.offered)) << c.edit << " dropped " << c.offered.toStdString();
        }
    }
}

TEST_F(UserPathTest, EditingShortcutsWorkInTheNumericEdits) {
    showEditor();
    form->setCurrentStep(1);
    auto* edit = find<QLineEdit>("A101");
    ASSERT_EQ(edit->text(), u"50000"_s);
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(4, edit->height() / 2));
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, u"2000"_s);
    EXPECT_EQ(edit->text(), u"2000"_s);
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_NE(edit->text(), u"2000"_s) << "undone";
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), edit->text());
    QTest::keyClick(edit, Qt::Key_X, Qt::ControlModifier);
    EXPECT_TRUE(edit->text().isEmpty());
}

// A number field left with a text that is no number ("1..5", a key pressed twice) is refused with a beep and
// gets back the value it held, never one read from its first digits or 0; a window switch in the middle of
// such a text leaves the value the field stands for as it was.
TEST_F(UserPathTest, ANumberFieldLeftWithATextThatIsNoNumberGetsBackItsValue) {
    showEditor();
    struct Case {
        int step;
        const char* edit;
        QString typed;
    };
    // clang-format off
    const std::vector<Case> cases{
        {1, "A101", u"1..5"_s},
        {1, "A103", u"3..5"_s},
        {1, "A107", u"."_s},
        {4, "A114", u"2..5"_s},
        {2, "A109", u"7..5"_s},
        {2, "A112", u".."_s},
    };
    // clang-format on
    for (const Case& c : cases) {
        if (c.step == 2)
            openAddPage("PULSE06");
        else
            form->setCurrentStep(c.step);
        const QString before = text(c.edit);
        const int beepsBefore = beeps;
        typeOver(c.edit, c.typed);
        leaveWithTab();
        EXPECT_EQ(text(c.edit).toStdString(), before.toStdString()) << c.edit << " left with " << c.typed.toStdString();
        EXPECT_EQ(beeps, beepsBefore + 1) << c.edit;
    }
    auto* frequency = find<QComboBox>("A111D");
    form->setCurrentStep(1);
    QTest::mouseClick(frequency->lineEdit(), Qt::LeftButton, {}, QPoint(4, frequency->height() / 2));
    QTest::keyClick(frequency->lineEdit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(frequency->lineEdit(), u"5..0"_s);
    leaveWithTab();
    EXPECT_EQ(frequency->currentText(), u"60"_s);

    typeOver("A103", u"3..5"_s);
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_EQ(project().record().UtilityImpedance, 8.0f);
}

/// The mnemonic letters of the window's visible buttons, with the buttons that share one.
QStringList SharedMnemonics(const QWidget& window) {
    std::map<QChar, QStringList> byLetter;
    static const QRegularExpression mnemonic(u"&([^&])"_s);
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(&window))
            continue;
        const QRegularExpressionMatch match = mnemonic.match(button->text());
        if (match.hasMatch())
            byLetter[match.captured(1).front().toLower()] << button->objectName();
    }
    QStringList shared;
    for (const auto& [letter, buttons] : byLetter)
        if (buttons.size() > 1)
            shared << QString(letter) + u": "_s + buttons.join(u", "_s);
    return shared;
}

TEST_F(UserPathTest, EachVisibleButtonOfAPageHasItsOwnMnemonic) {
    fillSystems(1, model::apptype::SixPulse);
    showEditor();
    for (int step = 0; step <= 5; ++step) {
        form->setCurrentStep(step);
        EXPECT_EQ(SharedMnemonics(*form).join(u" | "_s).toStdString(), "") << "step " << step + 1;
    }
    openAddPage("PULSE06");
    EXPECT_EQ(SharedMnemonics(*form).join(u" | "_s).toStdString(), "") << "system page";
}

// Names with markup in them are the user's text: every label that shows one draws it as typed, tags included.
TEST_F(UserPathTest, NamesWithMarkupShowAsTyped) {
    showEditor();
    const QString project = u"<b>Plant</b> & <i>Co"_s;
    const QString system = u"<u>Pump</u> 1"_s;
    typeOver("ProjectName", project);
    leaveWithTab();
    openAddPage("PULSE06");
    typeOver("SystemIndentification", system);
    typeOver("A109", u"50"_s);
    clickButton("bibAddSystem");
    ASSERT_EQ(storedSystem(1).SystemIdentification, system);
    QStringList shownIn;
    for (int step = 0; step < 6; ++step) {
        form->setCurrentStep(step);
        for (const QLabel* label : form->findChildren<QLabel*>()) {
            if (!label->isVisible() || !(label->text().contains(project) || label->text().contains(system)))
                continue;
            shownIn << label->objectName();
            EXPECT_GE(label->sizeHint().width(), label->fontMetrics().horizontalAdvance(label->text()))
                << label->objectName().toStdString();
        }
    }
    EXPECT_TRUE(shownIn.contains(u"lblSystemIdentificationValue"_s)) << shownIn.join(u' ').toStdString();
    EXPECT_TRUE(shownIn.contains(u"lblStep5ProjectIdentificationValue"_s)) << shownIn.join(u' ').toStdString();
}

TEST_F(UserPathTest, NoSystemsDefinedStartsTheFirstSystemAsALinearLoad) {
    showEditor();
    openAddPage("PULSE12");
    clickButton("AddSystemGoBack");
    clickItem(tree()->topLevelItem(0)->child(0));
    clickButton("Add");
    EXPECT_TRUE(find<QRadioButton>("LINEARLOAD")->isChecked());
}

TEST_F(UserPathTest, TheSupplyCombosFollowTheSystemCountAtOnce) {
    // A project's drives were chosen for its voltage class and frequency: with systems defined neither can
    // be picked, from the first moment the window shows to the last system removed.
    const auto supplyCombosEnabled = [this] {
        return std::make_pair(find<QWidget>("A106D")->isEnabled(), find<QWidget>("A111D")->isEnabled());
    };
    fillSystems(1, model::apptype::SixPulse);
    showEditor();
    EXPECT_EQ(supplyCombosEnabled(), std::make_pair(false, false)) << "shown with a system";
    form->setCurrentStep(2);
    clickItem(systemItems().front());
    messages.answer({MessageAnswer::Yes});
    clickButton("Remove");
    ASSERT_EQ(project().systemCount(), 0);
    EXPECT_EQ(supplyCombosEnabled(), std::make_pair(true, true)) << "last system removed";
    addSystem(u"Mixer"_s, "PULSE06", u"50"_s);
    ASSERT_EQ(project().systemCount(), 1);
    EXPECT_EQ(supplyCombosEnabled(), std::make_pair(false, false)) << "first system added";
}

TEST_F(UserPathTest, UpdatingASystemUnchangedKeepsItsPowerInEitherUnit) {
    // The page shows the power to two decimals in the unit of the day; the file keeps HP to two decimals.
    // 6.04 HP = 4.50584 kW, shown as 4.51 kW, which would come back as 6.0454 HP ("6.05").
    // clang-format off
    const struct { bool metric; float hp; } cases[] = {
        {true,  6.04f},
        {true,  100.5362f}, // 75 kW typed on an earlier day
        {false, 100.5362f},
    };
    // clang-format on
    const auto openWithPower = [this](bool metric, float hp) {
        model::ProjectData data = systemsProject(1, model::apptype::SixPulse);
        data.MetricUnits = metric;
        data.Systems[0].Record.PowerHP = hp;
        data.Systems[0].Record.PowerkW = static_cast<float>(model::HpToKw(hp));
        openProject(data);
    };
    for (const auto& [metric, hp] : cases) {
        openWithPower(metric, hp);
        const model::TSystemRecord before = storedSystem(1);
        showEditor();
        form->setCurrentStep(2);
        clickItem(systemItems().front());
        clickButton("Edit");
        clickButton("BitBtn2");
        const model::TSystemRecord& after = storedSystem(1);
        EXPECT_EQ(model::FloatToFixed(2, after.PowerHP).toStdString(), model::FloatToFixed(2, before.PowerHP).toStdString())
            << metric << " " << hp;
        EXPECT_FALSE(project().isModified()) << metric << " " << hp;
        form->close();
    }
    // A new system in the place of a removed one of that very power takes the power as typed.
    openWithPower(true, 7.03f); // 5.24438 kW, shown as 5.24
    showEditor();
    form->setCurrentStep(2);
    clickItem(systemItems().front());
    messages.answer({MessageAnswer::Yes});
    clickButton("Remove");
    addSystem(u"Mixer"_s, "PULSE06", u"5.24"_s);
    ASSERT_EQ(project().systemCount(), 1);
    EXPECT_EQ(model::FloatToFixed(2, storedSystem(1).PowerHP).toStdString(), "7.02"); // 5.24 / 0.746
}

} // namespace
} // namespace drelm::test
