// Random sessions on the real editor: seeded sequences of what a user does (clicks with either button, keys,
// type-ahead, drags, typing and pasting into any edit, step and tab changes, closing and reopening the window,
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
#include "systemsfixture.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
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

/// What the user may type or paste: numbers, zero, nothing, huge values, letters and the file's own
/// structure characters.
const QStringList Texts{u"0"_s,     u""_s,     u"75"_s,   u"2.5"_s,          u"480"_s,    u"99999999999"_s,
                        u"1e400"_s, u"12a"_s,  u"-5"_s,   u"[NOTES]"_s,      u"Pump"_s,   u"Fan=2"_s,
                        u"0.0001"_s, u"60"_s,  u"50"_s,   u"1500"_s,         u".5"_s,     u"3.3.3"_s};
const std::vector<const char*> Edits{"ProjectName", "ContactFor", "ZipFor", "UtilityName", "A101", "A102",
                                     "A103", "A104", "A105", "A106", "A107", "A108", "A114", "A115", "A116"};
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
        fillSystems(pick(4), Types[pick(Types.size())]);
        for (int n = 1; n <= globals->SystemCount; ++n)
            globals->SystemRecords[n].SystemIdentification = u"%1 %2"_s.arg(n % 2 ? u"Pump"_s : u"Fan"_s).arg(n);
        showEditor();
        // A project read from a file holds each system's spectrum as the program calculated it.
        for (int n = 1; n <= globals->SystemCount; ++n)
            engine::Update_Record_Spectrum(form->context(), n);
        log_.clear();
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

    void act() {
        if (!form->isVisible()) {
            note(u"reopen the editor"_s);
            showEditor();
            return;
        }
        switch (pick(13)) {
        case 0: return selectNode(Qt::LeftButton);
        case 1: return selectNode(Qt::RightButton);
        case 2: return typeAhead();
        case 3: return dragSystem();
        case 4: return addSystem();
        case 5: return editSystem();
        case 6: return removeSystem();
        case 7:
        case 8: return typeIntoEdit();
        case 9: return pasteIntoEdit();
        case 10: return changeStep();
        case 11: return closeWindow();
        default: return saveAndReadBack();
        }
    }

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
        if (form->currentStep() != step)
            form->setCurrentStep(step);
    }

    void leaveEdit(QLineEdit* edit) {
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

    void typeIntoEdit() {
        const char* name = Edits[pick(Edits.size())];
        showPageOf(name);
        auto* edit = find<QLineEdit>(name);
        if (!edit->isVisible() || !edit->isEnabled())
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
        const char* name = Edits[pick(Edits.size())];
        showPageOf(name);
        auto* edit = find<QLineEdit>(name);
        if (!edit->isVisible() || !edit->isEnabled())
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

    void closeWindow() {
        note(u"close box"_s);
        form->windowHandle()->close();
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
        EXPECT_EQ(read.ProjectEdit.ProjectName.text(), text("ProjectName"));
        EXPECT_EQ(read.ProjectEdit.Contact.text(), text("ContactFor"));
        EXPECT_EQ(read.ProjectEdit.UtilityName.text(), text("UtilityName"));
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
        // Whatever the file would hold differently is marked as a change.
        if (!globals->ProjectModified) {
            ASSERT_EQ(QString::fromLatin1(saved()).toStdString(), QString::fromLatin1(lastSaved_).toStdString())
                << "changed without the modified mark";
        }
    }

    std::mt19937 random_;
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
