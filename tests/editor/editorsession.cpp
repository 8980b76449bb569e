/*
 * Drives the editor window through a random session of clicks and keystrokes sent with QTest, and
 * checks what the window shows. actions() lists weighted actions, and pickAction draws one with
 * the shared mt19937. Each action first writes a line to the log, so a failing run reads as the
 * steps that led to it. Typing actions predict what a field keeps through EnteredNumber and
 * expectKept, and track a field left without losing the focus in unleft_. check() tests the tree,
 * selection, PCC1 switch and report layout; checkShows() compares the window with the project
 * saved and read back.
 */
#include "editorsession.h"

#include "editorfixture.h"

#include "editor/systemselection.h"
#include "engine/calculation.h"
#include "engine/resulttexts.h"
#include "model/projectdata.h"
#include "model/projectfile.h"
#include "model/units.h"
#include "support/projectbuilder.h"
#include "support/widgettexts.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QFile>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <set>

namespace drelm::test {

namespace {

using namespace Qt::Literals::StringLiterals;

/// What the user may type or paste: numbers, zero, nothing, huge values, numbers as the program prints them,
/// letters and the file's own structure characters.
const QStringList Texts{u"0"_s,     u""_s,     u"75"_s,   u"2.5"_s,          u"480"_s,    u"99999999999"_s,
                        u"1e400"_s, u"12a"_s,  u"-5"_s,   u"[NOTES]"_s,      u"Pump"_s,   u"Fan=2"_s,
                        u"0.0001"_s, u"60"_s,  u"50"_s,   u"1500"_s,         u".5"_s,     u"3.3.3"_s,
                        u"6.04"_s,  u"31,500"_s, u"1,234.5"_s};
/// Numbers a user types into a number field.
const QStringList Numbers{u"1.5"_s, u"2"_s, u"12.5"_s, u"150"_s, u"480"_s, u"750"_s, u"2500"_s, u"13800"_s};
// The line edits that clickIntoEdit types and pastes into, each reached through showPageOf;
// expectKept checks a text field only when its name is here.
const std::vector<const char*> Edits{"ProjectName", "ContactFor", "Titlefor",  "Companyfor", "AddressFor",
                                     "CityFor",     "StateFor",   "ZipFor",    "CountryFor", "AreaCodeFor",
                                     "TelFor",      "FaxFor",     "EmailFor",  "UtilityName", "A101", "A102", "A103", "A104", "A105", "A107", "A108",
                                     "A114", "A115", "A116"};
/// The buttons of steps 1, 2, 5 and 6 with the step that shows them (0 for step 1); those that open a window
/// of the main window reach the host.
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
// Their order is the order of the digits reportChoiceStates returns.
const std::vector<const char*> ReportChoices{"PAGE_R1", "PAGE_R2", "PAGE_R2B", "PAGE_R2C", "G1",
                                             "G2",      "G3",      "G4",       "G5",       "G6"};
// Index 5 of the wizard's tabs, step 6.
constexpr int ReportStep = 5;
// Buttons on the system page that set the kind of system; finishSystemPage clicks one half the
// time.
const std::vector<const char*> Kinds{"LINEARLOAD", "PULSE06", "PULSE12", "PULSE18"};
/// The parameter lists of the project's number fields (A101 shows list 1, A111D list 11, ...).
const std::set<int> ProjectNumberLists{1, 2, 3, 4, 5, 7, 8, 11, 14, 15, 16};

/// The parameter list a number field of the project shows, 0 for any other field.
int projectNumberList(const QLineEdit& edit) {
    // An edit inside a list box counts by the list's name. A111D's edit gives list 11 and A101
    // gives 1, while A106D and A109 give 0, as 6 and 9 are not in ProjectNumberLists.
    const auto* combo = qobject_cast<const QComboBox*>(edit.parentWidget());
    const QString name = combo != nullptr ? combo->objectName() : edit.objectName();
    static const QRegularExpression field(u"^A1(\\d\\d)D?$"_s);
    const QRegularExpressionMatch match = field.match(name);
    const int list = match.hasMatch() ? match.captured(1).toInt() : 0;
    return ProjectNumberLists.contains(list) ? list : 0;
}

/// The text with every character that the filter discards taken out.
QString filtered(const QString& text, const std::function<bool(QChar)>& keeps) {
    QString kept;
    for (const QChar c : text)
        if (keeps(c))
            kept += c;
    return kept;
}

/// What typing `typed` leaves in an editable list: the keys' number, completed to the first item it begins.
QString completedFromList(const QComboBox& combo, const QString& typed) {
    // Only digits and dots count: typed "12a" keeps "12", completed to the first item starting
    // with "12". With no such item, or nothing kept, the typed text is returned unchanged.
    const QString kept = filtered(typed, [](QChar c) { return c.isDigit() || c == u'.'; });
    for (int i = 0; i < combo.count() && !kept.isEmpty(); ++i)
        if (combo.itemText(i).startsWith(kept))
            return combo.itemText(i);
    return typed;
}

} // namespace

// A missing, non-numeric, zero or negative environment value gives the fallback.
int SessionSetting(const char* name, int fallback) {
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

// Gives where two saved project files first differ, headed by the last "[section]" or "APP=" line
// seen before it, so a failure names the part of the file. The section is updated after the
// compare, so a differing header line is reported under the section before it. When every line
// both files share is equal, the message names the number of lines.
std::string FirstDifference(const QByteArray& now, const QByteArray& before) {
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

// Predicts the number a project number field ends with after `entered` was typed or pasted over
// `before`. It gives nullopt when what the field holds is no plain number.
std::optional<double> EnteredNumber(const QString& entered, bool pasted, QChar thousands, const QString& before) {
    static const QRegularExpression plainNumber(u"^(\\d+\\.?\\d*|\\.\\d+)$"_s);
    static const QRegularExpression groupedNumber(u"^\\d{1,3}(,\\d{3})+(\\.\\d+)?$"_s);
    const auto numberKey = [](QChar c) { return c.isDigit() || c == u'.'; };
    QString held;
    if (pasted) {
        // A paste of a number as the program prints it arrives without its group separators; one with a
        // character the keys refuse does not arrive at all.
        const QString grouped = QString(entered).replace(thousands, u',');
        // With a comma as thousands separator, a pasted "31,500" becomes "31500" and "1,234.5"
        // becomes "1234.5"; "-5" keeps its minus, is refused whole and leaves before.
        held = groupedNumber.match(grouped).hasMatch() ? QString(grouped).remove(u',') : entered;
        if (filtered(held, numberKey).size() != held.size())
            held = before;
    } else {
        // Typed, each refused key is dropped: "12a" leaves "12", while "Pump" leaves nothing and
        // falls back to before.
        held = filtered(entered, numberKey);
        // Only refused keys leave the text; typing nothing empties it.
        if (held.isEmpty() && !entered.isEmpty())
            held = before;
    }
    // An emptied field counts as 0.
    if (held.isEmpty())
        return 0.0;
    // "3.3.3" passes the key filter but not the number pattern and gives nullopt; ".5" gives 0.5.
    return plainNumber.match(held).hasMatch() ? std::optional<double>(held.toDouble()) : std::nullopt;
}

// Systems are the third level of the tree, below a root and a category, so only items with a
// grandparent count.
std::vector<QTreeWidgetItem*> SystemItemsOf(const QTreeWidget& tree) {
    std::vector<QTreeWidgetItem*> items;
    for (QTreeWidgetItemIterator walk(const_cast<QTreeWidget*>(&tree)); *walk != nullptr; ++walk)
        if ((*walk)->parent() != nullptr && (*walk)->parent()->parent() != nullptr)
            items.push_back(*walk);
    return items;
}

// The drop point is one pixel inside the target row's top or bottom edge, so the view tells an
// upper-half drop from a lower-half one.
void DragTreeItem(QTreeWidget& tree, QTreeWidgetItem* dragged, QTreeWidgetItem* target, bool lowerHalf) {
    QWidget* viewport = tree.viewport();
    const QPoint from = tree.visualItemRect(dragged).center();
    const QRect targetRect = tree.visualItemRect(target);
    const QPoint to(targetRect.center().x(), lowerHalf ? targetRect.bottom() - 1 : targetRect.top() + 1);
    QTest::mousePress(viewport, Qt::LeftButton, {}, from);
    // Along the row past the drag distance first, as a hand does, then onto the target.
    QTest::mouseMove(viewport, from + QPoint(QApplication::startDragDistance(), 0));
    QTest::mouseMove(viewport, to);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
}

// Writes the project with its calculated results, reads the file back as opening does, and
// recalculates with a fresh drive index. It returns the data, results and file bytes, or nullopt
// with a recorded failure when writing or reading fails. The read uses its own message service, so
// its messages do not reach the session's script.
std::optional<ReadBack> ReadBackProject(const editor::TFANFORM& form, const QString& fileName) {
    const editor::EditorContext& context = form.context();
    const int written = model::WriteProjectFile(engine::AsCalculated(context.project.data(), form.results()), fileName);
    EXPECT_EQ(written, 0) << "the project cannot be written to " << fileName.toStdString();
    QFile file(fileName);
    if (written != 0 || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    ScriptedMessageService messages;
    std::optional<model::ProjectData> read = ReadAsOpened(fileName, messages);
    EXPECT_TRUE(read) << "the project as saved cannot be read back: "
                      << (messages.texts().empty() ? std::string() : messages.texts().front().toStdString());
    if (!read)
        return std::nullopt;
    engine::DriveIndex index;
    engine::ProjectResults results =
        engine::CalculateProject(*read, {context.globals.Drives.DriveTable, index}, form.options().Limits);
    return ReadBack{std::move(*read), std::move(results), file.readAll()};
}

// The form, message service, random generator and log are held by reference and must outlive the
// session.
EditorSession::EditorSession(editor::TFANFORM& form, ScriptedMessageService& messages, std::mt19937& random,
                             QStringList& log)
    : form_(form), messages_(messages), random_(random), log_(log) {}

// Uniform over 0 to count − 1 inclusive; every random choice of the session comes through here
// from the shared generator.
std::size_t EditorSession::pick(std::size_t count) {
    return std::uniform_int_distribution<std::size_t>(0, count - 1)(random_);
}

void EditorSession::note(const QString& action) {
    log_ << action;
}

QString EditorSession::anyText() {
    return Texts[static_cast<qsizetype>(pick(static_cast<std::size_t>(Texts.size())))];
}

QString EditorSession::text(const char* name) const {
    return WidgetText(*find(name));
}

bool EditorSession::shown(const char* name) const {
    return ShowsItself(*find(name));
}

QTreeWidget* EditorSession::tree() const {
    return find<QTreeWidget>("tvwSystems");
}

std::vector<QTreeWidgetItem*> EditorSession::systemItems() const {
    return SystemItemsOf(*tree());
}

// Each entry has a weight, the action and a flag; run turns a member function into a callable
// bound to this session. The weights add up to 26, so leftClickNode, weight 2, is drawn 2 times in
// 26.
std::vector<EditorSession::Action> EditorSession::actions() {
    const auto run = [this](void (EditorSession::*action)()) { return [this, action] { (this->*action)(); }; };
    // clang-format off
    return {
        {2, run(&EditorSession::leftClickNode),     true},  {1, run(&EditorSession::rightClickNode),   false},
        {1, run(&EditorSession::typeAhead),         true},  {1, run(&EditorSession::dragSystem),       false},
        {1, run(&EditorSession::addSystem),         false}, {1, run(&EditorSession::editSystem),       false},
        {1, run(&EditorSession::removeSystem),      false}, {2, run(&EditorSession::typeIntoEdit),     false},
        {1, run(&EditorSession::pasteIntoEdit),     false}, {1, run(&EditorSession::undoInEdit),       false},
        {1, run(&EditorSession::keyInEdit),         false}, {2, run(&EditorSession::clickPageButton),  false},
        {2, run(&EditorSession::chooseFromCombo),   false}, {1, run(&EditorSession::typeFrequency),    false},
        {1, run(&EditorSession::clickReportChoice), true},  {2, run(&EditorSession::changeStep),       true},
        {1, run(&EditorSession::clickWizardTab),    true},  {1, run(&EditorSession::harmonicData),     true},
        {1, run(&EditorSession::typeAfterPageChange), false},
        {1, run(&EditorSession::typeNotes),         false}, {1, run(&EditorSession::cancelDrag),       true}};
    // clang-format on
}

// Draws a number below the sum of the weights and subtracts weights in order until it goes below
// zero. With weights 2, 1, 3, a draw of 2 passes the first (2 − 2 = 0) and stops at the second (0
// − 1 = −1).
const EditorSession::Action& EditorSession::pickAction(const std::vector<Action>& actions) {
    int total = 0;
    for (const Action& action : actions)
        total += action.weight;
    int chosen = static_cast<int>(pick(static_cast<std::size_t>(total)));
    for (const Action& action : actions)
        if ((chosen -= action.weight) < 0)
            return action;
    return actions.back();
}

// Returns true when the introduction or the graphs panel is shown and this turn went to it. The
// introduction gets one of its buttons; the graphs are closed one time in three, or else get a tab
// and maybe a choice.
bool EditorSession::onCoveringPanel() {
    if (shown("PROJECTPANEL")) {
        onIntroScreen();
        return true;
    }
    if (!shown("GraphPanel2"))
        return false;
    if (pick(3) == 0)
        closeGraphs();
    else
        clickTabAndChoice(find<QTabWidget>("GraphControl2"));
    return true;
}

void EditorSession::onIntroScreen() {
    // Cases 0 and 1 come one time in four each, the default half the time.
    switch (pick(4)) {
    case 0:
        note(u"click IntroScreen on the introduction"_s);
        return clickButton(find<QAbstractButton>("IntroScreen"));
    case 1:
        note(u"close the introduction"_s);
        return clickButton(find<QAbstractButton>("BitBtn23"));
    default:
        note(u"go on from the introduction"_s);
        clickButton(find<QAbstractButton>("BitBtn22"));
    }
}

void EditorSession::leftClickNode() {
    selectNode(Qt::LeftButton);
}

void EditorSession::rightClickNode() {
    selectNode(Qt::RightButton);
}

// Up to two rounds of going to step 3's overview. Go Back may land on another step, so the second
// round clicks the tab again. A system page left open is closed with its own Go Back button, which
// differs between editing and adding.
void EditorSession::toOverview() {
    // Go Back from the system page returns to the step it was opened from.
    for (int tries = 0; tries < 2 && !(goToStep(2) && shown("ProjectOverview")); ++tries)
        if (shown("SystemAddPage"))
            clickButton(find<QAbstractButton>(form_.state().EditingSystem ? "BitBtn11" : "AddSystemGoBack"));
}

// A hidden or disabled button is skipped, as a user could not click it; the click lands 6 px from
// the left edge at half height.
void EditorSession::clickButton(QAbstractButton* button) {
    if (button->isVisible() && button->isEnabled())
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

// Picks any node, root and categories included, and scrolls it into view before its rectangle is
// read. The centre is taken again for the menu in case the click scrolled the tree.
void EditorSession::selectNode(Qt::MouseButton button) {
    toOverview();
    std::vector<QTreeWidgetItem*> nodes;
    for (QTreeWidgetItemIterator walk(tree()); *walk != nullptr; ++walk)
        nodes.push_back(*walk);
    QTreeWidgetItem* node = nodes[pick(nodes.size())];
    const auto centre = [this, node] {
        tree()->scrollToItem(node);
        return tree()->visualItemRect(node).center();
    };
    note(u"%1 click on \"%2\""_s.arg(button == Qt::LeftButton ? u"left"_s : u"right"_s, node->text(0)));
    QTest::mouseClick(tree()->viewport(), button, {}, centre());
    // Half of the right clicks also send a context-menu request and click one of the three
    // commands if the menu shows within a second; any system page a command opened is then
    // finished.
    if (button == Qt::RightButton && pick(2) == 0) {
        QContextMenuEvent request(QContextMenuEvent::Mouse, centre(), tree()->viewport()->mapToGlobal(centre()));
        QCoreApplication::sendEvent(tree()->viewport(), &request);
        auto* menu = Control<QMenu>(*tree(), "ppmSystems");
        const char* const actions[] = {"mnuAddSystem", "mnuEditSystem", "mnuRemoveSystem"};
        const char* chosen = actions[pick(3)];
        note(u"  menu: %1"_s.arg(QLatin1String(chosen)));
        if (QTest::qWaitFor([menu] { return menu->isVisible(); }, 1000)) {
            QAction* action = Control<QAction>(*menu, chosen);
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        }
        finishSystemPage();
    }
}

// A letter typed with the tree focused moves to the next item whose caption starts with it; Down
// then moves one further.
void EditorSession::typeAhead() {
    toOverview();
    const QString key = pick(2) ? u"P"_s : u"F"_s;
    note(u"type-ahead \"%1\" in the tree, then arrow down"_s.arg(key));
    tree()->setFocus();
    QTest::keyClicks(tree(), key);
    QTest::keyClick(tree(), Qt::Key_Down);
}

// Source and target are any two nodes, the same one or a category included.
void EditorSession::dragSystem() {
    toOverview();
    std::vector<QTreeWidgetItem*> nodes;
    for (QTreeWidgetItemIterator walk(tree()); *walk != nullptr; ++walk)
        nodes.push_back(*walk);
    QTreeWidgetItem* from = nodes[pick(nodes.size())];
    QTreeWidgetItem* to = nodes[pick(nodes.size())];
    const bool lower = pick(2) != 0;
    note(u"drag \"%1\" onto the %2 half of \"%3\""_s.arg(from->text(0), lower ? u"lower"_s : u"upper"_s, to->text(0)));
    DragTreeItem(*tree(), from, to, lower);
}

// One time in four the page is left by Go Back. Otherwise the kind changes half the time, a few
// fields change, and a motor power from Texts is typed. The focus then moves on so A109 takes its
// text before the confirm, and any question asked is answered Yes or Abort. A page still shown
// after the confirm was refused and is left by Go Back.
void EditorSession::finishSystemPage() {
    if (!shown("SystemAddPage"))
        return;
    // Editing and adding use different buttons: BitBtn11 and BitBtn2 for an edit, AddSystemGoBack
    // and bibAddSystem for a new system.
    const bool editing = form_.state().EditingSystem;
    if (pick(4) == 0) {
        note(u"  Go Back"_s);
        clickButton(find<QAbstractButton>(editing ? "BitBtn11" : "AddSystemGoBack"));
        return;
    }
    if (pick(2) != 0) {
        const char* kind = Kinds[pick(Kinds.size())];
        note(u"  kind %1"_s.arg(QLatin1String(kind)));
        clickButton(find<QAbstractButton>(kind));
    }
    fillSystemPage();
    const QString power = anyText();
    note(u"  motor power \"%1\", confirm"_s.arg(power));
    auto* input = find<QLineEdit>("A109");
    input->setFocus();
    input->selectAll();
    QTest::keyClicks(input, power);
    find<QWidget>("SystemIndentification")->setFocus();
    messages_.answer({pick(2) ? model::MessageAnswer::Yes : model::MessageAnswer::Abort});
    clickButton(find<QAbstractButton>(editing ? "BitBtn2" : "bibAddSystem"));
    if (shown("SystemAddPage")) {
        note(u"  still on the page: Go Back"_s);
        clickButton(find<QAbstractButton>(editing ? "BitBtn11" : "AddSystemGoBack"));
    }
}

// Counts the messages before Add, so a new one can be told from earlier ones.
void EditorSession::addSystem() {
    toOverview();
    const int before = form_.context().project.systemCount();
    note(u"Add (%1 systems)"_s.arg(before));
    const std::size_t told = messages_.messages().size();
    clickButton(find<QAbstractButton>("Add"));
    if (before >= model::MaxSystems) {
        // The most systems a project holds: the user is told, and no page to add one opens.
        ASSERT_GT(messages_.messages().size(), told) << "Add with the most systems told nothing";
        EXPECT_EQ(messages_.messages().back().text, u"Maximum number of systems reached."_s);
        EXPECT_FALSE(shown("SystemAddPage"));
        return;
    }
    // The new system gets a name, "Mixer" half the time or else any text of Texts, typed into the
    // identification field.
    auto* identification = find<QLineEdit>("SystemIndentification");
    identification->setFocus();
    QTest::keyClicks(identification, pick(2) ? u"Mixer"_s : anyText());
    finishSystemPage();
}

void EditorSession::editSystem() {
    toOverview();
    note(u"Edit"_s);
    // Any question Edit asks is answered No.
    messages_.answer({model::MessageAnswer::No});
    clickButton(find<QAbstractButton>("Edit"));
    finishSystemPage();
}

void EditorSession::removeSystem() {
    toOverview();
    const bool yes = pick(3) != 0;
    note(u"Remove, answer %1"_s.arg(yes ? u"Yes"_s : u"No"_s));
    messages_.answer({yes ? model::MessageAnswer::Yes : model::MessageAnswer::No});
    clickButton(find<QAbstractButton>("Remove"));
}

// Zero to three changes: choices 0 to 3 come one time in six each, typing into a field two times
// in six. Ctrl+A selects the field's text so the typing replaces it, Backspace empties it when
// nothing is typed, and Tab leaves it.
void EditorSession::fillSystemPage() {
    const int steps = static_cast<int>(pick(4));
    for (int n = 0; n < steps; ++n) {
        switch (pick(6)) {
        case 0:
            pickFromCombo(find<QComboBox>("DCLINKBOX"));
            break;
        case 1:
            pickFromCombo(find<QComboBox>("ACLINKBOX"));
            break;
        case 2:
            pickFromCombo(find<QComboBox>("Drives_List"));
            break;
        case 3: {
            auto* search = find<QAbstractButton>("AutoSearch");
            note(u"  click AutoSearch (%1)"_s.arg(search->isChecked() ? u"on"_s : u"off"_s));
            clickButton(search);
            break;
        }
        default: {
            const std::array<const char*, 3> edits{"A112", "A110", "CatNumber"};
            auto* edit = find<QLineEdit>(edits[pick(edits.size())]);
            if (!edit->isVisible() || !edit->isEnabled())
                break;
            const QString typed = pick(2) ? Numbers[static_cast<qsizetype>(pick(Numbers.size()))] : anyText();
            note(u"  type \"%1\" over %2"_s.arg(typed, edit->objectName()));
            clickInto(*edit, *edit);
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(edit, typed);
            if (typed.isEmpty())
                QTest::keyClick(edit, Qt::Key_Backspace);
            QTest::keyClick(edit, Qt::Key_Tab);
        }
        }
    }
}

// Step 1's notes: Ctrl+A to type over everything or Ctrl+End to add at the end, and half the time
// a second line after Return.
void EditorSession::typeNotes() {
    if (!goToStep(0))
        return;
    auto* notes = find<QPlainTextEdit>("Notes");
    if (!notes->isVisible() || !notes->isEnabled())
        return;
    const bool replace = pick(2) != 0;
    const QString typed = pick(2) ? anyText() : u"Check the feeder"_s;
    note(u"%1 \"%2\" in Notes, then a new line, then Tab"_s.arg(replace ? u"type over"_s : u"add"_s, typed));
    QTest::mouseClick(notes->viewport(), Qt::LeftButton, {}, QPoint(6, 6));
    if (replace)
        QTest::keyClick(notes, Qt::Key_A, Qt::ControlModifier);
    else
        QTest::keyClick(notes, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(notes, typed);
    if (pick(2) != 0) {
        QTest::keyClick(notes, Qt::Key_Return);
        QTest::keyClicks(notes, u"line 2"_s);
    }
}

// Starts a drag between two systems, presses Escape over the target and releases one pixel lower.
// The tree's captions, the project's systems and its modified flag must then be as before. Fewer
// than two systems leaves nothing to drag.
void EditorSession::cancelDrag() {
    toOverview();
    const std::vector<QTreeWidgetItem*> items = systemItems();
    if (items.size() < 2)
        return;
    QTreeWidgetItem* from = items[pick(items.size())];
    QTreeWidgetItem* to = items[pick(items.size())];
    note(u"drag \"%1\" onto \"%2\", Escape, release"_s.arg(from->text(0), to->text(0)));
    const std::vector<model::ProjectSystem> before = form_.context().project.systems();
    const bool modified = form_.context().project.isModified();
    QStringList captions;
    for (const QTreeWidgetItem* item : items)
        captions << item->text(0);
    tree()->scrollToItem(from);
    QWidget* viewport = tree()->viewport();
    const QPoint start = tree()->visualItemRect(from).center();
    QTest::mousePress(viewport, Qt::LeftButton, {}, start);
    QTest::mouseMove(viewport, start + QPoint(QApplication::startDragDistance(), 0));
    const QPoint target = tree()->visualItemRect(to).center();
    QTest::mouseMove(viewport, target);
    QTest::keyClick(tree(), Qt::Key_Escape);
    QTest::mouseMove(viewport, target + QPoint(0, 1));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, target + QPoint(0, 1));
    QStringList after;
    for (const QTreeWidgetItem* item : systemItems())
        after << item->text(0);
    EXPECT_EQ(after.join(u" | "_s).toStdString(), captions.join(u" | "_s).toStdString()) << "a cancelled drag moved a system";
    EXPECT_TRUE(form_.context().project.systems() == before) << "a cancelled drag changed the project";
    EXPECT_EQ(form_.context().project.isModified(), modified) << "a cancelled drag marked the project";
}

// Maps a field to the tab that shows it: names starting "A11" to index 4, other "A" names and
// UtilityName to 1, the rest to 0. A114 goes to step 5, A105 to step 2, ProjectName to step 1.
void EditorSession::showPageOf(const char* edit) {
    const QString name = QString::fromLatin1(edit);
    const int step = name.startsWith(u"A11"_s) ? 4 : name.startsWith(u'A') || name == u"UtilityName"_s ? 1 : 0;
    goToStep(step);
}

// Half the time Tab leaves the field, and true tells the caller to check what it kept. Otherwise
// another window takes the activation and gives it back, which leaves the focus in the field.
// unleft_ records the field, and false tells the caller it has not yet taken its text.
bool EditorSession::leaveEdit(QWidget* edit) {
    if (pick(2)) {
        note(u"  Tab"_s);
        activateEditor();
        QTest::keyClick(edit, Qt::Key_Tab);
        return true;
    }
    note(u"  leave for another window and come back"_s);
    // A window of its own, so that it takes the focus also while the editor is shown modally.
    QWidget other(&form_, Qt::Window);
    other.show();
    other.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&other));
    other.close();
    form_.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&form_));
    unleft_ = edit;
    return false;
}

// True while the field left for another window still holds the editor's focus, itself or through a
// child; once the focus is elsewhere or gone, the mark is dropped.
bool EditorSession::holdsUnacceptedInput() {
    // The editor's own focus: with another window active the field still holds the focus of its window.
    const QWidget* focused = form_.focusWidget();
    // Left since, the field has taken its text.
    if (unleft_ && (focused == nullptr || (focused != unleft_ && !unleft_->isAncestorOf(focused))))
        unleft_.clear();
    return !unleft_.isNull();
}

// Types a number from Numbers one time in three, else any text of Texts, over the whole text of a
// random field.
void EditorSession::typeIntoEdit() {
    QLineEdit* edit = clickIntoEdit();
    if (edit == nullptr)
        return;
    const QString before = edit->text();
    const QString typed = pick(3) == 0 ? Numbers[static_cast<qsizetype>(pick(Numbers.size()))] : anyText();
    note(u"type \"%1\" over %2"_s.arg(typed, edit->objectName()));
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, typed);
    // With nothing typed, Backspace deletes the selection, so the field ends empty.
    if (typed.isEmpty())
        QTest::keyClick(edit, Qt::Key_Backspace);
    // Only a field left by Tab is checked now; one left by switching windows stays marked in
    // unleft_.
    if (leaveEdit(edit))
        expectKept(*edit, before, typed, false);
}

// A number formatted with the window's own separators and 0 or 1 decimals, to paste as the program
// prints it.
QString EditorSession::printedNumber() {
    const std::array<float, 7> values{31500, 1500, 13800, 4160, 2.5f, 10000, 12000};
    const int decimals = static_cast<int>(pick(2));
    return model::FloatToThousands(form_.separators(), decimals, values[pick(values.size())]);
}

void EditorSession::pasteIntoEdit() {
    QLineEdit* edit = clickIntoEdit();
    if (edit == nullptr)
        return;
    const QString pasted = pick(3) == 0 ? printedNumber() : anyText();
    note(u"paste \"%1\" over %2"_s.arg(pasted, edit->objectName()));
    // The clipboard is set first; Ctrl+A then Ctrl+V replaces the field's whole text with it.
    QApplication::clipboard()->setText(pasted);
    const QString before = edit->text();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    if (leaveEdit(edit))
        expectKept(*edit, before, pasted, true);
}

void EditorSession::typeAfterPageChange() {
    // Half the time from a field, as a user who moves on while typing.
    if (pick(2)) {
        if (const QLineEdit* from = clickIntoEdit())
            note(u"click into %1"_s.arg(from->objectName()));
    }
    const int step = form_.currentStep();
    QWidget* const before = QApplication::focusWidget();
    // Falls back to the window when the focus is nowhere or in another window, so Enter and Tab
    // still go to the editor.
    QWidget* focused = before != nullptr && before->window() == &form_ ? before : &form_;
    // Five choices, one time in five each.
    switch (pick(5)) {
    case 0:
        note(u"Continue"_s);
        clickButton(find<QAbstractButton>("Continue"));
        break;
    case 1:
        note(u"Enter on %1"_s.arg(focused->objectName()));
        QTest::keyClick(focused, Qt::Key_Return);
        break;
    case 2:
        if (step == 0)
            return; // going back from step 1 closes the window
        note(u"Go Back"_s);
        clickButton(find<QAbstractButton>("GoBack"));
        break;
    case 3: {
        const int to = static_cast<int>(pick(6));
        note(u"wizard tab %1"_s.arg(to + 1));
        goToStep(to);
        break;
    }
    default:
        note(u"Tab on %1"_s.arg(focused->objectName()));
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    // A field that kept the focus keeps its cursor where the user left it.
    if (QApplication::focusWidget() != before)
        typeIntoFocusedField();
}

// Types into whichever line edit has the focus in the editor, skipping read-only, hidden or
// disabled ones. Focus that arrives must select the field's whole text so typing replaces it, and
// that text becomes the entry text for expectKept.
void EditorSession::typeIntoFocusedField() {
    auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (edit == nullptr || edit->window() != &form_ || !edit->isVisible() || !edit->isEnabled() || edit->isReadOnly())
        return;
    const QString typed = pick(2) ? Numbers[static_cast<qsizetype>(pick(Numbers.size()))] : u"Mill"_s;
    // An unnamed edit, such as the one inside a list box, is named by its parent.
    const QString name = edit->objectName().isEmpty() ? edit->parentWidget()->objectName() : edit->objectName();
    note(u"  type \"%1\" into %2, which has the focus, then Tab"_s.arg(typed, name));
    EXPECT_EQ(edit->selectedText(), edit->text()) << "the focus came to " << name.toStdString() << " leaving its text unselected";
    const QString before = edit->text();
    entryText_ = before;
    QTest::keyClicks(edit, typed);
    QTest::keyClick(edit, Qt::Key_Tab);
    expectKept(*edit, before, typed, false);
}

// Three cases decide what the field should show. A text field in Edits keeps only the characters
// its keys allow: digits for ZipFor, anything but '=', '[' and ']' elsewhere. A number field shows
// the entered number clamped to its list's range, with the list's decimals. A number field given
// no number goes back to its text at entry.
void EditorSession::expectKept(const QLineEdit& edit, const QString& before, const QString& entered, bool pasted) {
    const QString name = edit.objectName().isEmpty() ? edit.parentWidget()->objectName() : edit.objectName();
    const int list = projectNumberList(edit);
    if (pasted && entered.isEmpty())
        return; // nothing to paste
    QString expected;
    if (list == 0) {
        if (std::none_of(Edits.begin(), Edits.end(), [&name](const char* known) { return name == QLatin1String(known); }))
            return; // a field whose keys the session does not know
        // Typed "Fan=2" leaves "Fan2"; pasted, the '=' refuses it whole and before stays; "Pump"
        // typed into ZipFor leaves nothing and so before.
        const std::function<bool(QChar)> keeps = [zip = name == u"ZipFor"_s](QChar c) {
            return zip ? c.isDigit() : c != u'=' && c != u'[' && c != u']';
        };
        // A paste is cut to the field's length first; what the keys refuse in it is refused whole. Typed, the
        // refused keys leave the text as it was.
        const QString arriving = pasted ? entered.left(edit.maxLength()) : entered;
        const QString kept = filtered(arriving, keeps);
        const bool refused = pasted ? kept.size() != arriving.size() : kept.isEmpty() && !entered.isEmpty();
        expected = refused ? before : kept.left(edit.maxLength());
    } else if (const std::optional<double> number =
                   EnteredNumber(entered, pasted, form_.separators().ThousandSep, before)) {
        const model::TParameterRecord& parameter = form_.context().globals.Parameters.ParameterTable[list];
        // Decimals follow the list's scale: Scale 100 gives log10 100 = 2 decimals, and a scale of
        // 1 or below gives 0.
        const int decimals = static_cast<int>(std::lround(std::log10(std::max(1.0f, parameter.Scale))));
        // A huge entry such as "99999999999" shows as the list's MaxValue.
        expected = model::FloatToFixed(
            decimals, static_cast<float>(std::clamp(*number, double(parameter.MinValue), double(parameter.MaxValue))));
    } else {
        expected = entryText_; // no number: the field gets back the text it was entered with
    }
    if (edit.text() != expected)
        ADD_FAILURE() << name.toStdString() << " shows \"" << edit.text().toStdString() << "\" after \""
                      << entered.toStdString() << "\" was " << (pasted ? "pasted" : "typed") << " over \""
                      << before.toStdString() << "\" (expected \"" << expected.toStdString() << "\")";
}

void EditorSession::changeStep() {
    // On step 3, half the time an overview tab is clicked instead of moving steps; a hidden tab is
    // not clicked.
    if (form_.currentStep() == 2 && pick(2) == 0) {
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
    if (!forward && form_.currentStep() == 0)
        return; // going back from step 1 closes the window, a case of its own
    clickButton(find<QAbstractButton>(forward ? "Continue" : "GoBack"));
}

// Gives false when the wizard's tabs are hidden. Otherwise it clicks the step's tab unless it is
// current, and returns whether that tab is current afterwards.
bool EditorSession::goToStep(int step) {
    auto* pages = find<QTabWidget>("PageControl1");
    if (!pages->isVisible())
        return false;
    if (pages->currentIndex() != step)
        QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(step).center());
    return pages->currentIndex() == step;
}

void EditorSession::clickWizardTab() {
    // Any of the six steps.
    const int step = static_cast<int>(pick(6));
    note(u"wizard tab %1"_s.arg(step + 1));
    goToStep(step);
}

void EditorSession::closeGraphs() {
    const bool escape = pick(2) != 0;
    note(escape ? u"Escape on the graphs"_s : u"Go Back from the graphs"_s);
    // Escape goes to the focused widget, or to the window when nothing has the focus; BitBtn1 is
    // the graphs' Go Back.
    if (escape)
        QTest::keyClick(QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : &form_, Qt::Key_Escape);
    else
        clickButton(find<QAbstractButton>("BitBtn1"));
}

// The pair's step is the tab index. Any question the button asks is answered Yes or No, and a
// system page it opened is finished.
void EditorSession::clickPageButton() {
    const auto& [name, step] = PageButtons[pick(PageButtons.size())];
    if (!goToStep(step))
        return;
    note(u"click %1 on step %2"_s.arg(QLatin1String(name)).arg(step + 1));
    messages_.answer({pick(2) ? model::MessageAnswer::Yes : model::MessageAnswer::No});
    clickButton(find<QAbstractButton>(name));
    finishSystemPage();
}

void EditorSession::chooseFromCombo() {
    const auto& [name, step] = Combos[pick(Combos.size())];
    if (goToStep(step))
        pickFromCombo(find<QComboBox>(name));
}

// Half the time the list is opened by a click near its right edge, walked with arrow keys to a
// random row, and closed with Return. Otherwise Up or Down on the closed list changes the choice.
// Either way the list is then left like a field.
void EditorSession::pickFromCombo(QComboBox* combo) {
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
        // From row 1 to row 4 this presses Down three times; from 4 to 1, Up three times.
        for (int n = from; n != row; n += row > from ? 1 : -1)
            QTest::keyClick(list, row > from ? Qt::Key_Down : Qt::Key_Up);
        QTest::keyClick(list, Qt::Key_Return);
        // A list that stays open ends this action with a fatal failure.
        ASSERT_TRUE(QTest::qWaitFor([list] { return !list->isVisible(); }, 1000));
    } else {
        const bool down = pick(2) != 0;
        note(u"%1 on %2"_s.arg(down ? u"arrow down"_s : u"arrow up"_s, combo->objectName()));
        combo->setFocus(Qt::TabFocusReason);
        QTest::keyClick(combo, down ? Qt::Key_Down : Qt::Key_Up);
    }
    leaveEdit(combo);
}

void EditorSession::clickTabAndChoice(QTabWidget* tabs) {
    // The tab is drawn before its visibility is checked, so a hidden one wastes the turn; the new
    // page's first list, if any, gets a choice half the time.
    const int index = static_cast<int>(pick(static_cast<std::size_t>(tabs->count())));
    if (!tabs->isVisible() || !tabs->isTabVisible(index))
        return;
    note(u"tab %1"_s.arg(tabs->widget(index)->objectName()));
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(index).center());
    const QList<QComboBox*> choices = tabs->currentWidget()->findChildren<QComboBox*>();
    if (!choices.isEmpty() && pick(2))
        pickFromCombo(choices.front());
}

// Step 3's harmonic data tab, when shown, and then one of its inner tabs.
void EditorSession::harmonicData() {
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

void EditorSession::typeFrequency() {
    auto* combo = find<QComboBox>("A111D");
    if (!goToStep(1) || !combo->isEnabled())
        return;
    // Any text of Texts half the time, else "50" or "70" a quarter of the time each.
    const QString typed = pick(2) ? anyText() : (pick(2) ? u"50"_s : u"70"_s);
    note(u"type \"%1\" over A111D"_s.arg(typed));
    const QString before = combo->currentText();
    // The list box is passed as the field, since leaveEdit marks the list, not its edit, in
    // unleft_.
    clickInto(*combo->lineEdit(), *combo);
    // The keys go where the user's go: to the combo, which has the focus and hands them to its edit field.
    QWidget* focused = QApplication::focusWidget();
    ASSERT_EQ(focused, combo);
    QTest::keyClick(focused, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(focused, typed);
    if (typed.isEmpty())
        QTest::keyClick(focused, Qt::Key_Backspace);
    if (leaveEdit(combo))
        expectKept(*combo->lineEdit(), before, completedFromList(*combo, typed), false);
}

void EditorSession::clickReportChoice() {
    const char* name = ReportChoices[pick(ReportChoices.size())];
    // Any of the ten layout choices on step 6, clicked only when the button is visible and
    // enabled.
    if (!goToStep(ReportStep))
        return;
    note(u"click %1"_s.arg(QLatin1String(name)));
    clickButton(find<QAbstractButton>(name));
    // The report has at least one section.
    const bool sections = find<QAbstractButton>("PAGE_R2B")->isChecked() || find<QAbstractButton>("PAGE_R2C")->isChecked();
    // A full report, PAGE_R2, must keep PAGE_R2B or PAGE_R2C checked after any click.
    ASSERT_TRUE(sections || !find<QAbstractButton>("PAGE_R2")->isChecked()) << "a full report without sections";
}

// Types at the end, then presses Ctrl+Z one to three times and maybe Ctrl+Y; the text left is not
// predicted, and the field is left like any other.
void EditorSession::undoInEdit() {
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

// Ends the typing with Enter, Escape or Shift+Tab, whose effect on the text is not predicted. The
// field is marked in unleft_, so checkShows leaves the record's fields alone until the focus has
// moved off it.
void EditorSession::keyInEdit() {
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
    activateEditor();
    QTest::keyClick(edit, key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
    unleft_ = edit;
}

// Opens the step that shows a random field from Edits and clicks into it; null when the field is
// hidden or disabled there.
QLineEdit* EditorSession::clickIntoEdit() {
    const char* name = Edits[pick(Edits.size())];
    showPageOf(name);
    auto* edit = find<QLineEdit>(name);
    if (!edit->isVisible() || !edit->isEnabled())
        return nullptr;
    clickInto(*edit, *edit);
    return edit;
}

// field is what leaveEdit marks in unleft_: the edit itself, or the list box an edit belongs to.
// entryText_ is what expectKept restores when no number was entered.
void EditorSession::clickInto(QLineEdit& edit, QWidget& field) {
    // A click into the field still holding unaccepted input is no new entry.
    if (&field != unleft_)
        entryText_ = edit.text();
    activateEditor();
    QTest::mouseClick(&edit, Qt::LeftButton, {}, QPoint(4, edit.height() / 2));
}

void EditorSession::activateEditor() {
    // A user's clicks and keys reach the window they act in, which the desktop makes the active one: only then
    // does a field get and lose the focus as it is typed into and left. Under load the offscreen platform can
    // keep a context menu closed long ago as the application's active window while its own focus window is
    // the editor, where a request to activate the editor changes nothing; the session then does what the
    // desktop would have done.
    if (QApplication::activeWindow() == &form_)
        return;
    form_.activateWindow();
    // The wait lasts a second; after it the editor is made active directly, and the check records
    // a failure if even that did not work.
    if (!QTest::qWaitFor([this] { return QApplication::activeWindow() == &form_; }, 1000))
        QApplication::setActiveWindow(&form_);
    EXPECT_EQ(QApplication::activeWindow(), &form_);
}

// Opening a project starts the PCC1 tracking over: the default-transformer expectation is dropped,
// and the switch's present state is the starting point.
void EditorSession::projectOpened() {
    pcc1SwitchedOff_ = false;
    pcc1SwitchWasOn_ = find<QAbstractButton>("PCC1_ENABLE")->isChecked();
}

void EditorSession::check() {
    const model::Project& project = form_.context().project;
    // The tree's systems are the project's, in its order, each captioned and filed by its record.
    const std::vector<QTreeWidgetItem*> items = systemItems();
    // Each node's UserRole data holds its system's number, and its category is its parent's index
    // under the root.
    ASSERT_EQ(static_cast<int>(items.size()), project.systemCount());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const model::ProjectSystem& system = project.systems()[i];
        QTreeWidgetItem* node = items[i];
        ASSERT_EQ(static_cast<int>(node->data(0, Qt::UserRole).value<quintptr>()), system.Number)
            << node->text(0).toStdString() << " is not where its system is in the project";
        ASSERT_EQ(node->text(0), model::SystemCaption(system));
        ASSERT_EQ(node->parent()->parent()->indexOfChild(node->parent()),
                  model::SystemCategory(system.Record.ApplicationType));
    }
    // The system acted on is the highlighted one (none while a new system is being added).
    const int current = form_.selection().current();
    if (form_.isVisible() && current >= 1) {
        const QList<QTreeWidgetItem*> selected = tree()->selectedItems();
        ASSERT_FALSE(selected.isEmpty());
        ASSERT_EQ(static_cast<int>(selected.first()->data(0, Qt::UserRole).value<quintptr>()), current);
    }
    // The PCC1 option shows on its switch each time the window opens, and at once while it is closed with a
    // project open (Program Setup opened from the window changes only the panel at once). Without PCC1 the
    // utility transformer is out of the user's reach: the default one once the switch went off, unless a
    // project was opened since.
    const bool switchOn = find<QAbstractButton>("PCC1_ENABLE")->isChecked();
    // The mark is set once the switch goes from on to off, and stays while the switch stays off;
    // turning it on, or opening a project, clears it. On, off, off gives true, true; off then on
    // gives false.
    pcc1SwitchedOff_ = !switchOn && (pcc1SwitchWasOn_ || pcc1SwitchedOff_);
    pcc1SwitchWasOn_ = switchOn;
    if (form_.isVisible()) {
        const bool pcc1 = form_.options().Pcc1Enabled;
        // The switch must match the option when the window has just been shown; while it stays
        // shown, a change made in Program Setup need not reach the switch.
        ASSERT_TRUE(wasShown_ || switchOn == pcc1) << "Specify PCC1 does not show the option";
        ASSERT_EQ(find<QWidget>("A102")->isEnabled(), pcc1);
        const QString pcc1Transformer = text("A101") + u' ' + text("A102") + u' ' + text("A103");
        // "50000 13800 8.00" is what A101, A102 and A103 show of the default transformer.
        ASSERT_TRUE(!pcc1SwitchedOff_ || pcc1Transformer == u"50000 13800 8.00"_s) << pcc1Transformer.toStdString();
        // The power unit's label is the unit of the day.
        ASSERT_EQ(text("POWER_LABEL_01"), project.data().MetricUnits ? u"kW"_s : u"HP"_s);
    }
    wasShown_ = form_.isVisible();
    // The report layout is the user's choice: one of the two layouts, kept from one showing to the next.
    const QString choices = reportChoiceStates();
    if (form_.isVisible()) {
        // Exactly one of the two layouts is checked.
        ASSERT_NE(find<QAbstractButton>("PAGE_R1")->isChecked(), find<QAbstractButton>("PAGE_R2")->isChecked());
        // The states are saved while the window is hidden, compared on the first check after it
        // shows again, then dropped.
        const bool reopened = !choicesWhenClosed_.isEmpty();
        ASSERT_TRUE(!reopened || choices == choicesWhenClosed_)
            << "report layout after reopening: " << choices.toStdString() << ", closed with "
            << choicesWhenClosed_.toStdString();
        choicesWhenClosed_.clear();
    } else {
        choicesWhenClosed_ = choices;
    }
}

// Compares the window with the project as saved and read back rather than with the data in memory,
// so whatever is shown must survive a save. All differences are gathered into one failure. The
// record's fields are skipped while a field still holds unaccepted input, as its text may not be
// in the project yet.
void EditorSession::checkShows(const ReadBack& readBack) {
    const model::Project& project = form_.context().project;
    const model::ProjectData& read = readBack.project;
    const engine::ProjectResults& results = readBack.results;
    const model::TNumberSeparators& separators = form_.separators();
    std::vector<std::pair<QString, QString>> expected;
    const auto expect = [&expected](const char* name, const QString& text) {
        expected.emplace_back(QLatin1String(name), text);
    };
    ASSERT_EQ(static_cast<int>(read.Systems.size()), project.systemCount()) << "systems read back";
    if (!holdsUnacceptedInput()) {
        const model::TProjectRecord& record = read.Record;
        const std::array<std::pair<const char*, QString>, 14> texts{
            {{"ProjectName", record.ProjectName}, {"ContactFor", record.Contact}, {"Companyfor", record.Company},
             {"Titlefor", record.Title}, {"AddressFor", record.Address}, {"CityFor", record.City},
             {"StateFor", record.State}, {"ZipFor", record.Zip}, {"CountryFor", record.Country},
             {"AreaCodeFor", record.AreaCode}, {"TelFor", record.Telephone}, {"FaxFor", record.Fax},
             {"EmailFor", record.Email}, {"UtilityName", record.UtilityName}}};
        for (const auto& [name, value] : texts)
            expect(name, value);
        expect("Notes", read.Notes);
        const std::array<std::pair<const char*, float>, 12> values{
            {{"A101", record.UtilityKva}, {"A102", record.UtilityVoltage}, {"A103", record.UtilityImpedance},
             {"A104", record.UtilityIsc}, {"A105", record.UserKva}, {"A106D", record.UserVoltage},
             {"A107", record.UserImpedance}, {"A108", record.UserIsc}, {"A111D", record.SourceFrequency},
             {"A114", record.ExistingVthd}, {"A115", record.ExistingIthd}, {"A116", record.ExistingIrms}}};
        for (const auto& [name, value] : values)
            if (text(name).toFloat() != value)
                ADD_FAILURE() << name << " shows " << text(name).toStdString() << ", its file holds " << value;
        EXPECT_EQ(find<QComboBox>("KVA_ISC")->currentIndex(), record.TransformerSpecMode) << "KVA_ISC";
    }
    for (const auto& [label, value] : Step5Texts(separators, results, read.MetricUnits))
        expected.emplace_back(label, value);
    // Step 5's list of systems is the tree's.
    if (project.systemCount() > 0) {
        const auto* list = find<QComboBox>("cboDefinedSystems");
        QStringList items;
        QStringList captions;
        for (int i = 0; i < list->count(); ++i)
            items << list->itemText(i);
        for (const model::ProjectSystem& system : project.systems())
            captions << model::SystemCaption(system);
        EXPECT_EQ(items.join(u" | "_s).toStdString(), captions.join(u" | "_s).toStdString()) << "step 5's systems";
    }
    // Step 3's panel of the current system.
    const int position = project.positionOf(form_.selection().current());
    if (position >= 0 && !shown("SystemAddPage")) {
        const engine::SystemResults& system = results.Systems[static_cast<std::size_t>(position)];
        const model::TSystemRecord& record = system.Record;
        const bool linear = model::SystemCategory(record.ApplicationType) == 0;
        expect("lblSystemIdentificationValue", model::SystemCaption(project.systems()[static_cast<std::size_t>(position)]));
        expect("lblPowerValue", model::FloatToFixed(1, read.MetricUnits ? record.PowerkW : record.PowerHP));
        // A linear load shows its power factor with two decimals; the other kinds show efficiency
        // as a percentage with one, 0.955 as 95.5.
        expect("lblPowerFactorEfficiencyValue", linear ? model::FloatToFixed(2, record.PowerFactorOrEfficiency)
                                                       : model::FloatToFixed(1, record.PowerFactorOrEfficiency * 100));
        expect("lblNumberSystemsValue", QString::number(record.Quantity));
        expect("lblCatalogNumberValue", record.CatalogNumber.isEmpty() ? u"N/A"_s : record.CatalogNumber.text());
        expect("lblContributionSystemTypeValue", engine::ApplicationTypeName(record.ApplicationType, record.DcLinkFlag));
        expect("lblContributionLoadValue", engine::InstalledPowerText(separators, system.InstalledPower));
        const engine::SummaryTexts summary = engine::SystemSummaryTexts(separators, system);
        for (std::size_t pcc = 0; pcc < 2; ++pcc) {
            // For "ITdd" at pcc 0 with end "Value" the label is "lblITddPcc1Value"; the IEEE 519
            // and IEC rows end in their standard's name instead.
            const auto label = [pcc](const char* value, const char* end) {
                return u"lbl%1Pcc%2%3"_s.arg(QLatin1String(value)).arg(pcc + 1).arg(QLatin1String(end));
            };
            expected.emplace_back(label("IscLoad", "Value"), summary.IscToLoad[pcc]);
            expected.emplace_back(label("ITdd", "Value"), summary.CurrentTdd[pcc]);
            expected.emplace_back(label("VThd", "Value"), summary.VoltageThd[pcc]);
            expected.emplace_back(label("AmpsFundamental", "Value"), summary.FundamentalAmps[pcc]);
            expected.emplace_back(label("AmpsHarmonics", "Value"), summary.HarmonicAmps[pcc]);
            expected.emplace_back(label("Special", "Ieee519"), summary.Ieee519[engine::Special][pcc]);
            expected.emplace_back(label("General", "Ieee519"), summary.Ieee519[engine::General][pcc]);
            expected.emplace_back(label("Dedicated", "Ieee519"), summary.Ieee519[engine::Dedicated][pcc]);
            expected.emplace_back(label("Iec", "Iec"), summary.Iec[pcc]);
        }
    }
    std::string differences;
    for (const auto& [name, value] : expected)
        if (const QString shownText = text(name.toLatin1().constData()); shownText != value)
            differences += u"%1: \"%2\" instead of \"%3\"\n"_s.arg(name, shownText, value).toStdString();
    EXPECT_EQ(differences, "") << "the editor differs from its project as saved and read back";
}

// For example "1000100000" when PAGE_R1 and G1 are the checked choices.
QString EditorSession::reportChoiceStates() const {
    QString states;
    for (const char* name : ReportChoices)
        states += find<QAbstractButton>(name)->isChecked() ? u'1' : u'0';
    return states;
}

} // namespace drelm::test
