// Random sessions on the real editor: seeded sequences of what a user does (clicks with either button, keys,
// type-ahead, drags, typing, pasting, undoing and redoing in any edit, the buttons, combos, check boxes and
// radio buttons of every step, step and tab changes, the power unit, closing and reopening the window,
// saving), with the editor's promises checked after every action. A failing seed prints the actions that
// lead to the fault.
//
// CI runs a fixed set of seeds. A longer run:
//   DRELM_SESSION_SEEDS=10000 build/test/bin/drelm_editor_tests --gtest_filter='SessionTest.*'
// (DRELM_SESSION_FIRST_SEED picks the first seed, DRELM_SESSION_ACTIONS the actions per sequence).

#include "editor/systemlist.h"
#include "engine/systemrecord.h"
#include "model/drivedatabase.h"
#include "model/projectfile.h"
#include "model/units.h"
#include "systemsfixture.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QAbstractItemView>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QWindow>
#include <array>
#include <functional>
#include <random>
#include <set>

namespace drelm::test {
namespace {

int EnvironmentNumber(const char* name, int fallback) {
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

/// What the user may type or paste: numbers, zero, nothing, huge values, numbers as the program prints them,
/// letters and the file's own structure characters.
const QStringList Texts{u"0"_s,     u""_s,     u"75"_s,   u"2.5"_s,          u"480"_s,    u"99999999999"_s,
                        u"1e400"_s, u"12a"_s,  u"-5"_s,   u"[NOTES]"_s,      u"Pump"_s,   u"Fan=2"_s,
                        u"0.0001"_s, u"60"_s,  u"50"_s,   u"1500"_s,         u".5"_s,     u"3.3.3"_s,
                        u"6.04"_s,  u"31,500"_s, u"1,234.5"_s};
const std::vector<const char*> Edits{"ProjectName", "ContactFor", "Titlefor", "StateFor", "ZipFor", "EmailFor",
                                     "UtilityName", "A101", "A102", "A103", "A104", "A105", "A107", "A108",
                                     "A114", "A115", "A116"};
/// The step-1 edits in the order of the project record's texts.
const std::vector<const char*> CustomerEdits{"ProjectName", "ContactFor", "Companyfor", "Titlefor", "AddressFor",
                                             "CityFor",     "StateFor",   "ZipFor",     "CountryFor", "AreaCodeFor",
                                             "TelFor",      "FaxFor",     "EmailFor"};
/// The buttons of steps 1, 2, 5 and 6 with the step that shows them (0 for step 1); those that open a window
/// of the main window reach the recording host.
// clang-format off
const std::vector<std::pair<const char*, int>> PageButtons{
    {"ClearInfo", 0},          {"ReportSetup", 0},
    {"BitBtn9", 1},            {"PCC1_ENABLE", 1},
    {"btnStep5ViewLimits", 4}, {"btnStep5SystemCalculation", 4},
    {"btnStep5EditSystem", 4}, {"btnStep5HarmonicGraphsTotalSystem", 4},
    {"BitBtn15", 5},           {"SaveButton", 5}};
// clang-format on
const std::vector<std::pair<const char*, int>> Combos{
    {"KVA_ISC", 1}, {"A106D", 1}, {"A111D", 1}, {"cboDefinedSystems", 4}};
const std::vector<const char*> ReportChoices{"PAGE_R1", "PAGE_R2", "PAGE_R2B", "PAGE_R2C", "G1",
                                             "G2",      "G3",      "G4",       "G5",       "G6"};
constexpr int ReportStep = 5;
const std::vector<const char*> Kinds{"LINEARLOAD", "PULSE06", "PULSE12", "PULSE18"};

class SessionTest : public SystemsTest {
protected:
    /// One sequence: a fresh window over a project of a few systems, then the actions.
    void runSequence(unsigned seed, int actions) {
        form.reset();
        const auto drives = globals->Drives;
        model::ResetProjectGlobals(*globals);
        model::DefineParameterLists(globals->Parameters, messages);
        globals->Drives = drives;
        globals->ProjectType = 1;
        globals->ProjectActive = true;
        globals->Options.Pcc1Enabled = true;
        host.calls.clear();
        messages.clear();
        form = std::make_unique<editor::TFANFORM>(*globals, *calc, messages, host);
        form->Beep = [] {};
        random_.seed(seed);
        globals->MetricUnits = pick(4) == 0;
        fillSystems(pick(4), Types[pick(Types.size())]);
        for (int n = 1; n <= globals->SystemCount; ++n)
            globals->SystemRecords[n].SystemIdentification = u"%1 %2"_s.arg(n % 2 ? u"Pump"_s : u"Fan"_s).arg(n);
        showEditor();
        // A project read from a file holds each system's spectrum as the program calculated it.
        for (int n = 1; n <= globals->SystemCount; ++n)
            engine::Update_Record_Spectrum(form->context(), n);
        log_.clear();
        choicesWhenClosed_.clear();
        save(); // the baseline of "unchanged"
        const int partsBefore = failureParts();
        for (int i = 0; i < actions && failureParts() == partsBefore; ++i) {
            act();
            check();
        }
        if (failureParts() != partsBefore)
            ADD_FAILURE() << "seed " << seed << ", actions:\n" << log_.join(u"\n"_s).toStdString();
    }

private:
    /// Where two saved files part, with the section keyword above it, so that a failure reads well.
    static std::string firstDifference(const QByteArray& now, const QByteArray& before) {
        const QList<QByteArray> nowLines = now.split('\n');
        const QList<QByteArray> beforeLines = before.split('\n');
        QByteArray section;
        for (qsizetype i = 0; i < std::min(nowLines.size(), beforeLines.size()); ++i) {
            if (nowLines[i] != beforeLines[i])
                return (section + ": \"" + nowLines[i].trimmed() + "\", saved \"" + beforeLines[i].trimmed() + '"')
                    .toStdString();
            if (nowLines[i].startsWith('[') || nowLines[i].startsWith("APP="))
                section = nowLines[i].trimmed();
        }
        return "the number of lines";
    }

    static int failureParts() {
        return ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
    }

    static constexpr std::array<std::int32_t, 4> Types{model::apptype::Linear, model::apptype::SixPulse,
                                                      model::apptype::TwelvePulse, model::apptype::EighteenPulse};

    std::size_t pick(std::size_t count) { return std::uniform_int_distribution<std::size_t>(0, count - 1)(random_); }
    QString anyText() { return Texts[static_cast<qsizetype>(pick(static_cast<std::size_t>(Texts.size())))]; }
    void note(const QString& action) { log_ << action; }

    QPoint centre(QTreeWidgetItem* node) const {
        tree()->scrollToItem(node);
        return tree()->visualItemRect(node).center();
    }
    std::vector<QTreeWidgetItem*> allNodes() const {
        std::vector<QTreeWidgetItem*> nodes;
        for (QTreeWidgetItemIterator walk(tree()); *walk != nullptr; ++walk)
            nodes.push_back(*walk);
        return nodes;
    }
    void clickButton(QAbstractButton* button) {
        if (button->isVisible() && button->isEnabled())
            QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }
    bool onOverview() const { return form->currentStep() == 2 && shown("ProjectOverview"); }

    /// One thing a user does; `keepsFile` when it changes nothing the project file keeps.
    struct Action {
        int weight;
        void (SessionTest::*run)();
        bool keepsFile;
    };

    void act() {
        if (!form->isVisible()) {
            note(u"reopen the editor"_s);
            showEditor();
            return;
        }
        if (shown("GraphPanel2"))
            return onGraphs();
        // clang-format off
        static const std::vector<Action> actions{
            {2, &SessionTest::leftClickNode,     true},  {1, &SessionTest::rightClickNode,   false},
            {1, &SessionTest::typeAhead,         true},  {1, &SessionTest::dragSystem,       false},
            {1, &SessionTest::addSystem,         false}, {1, &SessionTest::editSystem,       false},
            {1, &SessionTest::removeSystem,      false}, {2, &SessionTest::typeIntoEdit,     false},
            {1, &SessionTest::pasteIntoEdit,     false}, {1, &SessionTest::undoInEdit,       false},
            {1, &SessionTest::keyInEdit,         false}, {2, &SessionTest::clickPageButton,  false},
            {2, &SessionTest::chooseFromCombo,   false}, {1, &SessionTest::typeFrequency,    false},
            {1, &SessionTest::clickReportChoice, true},  {2, &SessionTest::changeStep,       true},
            {1, &SessionTest::clickWizardTab,    true},  {1, &SessionTest::switchUnitsAndBack, false},
            {1, &SessionTest::harmonicData,      true},  {1, &SessionTest::closeWindow,      true},
            {1, &SessionTest::saveAndReadBack,   false}, {1, &SessionTest::typeAfterStepChange, false}};
        // clang-format on
        int total = 0;
        for (const Action& action : actions)
            total += action.weight;
        int chosen = static_cast<int>(pick(static_cast<std::size_t>(total)));
        for (const Action& action : actions) {
            if ((chosen -= action.weight) >= 0)
                continue;
            const bool wasModified = globals->ProjectModified;
            (this->*action.run)();
            // A change the file does not keep leaves the project unmodified, so that closing asks nothing.
            if (action.keepsFile && !wasModified && globals->ProjectModified && saved() == lastSaved_)
                ADD_FAILURE() << "marked modified without a change the file keeps";
            return;
        }
    }

    void leftClickNode() { selectNode(Qt::LeftButton); }
    void rightClickNode() { selectNode(Qt::RightButton); }

    void toOverview() {
        if (form->currentStep() != 2)
            form->setCurrentStep(2);
        if (!shown("ProjectOverview"))
            form->ReturnToProjectOverview();
    }

    void selectNode(Qt::MouseButton button) {
        toOverview();
        const std::vector<QTreeWidgetItem*> nodes = allNodes();
        QTreeWidgetItem* node = nodes[pick(nodes.size())];
        note(u"%1 click on \"%2\""_s.arg(button == Qt::LeftButton ? u"left"_s : u"right"_s, node->text(0)));
        QTest::mouseClick(tree()->viewport(), button, {}, centre(node));
        if (button == Qt::RightButton && pick(2) == 0) {
            QContextMenuEvent request(QContextMenuEvent::Mouse, centre(node), tree()->viewport()->mapToGlobal(centre(node)));
            QCoreApplication::sendEvent(tree()->viewport(), &request);
            auto* menu = tree()->findChild<QMenu*>(u"ppmSystems"_s);
            const char* const actions[] = {"mnuAddSystem", "mnuEditSystem", "mnuRemoveSystem"};
            const char* chosen = actions[pick(3)];
            note(u"  menu: %1"_s.arg(QLatin1String(chosen)));
            if (QTest::qWaitFor([menu] { return menu->isVisible(); }, 1000)) {
                QAction* action = menu->findChild<QAction*>(QString::fromLatin1(chosen));
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
            }
            finishSystemPage();
        }
    }

    void typeAhead() {
        toOverview();
        const QString key = pick(2) ? u"P"_s : u"F"_s;
        note(u"type-ahead \"%1\" in the tree, then arrow down"_s.arg(key));
        tree()->setFocus();
        QTest::keyClicks(tree(), key);
        QTest::keyClick(tree(), Qt::Key_Down);
    }

    void dragSystem() {
        toOverview();
        const std::vector<QTreeWidgetItem*> nodes = allNodes();
        QTreeWidgetItem* from = nodes[pick(nodes.size())];
        QTreeWidgetItem* to = nodes[pick(nodes.size())];
        const bool lower = pick(2) != 0;
        note(u"drag \"%1\" onto the %2 half of \"%3\""_s.arg(from->text(0), lower ? u"lower"_s : u"upper"_s, to->text(0)));
        dragItem(from, to, lower);
    }

    /// On the system page: either go back, or type a motor power and confirm.
    void finishSystemPage() {
        if (!shown("SystemAddPage"))
            return;
        if (pick(4) == 0) {
            note(u"  Go Back"_s);
            clickButton(find<QAbstractButton>(form->state().EditingSystem ? "BitBtn11" : "AddSystemGoBack"));
            return;
        }
        clickButton(find<QAbstractButton>(Kinds[pick(Kinds.size())]));
        const QString power = anyText();
        note(u"  kind %1, motor power \"%2\", confirm"_s.arg(form->GetApplicationType()).arg(power));
        typeInto("A109", power);
        messages.answer({pick(2) ? model::MessageAnswer::Yes : model::MessageAnswer::Abort});
        clickButton(find<QAbstractButton>(form->state().EditingSystem ? "BitBtn2" : "bibAddSystem"));
        if (shown("SystemAddPage")) {
            note(u"  still on the page: Go Back"_s);
            clickButton(find<QAbstractButton>(form->state().EditingSystem ? "BitBtn11" : "AddSystemGoBack"));
        }
    }

    void addSystem() {
        toOverview();
        note(u"Add"_s);
        clickButton(find<QAbstractButton>("Add"));
        find<QLineEdit>("SystemIndentification")->setFocus();
        QTest::keyClicks(find<QLineEdit>("SystemIndentification"), pick(2) ? u"Mixer"_s : anyText());
        finishSystemPage();
    }

    void editSystem() {
        toOverview();
        note(u"Edit"_s);
        messages.answer({model::MessageAnswer::No});
        clickButton(find<QAbstractButton>("Edit"));
        finishSystemPage();
    }

    void removeSystem() {
        toOverview();
        const bool yes = pick(3) != 0;
        note(u"Remove, answer %1"_s.arg(yes ? u"Yes"_s : u"No"_s));
        messages.answer({yes ? model::MessageAnswer::Yes : model::MessageAnswer::No});
        clickButton(find<QAbstractButton>("Remove"));
    }

    void showPageOf(const char* edit) {
        const QString name = QString::fromLatin1(edit);
        const int step = name.startsWith(u"A11"_s) ? 4 : name.startsWith(u'A') || name == u"UtilityName"_s ? 1 : 0;
        goToStep(step);
    }

    void leaveEdit(QWidget* edit) {
        if (pick(2)) {
            note(u"  Tab"_s);
            QTest::keyClick(edit, Qt::Key_Tab);
        } else {
            note(u"  leave for another window and come back"_s);
            QWidget other;
            other.show();
            other.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&other));
            other.close();
            form->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        }
    }

    /// One of the edits, its page shown; null when it is hidden or greyed there.
    std::pair<const char*, QLineEdit*> pickEdit() {
        const char* name = Edits[pick(Edits.size())];
        showPageOf(name);
        auto* edit = find<QLineEdit>(name);
        return {name, edit->isVisible() && edit->isEnabled() ? edit : nullptr};
    }

    void typeIntoEdit() {
        const auto [name, edit] = pickEdit();
        if (edit == nullptr)
            return;
        const QString typed = anyText();
        note(u"type \"%1\" over %2"_s.arg(typed, QLatin1String(name)));
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(4, edit->height() / 2));
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, typed);
        if (typed.isEmpty())
            QTest::keyClick(edit, Qt::Key_Backspace);
        leaveEdit(edit);
    }

    void pasteIntoEdit() {
        const auto [name, edit] = pickEdit();
        if (edit == nullptr)
            return;
        const QString pasted = anyText();
        note(u"paste \"%1\" over %2"_s.arg(pasted, QLatin1String(name)));
        QApplication::clipboard()->setText(pasted);
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(4, edit->height() / 2));
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        leaveEdit(edit);
    }

    void changeStep() {
        if (form->currentStep() == 2 && pick(2) == 0) {
            auto* tabs = find<QTabWidget>("tpcSystems");
            const int index = static_cast<int>(pick(static_cast<std::size_t>(tabs->count())));
            if (tabs->isTabVisible(index)) {
                note(u"overview tab %1"_s.arg(tabs->widget(index)->objectName()));
                QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(index).center());
            }
            return;
        }
        const bool forward = pick(2) != 0;
        note(forward ? u"Continue"_s : u"Go Back"_s);
        if (!forward && form->currentStep() == 0)
            return; // going back from step 1 closes the window, a case of its own
        clickButton(find<QAbstractButton>(forward ? "Continue" : "GoBack"));
    }

    /// A step tab clicked while a field has the focus (the tabs take none, so the new step gives it to one of
    /// its fields), then typing at once: that field's whole text is selected, so that the typing replaces it.
    void typeAfterStepChange() {
        QLineEdit* from = clickIntoEdit();
        if (from == nullptr)
            return;
        const int step = static_cast<int>(pick(6));
        if (step == form->currentStep())
            return;
        note(u"wizard tab %1 from %2"_s.arg(step + 1).arg(from->objectName()));
        goToStep(step);
        auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        if (edit == nullptr || !edit->isVisible())
            return;
        ASSERT_EQ(edit->selectedText(), edit->text()) << "the focus came to " << edit->objectName().toStdString();
        const QString typed = anyText();
        note(u"  type \"%1\" into %2"_s.arg(typed, edit->objectName()));
        QTest::keyClicks(edit, typed);
        leaveEdit(edit);
    }

    void closeWindow() {
        note(u"close box"_s);
        form->windowHandle()->close();
    }

    /// Moves to a wizard step by its tab, as a user does; false when the tabs are out of reach.
    bool goToStep(int step) {
        auto* pages = find<QTabWidget>("PageControl1");
        if (!pages->isVisible())
            return false;
        if (pages->currentIndex() != step)
            QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(step).center());
        return pages->currentIndex() == step;
    }

    void clickWizardTab() {
        const int step = static_cast<int>(pick(6));
        note(u"wizard tab %1"_s.arg(step + 1));
        goToStep(step);
    }

    void closeGraphs() {
        const bool escape = pick(2) != 0;
        note(escape ? u"Escape on the graphs"_s : u"Go Back from the graphs"_s);
        if (escape)
            QTest::keyClick(QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : form.get(), Qt::Key_Escape);
        else
            clickButton(find<QAbstractButton>("BitBtn1"));
    }

    void clickPageButton() {
        const auto& [name, step] = PageButtons[pick(PageButtons.size())];
        if (!goToStep(step))
            return;
        note(u"click %1 on step %2"_s.arg(QLatin1String(name)).arg(step + 1));
        messages.answer({pick(2) ? model::MessageAnswer::Yes : model::MessageAnswer::No});
        clickButton(find<QAbstractButton>(name));
        finishSystemPage();
    }

    void chooseFromCombo() {
        const auto& [name, step] = Combos[pick(Combos.size())];
        if (goToStep(step))
            pickFromCombo(find<QComboBox>(name));
    }

    /// Picks an item from the list opened with the mouse, or with the arrow keys on the closed combo.
    void pickFromCombo(QComboBox* combo) {
        if (!combo->isVisible() || !combo->isEnabled() || combo->count() == 0)
            return;
        if (pick(2)) {
            const int row = static_cast<int>(pick(static_cast<std::size_t>(combo->count())));
            note(u"open %1 and pick \"%2\""_s.arg(combo->objectName(), combo->itemText(row)));
            QTest::mouseClick(combo, Qt::LeftButton, {}, QPoint(combo->width() - 6, combo->height() / 2));
            QAbstractItemView* list = combo->view();
            ASSERT_TRUE(QTest::qWaitFor([list] { return list->isVisible(); }, 1000));
            // The open list takes the keys; a click on an item right after the opening press is ignored.
            const int from = list->currentIndex().row();
            for (int n = from; n != row; n += row > from ? 1 : -1)
                QTest::keyClick(list, row > from ? Qt::Key_Down : Qt::Key_Up);
            QTest::keyClick(list, Qt::Key_Return);
            ASSERT_TRUE(QTest::qWaitFor([list] { return !list->isVisible(); }, 1000));
        } else {
            const bool down = pick(2) != 0;
            note(u"%1 on %2"_s.arg(down ? u"arrow down"_s : u"arrow up"_s, combo->objectName()));
            combo->setFocus(Qt::TabFocusReason);
            QTest::keyClick(combo, down ? Qt::Key_Down : Qt::Key_Up);
        }
        leaveEdit(combo);
    }

    /// Clicks a visible tab of a tab widget, then perhaps picks a value display on its page.
    void clickTabAndChoice(QTabWidget* tabs) {
        const int index = static_cast<int>(pick(static_cast<std::size_t>(tabs->count())));
        if (!tabs->isVisible() || !tabs->isTabVisible(index))
            return;
        note(u"tab %1"_s.arg(tabs->widget(index)->objectName()));
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(index).center());
        const QList<QComboBox*> choices = tabs->currentWidget()->findChildren<QComboBox*>();
        if (!choices.isEmpty() && pick(2))
            pickFromCombo(choices.front());
    }

    /// The graph panel: a tab, a value display, or back.
    void onGraphs() {
        if (pick(3) == 0)
            return closeGraphs();
        clickTabAndChoice(find<QTabWidget>("GraphControl2"));
    }

    /// The harmonic data tabs of the systems overview and their value displays.
    void harmonicData() {
        if (!goToStep(2) || !shown("ProjectOverview"))
            return;
        auto* overview = find<QTabWidget>("tpcSystems");
        const int data = overview->indexOf(find<QWidget>("ttsHarmonicData"));
        if (!overview->isTabVisible(data))
            return;
        note(u"overview tab ttsHarmonicData"_s);
        QTest::mouseClick(overview->tabBar(), Qt::LeftButton, {}, overview->tabBar()->tabRect(data).center());
        clickTabAndChoice(find<QTabWidget>("tpcHarmonicData"));
    }

    /// Types into the frequency selector's own edit.
    void typeFrequency() {
        auto* combo = find<QComboBox>("A111D");
        if (!goToStep(1) || !combo->isEnabled())
            return;
        const QString typed = pick(2) ? anyText() : (pick(2) ? u"50"_s : u"70"_s);
        note(u"type \"%1\" over A111D"_s.arg(typed));
        QTest::mouseClick(combo->lineEdit(), Qt::LeftButton, {}, QPoint(4, combo->height() / 2));
        QTest::keyClick(combo->lineEdit(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(combo->lineEdit(), typed);
        leaveEdit(combo);
    }

    void clickReportChoice() {
        const char* name = ReportChoices[pick(ReportChoices.size())];
        if (!goToStep(ReportStep))
            return;
        note(u"click %1"_s.arg(QLatin1String(name)));
        clickButton(find<QAbstractButton>(name));
        // The report has at least one section.
        const bool sections = find<QAbstractButton>("PAGE_R2B")->isChecked() || find<QAbstractButton>("PAGE_R2C")->isChecked();
        ASSERT_TRUE(sections || !find<QAbstractButton>("PAGE_R2")->isChecked()) << "a full report without sections";
    }

    /// Types into an edit, then undoes and perhaps redoes with the keys.
    void undoInEdit() {
        QLineEdit* edit = clickIntoEdit();
        if (edit == nullptr)
            return;
        const QString typed = anyText();
        const int undos = static_cast<int>(pick(3)) + 1;
        const bool redo = pick(2) != 0;
        note(u"type \"%1\" at the end of %2, %3 x Ctrl+Z%4"_s.arg(typed, edit->objectName()).arg(undos)
                 .arg(redo ? u", Ctrl+Y"_s : QString()));
        QTest::keyClick(edit, Qt::Key_End);
        QTest::keyClicks(edit, typed);
        for (int n = 0; n < undos; ++n)
            QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
        if (redo)
            QTest::keyClick(edit, Qt::Key_Y, Qt::ControlModifier);
        leaveEdit(edit);
    }

    /// Types into an edit and ends with Enter, Escape or Shift+Tab.
    void keyInEdit() {
        QLineEdit* edit = clickIntoEdit();
        if (edit == nullptr)
            return;
        const QString typed = anyText();
        const std::array<std::pair<Qt::Key, const char*>, 3> keys{
            {{Qt::Key_Return, "Enter"}, {Qt::Key_Escape, "Escape"}, {Qt::Key_Backtab, "Shift+Tab"}}};
        const auto& [key, keyName] = keys[pick(keys.size())];
        note(u"type \"%1\" over %2, %3"_s.arg(typed, edit->objectName(), QLatin1String(keyName)));
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, typed);
        QTest::keyClick(edit, key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
    }

    /// Switches the power unit in Program Setup (with the editor closed, as its window covers the main
    /// window's), perhaps opens a system and updates it unchanged, and switches back: the motor powers keep
    /// the digits the file stores.
    void switchUnitsAndBack() {
        const QStringList before = storedPowers();
        note(u"close box, switch the power unit, reopen"_s);
        form->windowHandle()->close();
        switchUnit();
        showEditor();
        if (pick(2) && globals->SystemCount > 0) {
            toOverview();
            note(u"  Edit, Update System unchanged"_s);
            messages.answer({model::MessageAnswer::No});
            clickButton(find<QAbstractButton>("Edit"));
            if (shown("SystemAddPage"))
                clickButton(find<QAbstractButton>("BitBtn2"));
        }
        note(u"  close box, switch the power unit back, reopen"_s);
        form->windowHandle()->close();
        switchUnit();
        showEditor();
        ASSERT_EQ(storedPowers().join(u' ').toStdString(), before.join(u' ').toStdString());
    }

    /// What Program Setup does to a confirmed change of the unit; the unit is a program option, so an
    /// unmodified project's file now records the new unit.
    void switchUnit() {
        globals->MetricUnits = !globals->MetricUnits;
        if (!globals->ProjectModified)
            lastSaved_ = saved();
    }

    /// The motor powers in HP as the file stores them, in the tree's order (saving renumbers the records).
    QStringList storedPowers() const {
        QStringList powers;
        for (QTreeWidgetItem* node : systemItems()) {
            const auto k = static_cast<int>(node->data(0, Qt::UserRole).value<quintptr>());
            powers << model::FloatToFixed(2, globals->SystemRecords[k].PowerHP);
        }
        return powers;
    }

    /// Clicks into a random edit of steps 1, 2 and 5; null when it is out of reach.
    QLineEdit* clickIntoEdit() {
        const char* name = Edits[pick(Edits.size())];
        showPageOf(name);
        auto* edit = find<QLineEdit>(name);
        if (!edit->isVisible() || !edit->isEnabled())
            return nullptr;
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(4, edit->height() / 2));
        return edit;
    }

    editor::SystemList& systems() { return form->systemList(); }

    model::TProjectEditorFields fields() const {
        const auto t = [this](const char* name) { return text(name); };
        return {find<QComboBox>("KVA_ISC")->currentIndex(), t("A101"), t("A102"), t("A103"), t("A104"), t("A105"),
                t("A106D"), t("A107"), t("A108"), t("A111D"), t("A114"), t("A115"), t("A116"), t("NotesDummy")};
    }

    /// The file the project would be saved as now.
    QByteArray saved() {
        const QString file = folder_.filePath(u"now.DRELMProj"_s);
        form->Update_Record_Project();
        const bool modified = globals->ProjectModified;
        EXPECT_TRUE(model::SaveProjectFile(*globals, fields(), [this] { systems().BuildSystemOrder(); }, messages, file));
        globals->ProjectModified = modified;
        QFile read(file);
        EXPECT_TRUE(read.open(QIODevice::ReadOnly));
        return read.readAll();
    }

    void save() {
        lastSaved_ = saved();
        globals->ProjectModified = false;
    }

    /// Saving from the main window, which the editor's window covers while it is open: the window closes first.
    void saveAndReadBack() {
        note(u"close box, save from the main window and read back"_s);
        form->windowHandle()->close();
        save();
        const QString file = folder_.filePath(u"now.DRELMProj"_s);
        model::ProjectGlobals read;
        model::ResetProjectGlobals(read);
        model::DefineParameterLists(read.Parameters, messages);
        struct : model::ProjectReaderHost {
            void setNotes(const QString&) override {}
            void showPowerUnit(bool) override {}
            void storePowerUnit(bool) override {}
        } readerHost;
        ASSERT_TRUE(model::LoadProjectFile(read, readerHost, messages, file, model::ProjectLoadMode));
        ASSERT_EQ(read.SystemCount, globals->SystemCount);
        const std::vector<QTreeWidgetItem*> items = systemItems();
        for (int n = 1; n <= read.SystemCount; ++n) {
            const auto k = static_cast<int>(items[static_cast<std::size_t>(n - 1)]->data(0, Qt::UserRole).value<quintptr>());
            EXPECT_EQ(read.SystemRecords[n].SystemIdentification.text(), globals->SystemRecords[k].SystemIdentification.text());
            EXPECT_EQ(read.SystemRecords[n].ApplicationType, globals->SystemRecords[k].ApplicationType);
            EXPECT_EQ(read.SystemRecords[n].Quantity, globals->SystemRecords[k].Quantity);
        }
        for (int n = 1; n <= read.SystemCount; ++n) {
            const auto k = static_cast<int>(items[static_cast<std::size_t>(n - 1)]->data(0, Qt::UserRole).value<quintptr>());
            EXPECT_EQ(model::FloatToFixed(2, read.SystemRecords[n].PowerHP).toStdString(),
                      model::FloatToFixed(2, globals->SystemRecords[k].PowerHP).toStdString());
        }
        EXPECT_EQ(read.MetricUnits, globals->MetricUnits);
        // The file holds what the pages show.
        const model::TProjectRecord& project = read.ProjectEdit;
        const std::array<QString, 13> texts{project.ProjectName, project.Contact,  project.Company, project.Title,
                                            project.Address,     project.City,     project.State,   project.Zip,
                                            project.Country,     project.AreaCode, project.Telephone, project.Fax,
                                            project.Email};
        for (std::size_t i = 0; i < texts.size(); ++i)
            EXPECT_EQ(texts[i], text(CustomerEdits[i])) << CustomerEdits[i];
        EXPECT_EQ(project.UtilityName.text(), text("UtilityName"));
        EXPECT_EQ(project.TransformerSpecMode, find<QComboBox>("KVA_ISC")->currentIndex());
        const std::array<std::pair<float, const char*>, 12> values{{{project.UtilityKva, "A101"},
                                                                     {project.UtilityVoltage, "A102"},
                                                                     {project.UtilityImpedance, "A103"},
                                                                     {project.UtilityIsc, "A104"},
                                                                     {project.UserKva, "A105"},
                                                                     {project.UserVoltage, "A106D"},
                                                                     {project.UserImpedance, "A107"},
                                                                     {project.UserIsc, "A108"},
                                                                     {project.SourceFrequency, "A111D"},
                                                                     {project.ExistingVthd, "A114"},
                                                                     {project.ExistingIthd, "A115"},
                                                                     {project.ExistingIrms, "A116"}}};
        for (const auto& [value, name] : values)
            EXPECT_EQ(value, text(name).toFloat()) << name << " shows " << text(name).toStdString();
    }

    void check() {
        for (const QString& call : host.calls)
            ASSERT_FALSE(call.startsWith(u"GlobalFailure"_s)) << call.toStdString();
        // The tree's systems are the records, each node its own, captioned and filed by its record.
        const std::vector<QTreeWidgetItem*> items = systemItems();
        ASSERT_EQ(static_cast<int>(items.size()), globals->SystemCount);
        std::set<int> records;
        for (QTreeWidgetItem* node : items) {
            const auto k = static_cast<int>(node->data(0, Qt::UserRole).value<quintptr>());
            ASSERT_TRUE(k >= 1 && k <= globals->SystemCount) << node->text(0).toStdString();
            ASSERT_TRUE(records.insert(k).second) << "two nodes of system " << k;
            ASSERT_EQ(node->text(0), engine::GetSystemCaption(*globals, k).value_or(QString()));
            ASSERT_EQ(node->parent()->parent()->indexOfChild(node->parent()),
                      editor::GetSystemCategory(globals->SystemRecords[k].ApplicationType));
        }
        // The system acted on is the highlighted one (none while a new system is being added).
        if (globals->CurrentSystem >= 1) {
            const QList<QTreeWidgetItem*> selected = tree()->selectedItems();
            ASSERT_FALSE(selected.isEmpty());
            ASSERT_EQ(static_cast<int>(selected.first()->data(0, Qt::UserRole).value<quintptr>()), globals->CurrentSystem);
        }
        // Without PCC1 its transformer is the default one, which the user cannot change.
        const bool pcc1 = globals->Options.Pcc1Enabled;
        ASSERT_EQ(find<QAbstractButton>("PCC1_ENABLE")->isChecked(), pcc1);
        ASSERT_EQ(find<QWidget>("A102")->isEnabled(), pcc1);
        const QString pcc1Transformer = text("A101") + u' ' + text("A102") + u' ' + text("A103");
        ASSERT_TRUE(pcc1 || pcc1Transformer == u"50000 13800 8.00"_s) << pcc1Transformer.toStdString();
        // The power unit's label is the unit of the day.
        ASSERT_TRUE(!form->isVisible() || text("POWER_LABEL_01") == (globals->MetricUnits ? u"kW"_s : u"HP"_s));
        // The report layout is the user's choice: one of the two layouts, kept from one showing to the next.
        const QString choices = reportChoiceStates();
        if (form->isVisible()) {
            ASSERT_NE(find<QAbstractButton>("PAGE_R1")->isChecked(), find<QAbstractButton>("PAGE_R2")->isChecked());
            const bool reopened = !choicesWhenClosed_.isEmpty();
            ASSERT_TRUE(!reopened || choices == choicesWhenClosed_)
                << "report layout after reopening: " << choices.toStdString() << ", closed with "
                << choicesWhenClosed_.toStdString();
            choicesWhenClosed_.clear();
        } else {
            choicesWhenClosed_ = choices;
        }
        // Whatever the file would hold differently is marked as a change.
        if (!globals->ProjectModified) {
            const QByteArray now = saved();
            ASSERT_TRUE(now == lastSaved_) << "changed without the modified mark: " << firstDifference(now, lastSaved_);
        }
    }

    QString reportChoiceStates() const {
        QString states;
        for (const char* name : ReportChoices)
            states += find<QAbstractButton>(name)->isChecked() ? u'1' : u'0';
        return states;
    }

    std::mt19937 random_;
    QString choicesWhenClosed_;
    QStringList log_;
    QByteArray lastSaved_;
    QTemporaryDir folder_;
};

TEST_F(SessionTest, RandomSessionsKeepTheEditorsPromises) {
    const int first = EnvironmentNumber("DRELM_SESSION_FIRST_SEED", 1);
    const int count = EnvironmentNumber("DRELM_SESSION_SEEDS", 12);
    const int actions = EnvironmentNumber("DRELM_SESSION_ACTIONS", 40);
    // Every seed runs, so that a long run lists all the failing ones.
    for (int seed = first; seed < first + count; ++seed)
        runSequence(static_cast<unsigned>(seed), actions);
}

} // namespace
} // namespace drelm::test
