#pragma once

#include "editor/tfanform.h"
#include "engine/projectresults.h"
#include "model/projectdata.h"
#include "support/controlnames.h"
#include "support/scriptedmessageservice.h"

#include <functional>
#include <optional>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <random>
#include <string>
#include <vector>

class QAbstractButton;
class QComboBox;
class QLineEdit;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

// Random sessions on the real editor window: seeded sequences of what a user does in it, with the editor's
// promises checked after every action. The editor's own sessions and the whole program's share them.
namespace drelm::test {

/// A setting of a long run from the environment; the fallback when it is unset or not a positive number.
int SessionSetting(const char* name, int fallback);

/// Where two saved project files part, with the section keyword above it, so that a failure reads well.
std::string FirstDifference(const QByteArray& now, const QByteArray& before);
/// The number a number field takes when `entered` is typed (through its keys: digits and '.') or pasted (as
/// the program prints numbers, with `thousands` between groups) over its whole text `before` and the field is
/// left; nothing when it holds no number then, and gets back its text on entry. What the keys refuse leaves
/// `before`; typing nothing empties the field: 0.
std::optional<double> EnteredNumber(const QString& entered, bool pasted, QChar thousands, const QString& before);
/// The system items of the systems tree, in tree order.
std::vector<QTreeWidgetItem*> SystemItemsOf(const QTreeWidget& tree);
/// Drags an item onto the upper or lower half of another, as the mouse does.
void DragTreeItem(QTreeWidget& tree, QTreeWidgetItem* dragged, QTreeWidgetItem* target, bool lowerHalf);

/// The open project as its saved file holds it, read back by the reader alone and calculated by the engine
/// alone: what every window is to show.
struct ReadBack {
    model::ProjectData project;
    engine::ProjectResults results;
    /// The file's bytes.
    QByteArray file;
};
/// Writes the editor's project with the program's writer, as the program saves it, to `fileName`, reads it
/// back with the reader alone, as the program opens it, and calculates it with the program's options;
/// nothing (with a failure) when it cannot be written or read.
std::optional<ReadBack> ReadBackProject(const editor::TFANFORM& form, const QString& fileName);

/// What a user does in the editor: clicks with either button, keys, type-ahead, drags, typing (also right
/// after a page change), pasting (also numbers as the program prints them), undoing and redoing in any
/// edit, the buttons, combos, check boxes and radio buttons of every step, step and tab changes. Every
/// action is written to the log, so that a failing sequence can be read back.
class EditorSession {
public:
    /// One thing a user does; `keepsFile` when it changes nothing the project file keeps.
    struct Action {
        int weight;
        std::function<void()> run;
        bool keepsFile;
    };

    EditorSession(editor::TFANFORM& form, ScriptedMessageService& messages, std::mt19937& random, QStringList& log);

    /// The actions inside the editor window, for a session to add its own to.
    std::vector<Action> actions();
    /// One of the actions, picked by weight.
    const Action& pickAction(const std::vector<Action>& actions);
    /// What a user does while the introduction screen or the graph panel covers the wizard. False when
    /// neither is shown.
    bool onCoveringPanel();
    /// The editor's promises: the tree is the project's systems in its order, the acted-on system
    /// is highlighted, PCC1 and the power unit show as set, the report layout holds from one showing to the
    /// next, and a value typed or pasted into a field is the value it keeps.
    void check();
    /// Every window of the editor shows the project read back from its file: step 1's texts and notes and
    /// step 2's fields (unless a field holds input not yet taken), step 3's tree and the panel of the current
    /// system, and step 5's results and system list, as the one formatting of results gives them.
    void checkShows(const ReadBack& readBack);

    std::size_t pick(std::size_t count);
    void note(const QString& action);
    QString anyText();

    /// Moves to a wizard step by its tab, as a user does; false when the tabs are out of reach.
    bool goToStep(int step);
    void toOverview();
    void clickButton(QAbstractButton* button);
    /// The system page after Add or Edit: either go back, or pick a kind, type a motor power and confirm.
    void finishSystemPage();
    /// Leaves the edit with Tab, or switches to another window and back; true when the focus moved on in
    /// the window (a window switch leaves the focus where it was).
    bool leaveEdit(QWidget* edit);
    /// Whether the focus is still in a field that an action typed into and did not leave: its text is not
    /// taken yet (a field is taken when the focus moves on in the window). Asked after every action.
    bool holdsUnacceptedInput();
    /// A project was opened: its utility transformer is its own, whatever the PCC1 switch did before (it took
    /// the option as the project was read).
    void projectOpened();
    /// Types into the field that has the focus, as it got it (from a page change, the window opening or
    /// Tab), and leaves it with Tab: what was typed replaces the field's text.
    void typeIntoFocusedField();

    template <typename T = QWidget>
    T* find(const char* name) const {
        return Control<T>(form_, name);
    }
    QString text(const char* name) const;
    bool shown(const char* name) const;
    QTreeWidget* tree() const;
    std::vector<QTreeWidgetItem*> systemItems() const;

private:
    void leftClickNode();
    void rightClickNode();
    void selectNode(Qt::MouseButton button);
    void typeAhead();
    void dragSystem();
    void addSystem();
    void editSystem();
    void removeSystem();
    void typeIntoEdit();
    void pasteIntoEdit();
    void typeAfterPageChange();
    void undoInEdit();
    void keyInEdit();
    void clickPageButton();
    void chooseFromCombo();
    void pickFromCombo(QComboBox* combo);
    void typeFrequency();
    void clickReportChoice();
    void changeStep();
    void clickWizardTab();
    void harmonicData();
    void typeNotes();
    void cancelDrag();
    /// On the system page: the choke, the reactor, efficiency, quantity, catalogue number, the drive search
    /// and its list, some of them, in any order.
    void fillSystemPage();
    void clickTabAndChoice(QTabWidget* tabs);
    void closeGraphs();
    void onIntroScreen();

    void showPageOf(const char* edit);
    /// Clicks into a random edit of steps 1, 2 and 5, its page shown; null when it is hidden or greyed there.
    QLineEdit* clickIntoEdit();
    /// Clicks into the edit of a field (the edit itself, or a list's edit field), noting the text it is entered
    /// with.
    void clickInto(QLineEdit& edit, QWidget& field);
    void activateEditor();
    /// A number as the program prints it on step 5 and in the report, with the locale's group separators.
    QString printedNumber();
    /// Expects the edit, just left, to keep what was typed or pasted over its whole text `before`: a field's
    /// text as its keys let it through, a number field's number within its limits and with its decimals, and
    /// `before` for what the keys refuse whole or a number field for no number.
    void expectKept(const QLineEdit& edit, const QString& before, const QString& entered, bool pasted);
    QString reportChoiceStates() const;

    editor::TFANFORM& form_;
    ScriptedMessageService& messages_;
    std::mt19937& random_;
    QStringList& log_;
    /// The report layout when the window last closed; empty while it is shown.
    QString choicesWhenClosed_;
    /// The PCC1 switch at the latest check, and whether it went off since a project was last opened.
    bool pcc1SwitchWasOn_ = false;
    bool pcc1SwitchedOff_ = false;
    /// Whether the window was shown at the latest check.
    bool wasShown_ = false;
    /// The field an action typed into and did not leave, until the focus leaves it.
    QPointer<QWidget> unleft_;
    /// The text of the field an action last entered, as it was then: a number field left with no number gets
    /// it back.
    QString entryText_;
};

} // namespace drelm::test
