/*
 * Drives the Program Setup dialog (`setup`) from the ShellTest fixture as a user does, with
 * clicks, arrow keys and typing. It checks what the dialog loads from the settings, what Ok stores
 * and what Cancel leaves alone. It also checks how the voltage limit fields filter and clamp what
 * is typed, and how the logo window accepts or reports pictures. The fixture's helpers find
 * controls by object name and first bring forward the tab that holds a control, so that mouse and
 * key events reach a visible widget. They also read the settings file straight from the disk, to
 * compare its bytes before and after.
 */
#include "shellfixture.h"

#include "shell/reg.h"
#include "support/controlnames.h"

#include <QBuffer>
#include <QClipboard>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

using drelm::test::Control;

namespace drelm::app::test {
namespace {

namespace keys = shell::options;

// Each helper takes a control's object name. A name the dialog lacks fails the expectation, with
// that name in the message.
class ProgramSetupTest : public ShellTest {
protected:
    template <typename T>
    T* control(const char* name) const {
        T* found = Control<T>(setup, name);
        // This is an EXPECT, not an ASSERT, so the test goes on and the caller still gets the null
        // pointer.
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // The mouse click lands on the button's centre, which is QTest's default position.
    void click(const char* name) const { QTest::mouseClick(control<QPushButton>(name), Qt::LeftButton); }
    /// Shows the page that holds the control, as a click on its tab does.
    void showPageOf(const QWidget* field) const {
        // A tab is clicked only for the page that holds the field, and only when that page is not
        // already current, so no needless tab click is sent.
        auto* pages = control<QTabWidget>("PageControl1");
        for (int page = 0; page < pages->count(); ++page)
            if (pages->widget(page)->isAncestorOf(field) && pages->currentIndex() != page)
                clickSetupTab(page);
    }
    /// Clicks a check box or radio button on its page.
    void clickBox(const char* name) const {
        auto* box = control<QAbstractButton>(name);
        showPageOf(box);
        // The click lands 6 pixels in from the left edge and halfway down, where the indicator
        // sits. The centre of a box wider than its text may fall outside the part that toggles it.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    }
    /// Chooses a list's item from the keyboard, as the user does with the arrow keys.
    void chooseWithKeys(const char* name, int index) const {
        auto* list = control<QComboBox>(name);
        showPageOf(list);
        // Each arrow key moves one item toward the target, so the list changes as it would for a
        // keyboard user. For example, going from item 0 to item 3 sends Down three times.
        list->setFocus();
        while (list->currentIndex() != index)
            QTest::keyClick(list, list->currentIndex() < index ? Qt::Key_Down : Qt::Key_Up);
    }
    /// Clicks into a multi-line field at its end and types, one line after the other.
    void typeInto(const char* name, const QString& text) const {
        auto* memo = control<QPlainTextEdit>(name);
        showPageOf(memo);
        // The click goes to the viewport, the widget that takes the mouse in a QPlainTextEdit.
        // Ctrl+End then puts the caret after any text already there, so the typed text is
        // appended.
        QTest::mouseClick(memo->viewport(), Qt::LeftButton);
        QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
        // A Return goes between lines but not after the last one. For example, "a\nb" becomes the
        // keys a, Return, b.
        const QStringList lines = text.split(u'\n');
        for (qsizetype line = 0; line < lines.size(); ++line) {
            if (line > 0)
                QTest::keyClick(memo, Qt::Key_Return);
            QTest::keyClicks(memo, lines[line]);
        }
    }
    /// What every field shows, by name.
    Values fieldValues() const {
        Values values;
        addFieldValues(setup, values);
        return values;
    }
    /// The settings file as it is on the disk.
    static QByteArray settingsFile() {
        // This is the INI file that QSettings uses in user scope for the program's organisation
        // and application name. A file that is missing reads as an empty array, so a
        // before-and-after comparison also covers a file never written.
        QFile file(QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Tamarel"),
                             QStringLiteral("DRELM"))
                       .fileName());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    /// Types into a limit edit as the user does, then leaves it.
    QString typeLimit(const char* name, const QString& typed) {
        QLineEdit* edit = control<QLineEdit>(name);
        showPageOf(edit);
        edit->setFocus();
        // Select All and Backspace empty the field first, so the typed text replaces the old value
        // instead of joining it.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, typed);
        // Moving the focus to the logo name field makes the limit field run its leave handling.
        // The text returned is what leaving made of the input; for example, "75" comes back as
        // "50.0".
        control<QLineEdit>("LOGOFILEN")->setFocus();
        return edit->text();
    }
    // Writes the named file into the fixture's temporary folder and returns its full path. A valid
    // file is a 120×40 dark blue PNG; otherwise the file holds plain text under the given name.
    QString picture(const char* name, bool valid) {
        const QString fileName = QDir(folder.path()).filePath(QLatin1String(name));
        if (valid) {
            QImage image(120, 40, QImage::Format_RGB32);
            image.fill(Qt::darkBlue);
            EXPECT_TRUE(image.save(fileName, "PNG"));
        } else {
            QFile file(fileName);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("this is not a picture");
        }
        return fileName;
    }
    void showSetup() {
        setup.show();
        // Making the dialog the active window lets focus changes and key events act as they do for
        // a user.
        QApplication::setActiveWindow(&setup);
    }
};

// With nothing stored, the limits show one decimal, so 10 appears as "10.0", and the horse-power
// radio button is the one checked.
TEST_F(ProgramSetupTest, LoadsDefaultsWhenNothingIsStored) {
    setup.Load_OPT();
    const model::TProgramOptions& loaded = options();
    EXPECT_TRUE(loaded.ShowWelcomeMessage);
    EXPECT_TRUE(loaded.ShowIntroScreen);
    EXPECT_FALSE(loaded.GraphsInAmpsVolts);
    EXPECT_FALSE(loaded.GraphsIncludeFundamental);
    EXPECT_TRUE(loaded.Pcc1Enabled);
    EXPECT_TRUE(loaded.ShowTransformerLoad);
    EXPECT_FALSE(loaded.MetricUnits);
    EXPECT_TRUE(control<QRadioButton>("HP")->isChecked());
    EXPECT_FLOAT_EQ(loaded.Limits.Special, 3);
    EXPECT_FLOAT_EQ(loaded.Limits.General, 5);
    EXPECT_FLOAT_EQ(loaded.Limits.Dedicated, 10);
    EXPECT_EQ(control<QLineEdit>("DEDICATED1")->text(), QStringLiteral("10.0"));
    EXPECT_EQ(control<QComboBox>("PCC1RESOLUTION")->currentText(), QStringLiteral("None"));
}

// The stored strings are read as they stand. "60" is kept although it lies above 50, "five" is no
// number so General keeps its default of 5, " 7.25" parses despite its leading space, and a
// resolution of "-1" becomes 0.
TEST_F(ProgramSetupTest, LoadsStoredValuesAsTheyAre) {
    const shell::TReg reg;
    reg.WriteString(keys::VoltageLimitSpecial, QStringLiteral("60"));
    reg.WriteString(keys::VoltageLimitGeneral, QStringLiteral("five"));
    reg.WriteString(keys::VoltageLimitDedicated, QStringLiteral(" 7.25"));
    reg.WriteString(keys::Pcc1Resolution, QStringLiteral("-1"));
    reg.WriteString(keys::Pcc2Resolution, QStringLiteral("2"));
    reg.WriteString(keys::MetricUnits, QStringLiteral("1"));
    reg.WriteString(keys::Pcc1Enabled, QStringLiteral("0"));
    reg.WriteString(keys::LogoFileName, QStringLiteral("/pictures/logo.png"));
    reg.WriteString(keys::PreparedBy, QStringLiteral("A. Engineer"));
    // L50 is expected checked at the end: it follows this flag of the update service, not a stored
    // key.
    update.notification = true;

    setup.Load_OPT();

    EXPECT_FLOAT_EQ(options().Limits.Special, 60) << "used unchanged until edited";
    EXPECT_FLOAT_EQ(options().Limits.General, 5);
    EXPECT_FLOAT_EQ(options().Limits.Dedicated, 7.25f);
    EXPECT_EQ(control<QLineEdit>("SPECIAL1")->text(), QStringLiteral("60.0"));
    EXPECT_EQ(options().Pcc1Resolution, 0);
    EXPECT_EQ(options().Pcc2Resolution, 2);
    EXPECT_EQ(control<QComboBox>("PCC2RESOLUTION")->currentText(), QStringLiteral("0.01"));
    EXPECT_TRUE(options().MetricUnits);
    EXPECT_TRUE(control<QRadioButton>("KW")->isChecked());
    EXPECT_FALSE(control<QRadioButton>("HP")->isChecked());
    EXPECT_FALSE(options().Pcc1Enabled);
    EXPECT_EQ(logo.LogoFileName, QStringLiteral("/pictures/logo.png"));
    EXPECT_EQ(control<QPlainTextEdit>("PRBY")->toPlainText(), QStringLiteral("A. Engineer"));
    EXPECT_TRUE(control<QCheckBox>("L50")->isChecked());
}

TEST_F(ProgramSetupTest, OkStoresEveryControl) {
    setup.Load_OPT();
    showSetup();
    // Starting from the defaults, each click flips one option: L3 turns the graphs to amps and
    // volts, L5 turns PCC1 off, L50 turns the update notice on, and KW chooses metric units.
    for (const char* box : {"L3", "L5", "L50", "KW"})
        clickBox(box);
    chooseWithKeys("PCC1RESOLUTION", 3);
    typeInto("CompanyInfo", QStringLiteral("Works Ltd\nMain Street 1"));
    typeLimit("GENERAL1", QStringLiteral("6.5"));
    // SelectBtn is the Ok button. It hides the dialog and writes every control to the settings.
    click("SelectBtn");

    const shell::TReg reg;
    EXPECT_FALSE(setup.isVisible());
    EXPECT_TRUE(options().GraphsInAmpsVolts);
    EXPECT_FALSE(options().Pcc1Enabled);
    EXPECT_EQ(options().Pcc1Resolution, 3);
    EXPECT_TRUE(options().MetricUnits);
    EXPECT_FLOAT_EQ(options().Limits.General, 6.5f);
    EXPECT_EQ(reg.ReadString(keys::GraphsInAmpsVolts), QStringLiteral("1"));
    EXPECT_EQ(reg.ReadString(keys::Pcc1Enabled), QStringLiteral("0"));
    EXPECT_EQ(reg.ReadString(keys::HiddenL6), QStringLiteral("0")) << "the hidden boxes are stored back";
    EXPECT_EQ(reg.ReadString(keys::ShowWelcomeMessage), QStringLiteral("1"));
    EXPECT_EQ(reg.ReadString(keys::UpdateNotifyCopy), QStringLiteral("1"));
    EXPECT_TRUE(update.notification);
    // The typed "6.5" is stored as the field shows it. The Special limit, never edited, is stored
    // below as its field's "3.0".
    EXPECT_EQ(reg.ReadString(keys::VoltageLimitGeneral), QStringLiteral("6.5"));
    EXPECT_EQ(reg.ReadString(keys::VoltageLimitSpecial), QStringLiteral("3.0"));
    EXPECT_EQ(reg.ReadString(keys::Pcc1Resolution), QStringLiteral("3"));
    EXPECT_EQ(reg.ReadString(keys::MetricUnits), QStringLiteral("1"));
    EXPECT_EQ(reg.ReadString(keys::CompanyInfo), QStringLiteral("Works Ltd\nMain Street 1"));
}

// Whatever the user changed before Cancel, the window opens again on the options as they are stored, and the
// program goes on with those: nothing of a cancelled choice shows or counts.
TEST_F(ProgramSetupTest, EveryFieldShowsTheStoredOptionWhateverACancelLeftInIt) {
    // The stored options differ from the defaults on purpose, so that falling back to a default
    // after Cancel would show up as a difference.
    const shell::TReg reg;
    reg.WriteString(keys::GraphsInAmpsVolts, QStringLiteral("1"));
    reg.WriteString(keys::MetricUnits, QStringLiteral("1"));
    reg.WriteString(keys::Pcc2Resolution, QStringLiteral("2"));
    reg.WriteString(keys::VoltageLimitGeneral, QStringLiteral("6.5"));
    reg.WriteString(keys::PreparedBy, QStringLiteral("A. Engineer"));
    setup.Load_OPT();
    const model::TProgramOptions stored = options();
    // The raw bytes of the settings file are kept, so that any write made by Cancel, even one that
    // rewrites the same values in another order, fails the comparison below.
    const QByteArray storedSettings = settingsFile();
    showSetup();
    const Values shownAtFirst = fieldValues();

    // HP flips the stored metric unit back. The other boxes are toggled away from whatever they
    // showed.
    for (const char* box : {"L2", "L50", "L3", "L4", "L5", "L7", "HP"})
        clickBox(box);
    for (const char* limit : {"SPECIAL1", "GENERAL1", "DEDICATED1"})
        typeLimit(limit, QStringLiteral("12"));
    chooseWithKeys("PCC1RESOLUTION", 3);
    chooseWithKeys("PCC2RESOLUTION", 0);
    typeInto("CompanyInfo", QStringLiteral("Works Ltd"));
    typeInto("PRBY", QStringLiteral(" and B. Engineer"));
    // This assertion proves that the edits did change what the fields show. Without it, the
    // equality after Cancel could pass without anything having been undone.
    ASSERT_NE(differences(fieldValues(), shownAtFirst).size(), 0u);
    click("cancel_button");

    EXPECT_TRUE(options() == stored) << "the program goes on with the stored options";
    EXPECT_EQ(settingsFile(), storedSettings) << "nothing stored";
    EXPECT_FALSE(update.notification);
    // The dialog is shown again: every field must hold the stored value, not what was left in it
    // before Cancel.
    showSetup();
    EXPECT_EQ(differences(fieldValues(), shownAtFirst), "");
    EXPECT_TRUE(control<QRadioButton>("KW")->isChecked());
    EXPECT_EQ(control<QComboBox>("PCC2RESOLUTION")->currentText(), QStringLiteral("0.01"));
}

TEST_F(ProgramSetupTest, VoltageLimitsTakeOnlyNumbersAndAreClampedOnLeaving) {
    setup.Load_OPT();
    // The cases run in order on the same field, each starting from the text the one before left.
    // That is why "1.2.3" keeps the "2.0" left by "-2".
    showSetup();
    // clang-format off
    const std::pair<const char*, const char*> cases[] = {
        {"75",    "50.0"},
        {"3",     "3.0"},
        {"",      "0.0"},
        {"4a.b5", "4.5"},  // letters never reach the field
        {"-2",    "2.0"},  // nor does a sign
        {"1.2.3", "2.0"},  // two points: not a number, the value before stays
        {"50.04", "50.0"},
    };
    // clang-format on
    for (const auto& [typed, shown] : cases)
        EXPECT_EQ(typeLimit("SPECIAL1", QLatin1String(typed)), QLatin1String(shown)) << typed;
    setup.hide();
}

// The limit fields as a user edits them: the usual keys and the clipboard work, and a text that is no
// number (digits typed after the value shown) gets back the value it replaced rather than becoming 0.0,
// which would have failed every IEEE voltage verdict.
TEST_F(ProgramSetupTest, LimitFieldsTakeTheUsualEditingKeysAndRefuseWhatIsNoNumber) {
    setup.Load_OPT();
    showSetup();
    // Page 1 holds the voltage limit fields.
    control<QTabWidget>("PageControl1")->setCurrentIndex(1);
    QLineEdit* special = control<QLineEdit>("SPECIAL1");
    QTest::mouseClick(special, Qt::LeftButton);
    // End puts the caret after "3.0", so typing "2.5" gives "3.02.5". It has two points and is no
    // number, so Tab restores "3.0".
    QTest::keyClick(special, Qt::Key_End);
    QTest::keyClicks(special, QStringLiteral("2.5"));
    ASSERT_EQ(special->text(), QStringLiteral("3.02.5"));
    QTest::keyClick(special, Qt::Key_Tab);
    EXPECT_EQ(special->text(), QStringLiteral("3.0"));

    QLineEdit* general = control<QLineEdit>("GENERAL1");
    QTest::mouseClick(general, Qt::LeftButton);
    QTest::keyClick(general, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(general, QStringLiteral("6.5"));
    EXPECT_EQ(general->text(), QStringLiteral("6.5"));
    // Cutting puts "6.5" on the clipboard and empties the field; Ctrl+Z then restores it. Below, a
    // paste over the full selection replaces the text.
    QTest::keyClick(general, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(general, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("6.5"));
    EXPECT_TRUE(general->text().isEmpty());
    QTest::keyClick(general, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(general->text(), QStringLiteral("6.5"));
    QApplication::clipboard()->setText(QStringLiteral("4.5"));
    QTest::keyClick(general, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(general, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(general->text(), QStringLiteral("4.5"));

    // Ok stores what the fields show: the restored 3 for Special and the pasted 4.5 for General.
    click("SelectBtn");
    EXPECT_FLOAT_EQ(options().Limits.Special, 3);
    EXPECT_FLOAT_EQ(options().Limits.General, 4.5f);
}

// Tab leaves the multi-line fields for the next control, as it leaves every other field, and types nothing
// into them; Shift+Tab comes back.
TEST_F(ProgramSetupTest, TabLeavesTheMultiLineFields) {
    setup.Load_OPT();
    showSetup();
    // Page 2 holds both multi-line fields.
    control<QTabWidget>("PageControl1")->setCurrentIndex(2);
    for (const char* name : {"CompanyInfo", "PRBY"}) {
        auto* memo = control<QPlainTextEdit>(name);
        QTest::mouseClick(memo->viewport(), Qt::LeftButton);
        ASSERT_TRUE(memo->hasFocus()) << name;
        QTest::keyClicks(memo, QStringLiteral("Works"));
        QTest::keyClick(memo, Qt::Key_Tab);
        EXPECT_FALSE(memo->hasFocus()) << name;
        EXPECT_EQ(memo->toPlainText(), QStringLiteral("Works")) << name;
        // Shift+Tab goes to whichever widget Tab moved the focus to, and must bring the focus back
        // to the memo.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_TRUE(memo->hasFocus()) << name;
    }
}

// Ok by its key or by Enter while a limit field still has the focus stores the value as leaving the field
// shows it, never a limit beyond the range.
TEST_F(ProgramSetupTest, OkByItsKeyOrEnterWithTheFocusInALimitFieldStoresTheClampedValue) {
    struct Press {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifier modifier;
    };
    for (const auto& [name, key, modifier] :
         {Press{"Alt+O", Qt::Key_O, Qt::AltModifier}, Press{"Enter", Qt::Key_Enter, Qt::NoModifier}}) {
        SCOPED_TRACE(name);
        // Each pass writes "3.0" back, so the second key starts from the same stored limit as the
        // first.
        shell::TReg().WriteString(keys::VoltageLimitSpecial, QStringLiteral("3.0"));
        setup.Load_OPT();
        showSetup();
        control<QTabWidget>("PageControl1")->setCurrentIndex(1);
        QLineEdit* edit = control<QLineEdit>("SPECIAL1");
        edit->setFocus();
        edit->selectAll();
        // After Select All, typing "75" replaces the whole value. The key then has to store 50.0,
        // the top of the range, and never 75.
        QTest::keyClicks(edit, QStringLiteral("75"));
        QTest::keyClick(edit, key, modifier);

        // A mnemonic clicks its button a moment later, as the button is shown pressed.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !setup.isVisible(); }, 2000));
        EXPECT_EQ(shell::TReg().ReadString(keys::VoltageLimitSpecial), QStringLiteral("50.0"));
        EXPECT_FLOAT_EQ(options().Limits.Special, 50);
    }
}

// Enter in any field presses Ok, as in the program's other dialogs; in a multi-line field it is a line break.
TEST_F(ProgramSetupTest, EnterInAFieldPressesOk) {
    struct Field {
        int page;
        const char* name;
    };
    int accepted = 0;
    // Counting accepted signals shows that each Enter accepts exactly once, not merely that the
    // dialog was hidden.
    QObject::connect(&setup, &QDialog::accepted, &setup, [&accepted] { ++accepted; });
    // The fields cover check boxes, a radio button, a limit field, a list and a line edit, on
    // pages 0 to 2.
    for (const Field field : {Field{0, "L2"}, Field{1, "L3"}, Field{1, "KW"}, Field{1, "SPECIAL1"},
                              Field{1, "PCC1RESOLUTION"}, Field{2, "LOGOFILEN"}}) {
        SCOPED_TRACE(field.name);
        setup.Load_OPT();
        showSetup();
        control<QTabWidget>("PageControl1")->setCurrentIndex(field.page);
        auto* widget = control<QWidget>(field.name);
        widget->setFocus();
        const int before = accepted;

        QTest::keyClick(widget, Qt::Key_Return);

        EXPECT_EQ(accepted, before + 1);
        EXPECT_FALSE(setup.isVisible());
    }

    // The multi-line field comes last, because there Return breaks the line and the dialog must
    // stay open.
    showSetup();
    control<QTabWidget>("PageControl1")->setCurrentIndex(2);
    auto* memo = control<QPlainTextEdit>("PRBY");
    QTest::mouseClick(memo->viewport(), Qt::LeftButton);
    QTest::keyClicks(memo, QStringLiteral("A. Engineer"));
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, QStringLiteral("Works Ltd"));
    EXPECT_TRUE(setup.isVisible());
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("A. Engineer\nWorks Ltd"));
}

// The power unit is the open project's: Program Setup shows it, fixed, and Ok stores it unchanged.
TEST_F(ProgramSetupTest, PowerUnitsAreTheOpenProjectsAndFixed) {
    setup.Load_OPT();
    model::ProjectData metric = pumps(1);
    metric.MetricUnits = true;
    // The scripted Open dialog answers with the path of a project file written with metric units.
    fileDialogs.answer({writeProject(QStringLiteral("Metric.DRELMProj"), metric)});
    action("OpenProject")->trigger();
    ASSERT_TRUE(project().isActive());

    showSetup();
    EXPECT_TRUE(control<QRadioButton>("KW")->isChecked());
    EXPECT_FALSE(control<QRadioButton>("HP")->isChecked());
    // Both radio buttons are greyed out, so the unit cannot be changed while this project is open.
    EXPECT_FALSE(control<QRadioButton>("KW")->isEnabled());
    EXPECT_FALSE(control<QRadioButton>("HP")->isEnabled());
    click("SelectBtn");
    EXPECT_EQ(shell::TReg().ReadString(keys::MetricUnits), QStringLiteral("1"));
    EXPECT_TRUE(options().MetricUnits) << "the unit of the next new project";
}

TEST_F(ProgramSetupTest, PagesMoveWithinTheirRange) {
    auto* pages = control<QTabWidget>("PageControl1");
    pages->setCurrentIndex(0);
    // Go Back on page 0 stays on page 0. Further on, Next stops at page 2, so the third click
    // leaves the page as it is.
    click("GoBack_button");
    EXPECT_EQ(pages->currentIndex(), 0);
    click("NextButton");
    click("NextButton");
    click("NextButton");
    EXPECT_EQ(pages->currentIndex(), 2);
    click("GoBack_button");
    EXPECT_EQ(pages->currentIndex(), 1);
}

TEST_F(ProgramSetupTest, TheEditorOpensSetupModallyOnAChosenPage) {
    auto* pages = control<QTabWidget>("PageControl1");
    int shownPage = -1;
    // The single-shot timer fires inside the modal dialog's own event loop. It records the page on
    // show, or -1 if nothing is visible, and clicks Cancel so that the blocking call returns.
    const auto closeWhenShown = [&] {
        QTimer::singleShot(0, &setup, [&] {
            shownPage = setup.isVisible() ? pages->currentIndex() : -1;
            click("cancel_button");
        });
    };
    closeWhenShown();
    // The report layout opens on page 2 and the preferences on page 0.
    form.ShowProgramSetupReportLayout();
    EXPECT_EQ(shownPage, 2);
    closeWhenShown();
    form.ShowProgramSetupPreferences();
    EXPECT_EQ(shownPage, 0);
}

TEST_F(ProgramSetupTest, TheProxyLinkOpensTheUpdateServicesProxyPage) {
    setup.Load_OPT();
    // After the proxy dialog, the update service reports notifications on, and the L50 box must
    // follow that state.
    update.notificationAfterProxy = true;
    control<TLink>("URL")->Click();
    EXPECT_EQ(update.proxyDialogs, 1);
    EXPECT_TRUE(control<QCheckBox>("L50")->isChecked());
}

TEST_F(ProgramSetupTest, MemosKeepAtMost240Characters) {
    // 300 characters are set, and only the first 240 are kept.
    control<QPlainTextEdit>("PRBY")->setPlainText(QString(300, u'x'));
    EXPECT_EQ(control<QPlainTextEdit>("PRBY")->toPlainText().size(), 240);
}

TEST_F(ProgramSetupTest, ALogoIsChosenThroughTheLogoWindow) {
    setup.Load_OPT();
    showSetup();
    const QString valid = picture("logo.png", true);
    fileDialogs.answer({valid});
    // The timer fires inside the logo window's modal loop. SpeedButton3 opens the file dialog,
    // which answers with the valid file, and SpeedButton1 accepts the logo.
    QTimer::singleShot(0, &logoWindow, [&] {
        QTest::mouseClick(Control<QPushButton>(logoWindow, "SpeedButton3"), Qt::LeftButton);
        QTest::mouseClick(Control<QPushButton>(logoWindow, "SpeedButton1"), Qt::LeftButton);
    });
    click("VIEWLOGO");

    EXPECT_TRUE(logo.LogoAccepted);
    EXPECT_EQ(control<QLineEdit>("LOGOFILEN")->text(), valid);
    EXPECT_FALSE(control<QLabel>("Image1")->isHidden());
    EXPECT_TRUE(messages.messages().empty());

    // Clear, then Cancel: this run has no logo, the settings keep the stored one.
    click("SelectBtn");
    showSetup();
    // Clear hides the preview at once. After Cancel, this run has no logo name, while the stored
    // setting still holds the logo that Ok saved before.
    click("ClearButton");
    EXPECT_TRUE(control<QLabel>("Image1")->isHidden());
    click("cancel_button");
    EXPECT_TRUE(logo.LogoFileName.isEmpty());
    EXPECT_EQ(shell::TReg().ReadString(keys::LogoFileName), valid);
}

TEST_F(ProgramSetupTest, AnInvalidPictureIsReportedAndNotAccepted) {
    setup.Load_OPT();
    showSetup();
    const QString valid = picture("logo.png", true);
    const QString invalid = picture("logo.jpg", false);
    // The field starts with a valid logo, so the test can show that a rejected picture does not
    // replace it.
    control<QLineEdit>("LOGOFILEN")->setText(valid);
    fileDialogs.answer({invalid});
    QTimer::singleShot(0, &logoWindow, [&] {
        QTest::mouseClick(Control<QPushButton>(logoWindow, "SpeedButton3"), Qt::LeftButton);
        QTest::mouseClick(Control<QPushButton>(logoWindow, "SpeedButton1"), Qt::LeftButton);
    });
    click("VIEWLOGO");

    EXPECT_EQ(messages.texts(),
              std::vector<QString>{QStringLiteral("Invalid graphic format, company logo not loaded !")});
    EXPECT_EQ(messages.messages()[0].type, model::MessageType::Warning);
    EXPECT_FALSE(logo.LogoAccepted);
    EXPECT_EQ(logo.LogoFileName, invalid) << "kept until the logo window opens again";
    EXPECT_EQ(control<QLineEdit>("LOGOFILEN")->text(), valid);

    // Cancel restores the name current when the window opened, after several attempts.
    fileDialogs.answer({valid, invalid});
    QTimer::singleShot(0, &logoWindow, [&] {
        // SpeedButton3 is clicked twice, picking the valid file and then the invalid one.
        // SpeedButton2 then cancels, which restores the name held when the window opened.
        for (int attempt = 0; attempt < 2; ++attempt)
            QTest::mouseClick(Control<QPushButton>(logoWindow, "SpeedButton3"), Qt::LeftButton);
        QTest::mouseClick(Control<QPushButton>(logoWindow, "SpeedButton2"), Qt::LeftButton);
    });
    click("VIEWLOGO");
    EXPECT_EQ(logo.LogoFileName, valid);
    EXPECT_FALSE(logo.LogoAccepted);
}

// Every kind of picture a user may have as a logo is accepted and shown in the sketch, also a drawing that
// declares a size far beyond the preview's and one whose name does not tell its kind; what holds no picture
// is reported.
TEST_F(ProgramSetupTest, LogosOfEveryKindAreAcceptedAndWhatIsNoPictureIsReported) {
    // An SVG template whose %1 and %2 receive the declared width and height, while the viewBox
    // stays at 250 by 100.
    const QByteArray drawing = R"(<svg xmlns="http://www.w3.org/2000/svg" width="%1" height="%2" viewBox="0 0 250 100">
        <rect width="250" height="100" fill="#2060c0"/><text x="20" y="60" font-size="40">Logo</text></svg>)";
    const auto svg = [&drawing](int width, int height) {
        return QString::fromLatin1(drawing).arg(width).arg(height).toUtf8();
    };
    // Encodes a 300×120 image in memory in the given format, for files whose bytes are real
    // pictures.
    const auto raster = [](const char* format) {
        QImage image(300, 120, QImage::Format_RGB32);
        image.fill(Qt::darkBlue);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, format);
        return bytes;
    };
    struct Case {
        const char* name;
        QByteArray content;
        bool valid;
    };
    // clang-format off
    const std::vector<Case> cases{
        {"logo.png",             raster("PNG"),                                        true},
        {"logo.jpg",             raster("JPEG"),                                       true},
        {"logo.bmp",             raster("BMP"),                                        true},
        {"logo.svg",             svg(250, 100),                                        true},
        {"huge.svg",             svg(100000, 40000),                                   true},
        {"drawing.png",          svg(250, 100),                                        true},
        {"photo.svg",            raster("PNG"),                                        true},
        {"Lögo Größe 商标.svg",   svg(250, 100),                                        true},
        {"broken.svg",           R"(<svg xmlns="http://www.w3.org/2000/svg"><rect wi)", false},
        {"empty.svg",            {},                                                   false},
    };
    // clang-format on
    setup.Load_OPT();
    showSetup();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString fileName = QDir(folder.path()).filePath(QString::fromUtf8(c.name));
        QFile file(fileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.content);
        file.close();
        // Clear starts each case with no logo, so an empty field after an invalid picture is that
        // case's own result and not a leftover from an earlier case.
        click("ClearButton");
        // Messages are cleared so that each case sees only the warning its own picture causes.
        messages.clear();
        fileDialogs.answer({fileName});
        QTimer::singleShot(0, &logoWindow, [&] {
            QTest::mouseClick(Control<QPushButton>(logoWindow, "SpeedButton3"), Qt::LeftButton);
            QTest::mouseClick(Control<QPushButton>(logoWindow, "SpeedButton1"), Qt::LeftButton);
        });
        click("VIEWLOGO");

        EXPECT_EQ(logo.LogoAccepted, c.valid);
        EXPECT_EQ(control<QLineEdit>("LOGOFILEN")->text(), c.valid ? fileName : QString());
        EXPECT_EQ(control<QLabel>("Image1")->isHidden(), !c.valid);
        EXPECT_EQ(messages.texts(), c.valid ? std::vector<QString>{}
                                            : std::vector<QString>{QStringLiteral("Invalid graphic format, company logo not loaded !")});
    }
    // The dialog lists drawings among the pictures it offers first.
    EXPECT_TRUE(fileDialogs.dialogs().front().filter.section(QStringLiteral(";;"), 0, 0).contains(QStringLiteral("*.svg")));
}

TEST_F(ProgramSetupTest, EscapeInTheLogoWindowGivesUpTheChoiceAsCancelDoes) {
    setup.Load_OPT();
    showSetup();
    const QString before = picture("before.png", true);
    const QString abandoned = picture("abandoned.png", true);
    control<QLineEdit>("LOGOFILEN")->setText(before);
    fileDialogs.answer({abandoned});
    QTimer::singleShot(0, &logoWindow, [&] {
        QTest::mouseClick(Control<QPushButton>(logoWindow, "SpeedButton3"), Qt::LeftButton);
        // Escape goes to the widget that has the focus, or to the window when no widget has it, as
        // the desktop would deliver it.
        QTest::keyClick(logoWindow.focusWidget() != nullptr ? logoWindow.focusWidget() : &logoWindow,
                        Qt::Key_Escape);
    });
    click("VIEWLOGO");

    EXPECT_FALSE(logoWindow.isVisible());
    EXPECT_FALSE(logo.LogoAccepted);
    // The logo chosen before stays in place, although the file dialog returned another picture.
    EXPECT_EQ(logo.LogoFileName, before) << "the report prints the logo chosen before";
    EXPECT_EQ(control<QLineEdit>("LOGOFILEN")->text(), before);
}

// The logo window has no field: Enter takes the logo it shows, as Ok does.
TEST_F(ProgramSetupTest, EnterInTheLogoWindowPressesOk) {
    setup.Load_OPT();
    showSetup();
    const QString valid = picture("logo.png", true);
    control<QLineEdit>("LOGOFILEN")->setText(valid);
    bool closedByEnter = false;
    QTimer::singleShot(0, &logoWindow, [&] {
        QTest::keyClick(logoWindow.focusWidget() != nullptr ? logoWindow.focusWidget() : &logoWindow,
                        Qt::Key_Return);
        // The window's state right after Enter is recorded first. close() then ends the modal loop
        // in any case, so `click("VIEWLOGO")` returns and a failure is reported instead of
        // hanging.
        closedByEnter = !logoWindow.isVisible();
        logoWindow.close();
    });
    click("VIEWLOGO");

    EXPECT_TRUE(closedByEnter);
    EXPECT_TRUE(logo.LogoAccepted);
    EXPECT_EQ(logo.LogoFileName, valid);
}

} // namespace
} // namespace drelm::app::test
