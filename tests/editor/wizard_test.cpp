/*
 * Walks the editor's wizard through its widgets, as a user would. The tests type into fields and
 * leave them, click step tabs and buttons, and open projects. They then read back the shown text,
 * the beep count, the project record and the stored options. WizardTest adds helpers that bring
 * the right page of PageControl1 forward before typing; each step's tab index is its step number
 * counted from 0. Linear and Drive build system and drive-table records for the tests that need
 * loads or a drive catalogue. The last test enters a whole project through the pages and compares
 * the step-5 labels with fixed results.
 */
#include "../engine/enginefixture.h"
#include "editor/systemselection.h"
#include "editorfixture.h"
#include "shell/optionkeys.h"
#include "shell/reg.h"
#include "support/projectbuilder.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

namespace drelm::test {
namespace {

using namespace Qt::StringLiterals;

class WizardTest : public EditorTest {
protected:
    /// Shows the page that holds the control, focuses it, replaces its text by typing and leaves it by Tab.
    void typeAndLeave(const char* name, const QString& typed) {
        // The control is either a QLineEdit or an editable QComboBox. For a combo, its line edit
        // is the one cleared.
        QWidget* input = find(name);
        // The page holding the control is made current first, so that focus and keys reach the
        // control.
        showPageOf(input);
        input->setFocus();
        QLineEdit* edit = qobject_cast<QLineEdit*>(input);
        if (!edit)
            edit = qobject_cast<QComboBox*>(input)->lineEdit();
        // Clearing first makes the typed keys the field's whole text. Tab then moves focus away,
        // which runs the field's exit checks that the tests observe (clamping, reformatting,
        // beeps).
        edit->clear();
        QTest::keyClicks(input, typed);
        QTest::keyClick(input, Qt::Key_Tab);
    }

    // Selects the tab whose page contains the input. If no page contains it, the current tab stays
    // as it is.
    void showPageOf(QWidget* input) {
        auto* pages = find<QTabWidget>("PageControl1");
        for (int i = 0; i < pages->count(); ++i)
            if (pages->widget(i)->isAncestorOf(input))
                pages->setCurrentIndex(i);
    }

    void click(const char* name) { find<QAbstractButton>(name)->click(); }
    // The step number is the tab index, 0 for the first step; 5 is the last step.
    int step() { return find<QTabWidget>("PageControl1")->currentIndex(); }
};

// A linear-load system of the given HP and quantity, with SystemOf's third argument fixed at 0.9.
model::TSystemRecord Linear(float hp, std::uint16_t quantity) {
    return SystemOf(model::apptype::Linear, hp, 0.9f, quantity);
}

/// A 480 V drive entry for a supply short-circuit current of 30000 A with the given (order, percent) spectrum.
model::TDriveRecord Drive(const char* name, float hp, std::int32_t type,
                          std::initializer_list<std::pair<int, float>> orders) {
    // The spectrum starts from FundamentalOnlySpectrum, and each (order, percent) pair overwrites
    // that order's entry. For example, {{11, 8}, {13, 6}} sets only orders 11 and 13.
    model::TDriveRecord drive;
    drive.Model = QString::fromLatin1(name);
    drive.PowerHP = hp;
    drive.Voltage = 480;
    drive.ApplicationType = type;
    drive.Isc = 30000;
    drive.Spectrum = model::FundamentalOnlySpectrum();
    for (const auto& [order, percent] : orders)
        drive.Spectrum[order] = percent;
    return drive;
}

// Values outside a field's range are clamped with one beep, for example 0 becomes 50 and 999999
// becomes 100000 in A101. An empty A114 or A116 takes 0.0 or 0 silently. Valid entries are
// reformatted, so 3.456 shows as 3.46.
TEST_F(WizardTest, LeavingAnEditClampsItsValueWithABeepAndReformatsIt) {
    struct Case {
        const char* edit;
        const char* typed;
        const char* shown;
        int beeps;
    };
    // The cases share one window and run in order, so a field keeps its value into its next case:
    // the empty A101 follows the case that left it at 50.
    const Case cases[] = {
        {"A103", "5", "5.00", 0},         {"A101", "0", "50", 1},        {"A101", "999999", "100000", 1},
        {"A101", "50", "50", 0},          {"A101", "", "50", 1},         {"A114", "", "0.0", 0},
        {"A116", "", "0", 0},             {"A107", "3.456", "3.46", 0}, {"A111D", "70", "65", 1},
        {"A105", "1.2.3", "1500", 1},     {"A102", "480", "480", 0},
    };
    showEditor();
    for (const Case& c : cases) {
        // Reset on each case, so each count belongs to that case alone.
        beeps = 0;
        typeAndLeave(c.edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(text(c.edit), QString::fromLatin1(c.shown)) << c.edit << " " << c.typed;
        EXPECT_EQ(beeps, c.beeps) << c.edit << " " << c.typed;
    }
}

TEST_F(WizardTest, KeyFiltersKeepNumbersNumericAndTextsFreeOfFileSyntax) {
    showEditor();
    // The key filter drops 'a', '-' and ',', so "12.5" arrives, and leaving the field reformats it
    // to two decimals. ProjectName loses brackets and '=', and ZipFor keeps digits up to five.
    typeAndLeave("A103", u"1a-,2.5"_s);
    EXPECT_EQ(text("A103"), u"12.50"_s);
    typeAndLeave("ProjectName", u"Mill [A]=1"_s);
    EXPECT_EQ(text("ProjectName"), u"Mill A1"_s);
    typeAndLeave("ZipFor", u"12a345678"_s);
    EXPECT_EQ(text("ZipFor"), u"12345"_s);
}

TEST_F(WizardTest, ContinueAndGoBackWalkTheStepsAndCloseAtTheEnds) {
    showEditor();
    // GoBack on the first step closes the window instead of moving.
    click("GoBack");
    EXPECT_FALSE(form->isVisible());
    showEditor();
    // Seven presses are more than the five needed, so the extra ones stay on step 5, where
    // Continue is hidden and CloseButton shows.
    for (int i = 0; i < 7; ++i)
        click("Continue");
    EXPECT_EQ(step(), 5);
    EXPECT_FALSE(shown("Continue"));
    EXPECT_TRUE(shown("CloseButton"));
    click("GoBack");
    EXPECT_EQ(step(), 4);
    EXPECT_TRUE(shown("Continue"));
    EXPECT_FALSE(shown("CloseButton"));
}

TEST_F(WizardTest, AStepTabClickTakesTheValueBeingTyped) {
    showEditor();
    auto* pages = find<QTabWidget>("PageControl1");
    // Tab 1 is step 2, whose page holds A101.
    pages->setCurrentIndex(1);
    // A customer transformer larger than the utility's, typed but not yet left.
    auto* utilityKva = find<QLineEdit>("A101");
    utilityKva->setFocus();
    QTest::keyClick(utilityKva, Qt::Key_A, Qt::ControlModifier);
    // The text is typed but the field is not left, so no exit check has run yet and the error
    // label stays empty.
    QTest::keyClicks(utilityKva, u"1000"_s);
    EXPECT_EQ(text("ErrorMessage"), QString());
    // Clicking the tab for step 5 must commit the typed 1000 before the step changes. Only then
    // does the project hold 1000 kVA and the transformer check report the error.
    QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(4).center());
    ASSERT_EQ(step(), 4);
    EXPECT_EQ(project().record().UtilityKva, 1000.0f);
    EXPECT_EQ(text("ErrorMessage"), u"The user transformer is sized incorrectly compared to the utility transformer!"_s);
}

TEST_F(WizardTest, LeavingStepThreeReturnsItToTheOverview) {
    showEditor();
    // Opening the add page leaves no system selected (-1). Moving to tab 3 must return step 3 to
    // its overview and swap the button bars back, without adding a system.
    form->Show_Add_System_Page();
    EXPECT_EQ(step(), 2);
    EXPECT_TRUE(shown("SystemAddPage"));
    EXPECT_TRUE(shown("pnlAddSystemButtons"));
    EXPECT_FALSE(shown("StandardButtonBar"));
    EXPECT_EQ(form->selection().current(), -1);
    find<QTabWidget>("PageControl1")->setCurrentIndex(3);
    EXPECT_FALSE(shown("SystemAddPage"));
    EXPECT_TRUE(shown("ProjectOverview"));
    EXPECT_TRUE(shown("StandardButtonBar"));
    EXPECT_FALSE(shown("pnlAddSystemButtons"));
    EXPECT_EQ(project().systemCount(), 0);
}

TEST_F(WizardTest, IntroductionShowsForANewProjectOnlyAndItsChoiceIsStoredOnClose) {
    // With the introduction enabled, a project opened from NewProjectData goes straight to
    // MainPage. Only startNew, below, shows PROJECTPANEL.
    setOptions([](model::TProgramOptions& options) { options.ShowIntroScreen = true; });
    openProject(model::NewProjectData(false));
    showEditor();
    EXPECT_FALSE(shown("PROJECTPANEL"));
    EXPECT_TRUE(shown("MainPage"));
    form->close();

    project().startNew(false);
    showEditor();
    EXPECT_TRUE(shown("PROJECTPANEL"));
    EXPECT_FALSE(shown("MainPage"));
    EXPECT_TRUE(find<QAbstractButton>("IntroScreen")->isChecked());
    // Unticking IntroScreen and then pressing BitBtn22 leaves the introduction. Closing the window
    // stores the choice in the session settings and the registry, so the next show opens on
    // MainPage.
    click("IntroScreen");
    click("BitBtn22");
    EXPECT_TRUE(shown("MainPage"));
    form->close();
    EXPECT_FALSE(session->settings.options().ShowIntroScreen);
    EXPECT_FALSE(shell::TReg().ReadBool(shell::options::ShowIntroScreen));
    showEditor();
    EXPECT_TRUE(shown("MainPage"));
}

TEST_F(WizardTest, RestoreKeepsTheVoltageClassAndFrequencyOfAProjectWithSystems) {
    showEditor();
    for (const bool withSystems : {true, false}) {
        SupplyFields supply;
        // Supply mode 1 with A101 at 2000, 208 V and 50 Hz. Restore returns A101 to 50000 and the
        // mode to index 0 in both runs, which shows A101 and hides A104. The voltage class and
        // frequency survive only when the project has a system; otherwise they become 480 and 60.
        supply.KVA_ISC = 1;
        supply.A101 = u"2000"_s;
        supply.A106D = u"208"_s;
        supply.A111D = u"50"_s;
        openProject(ProjectOf(withSystems ? std::vector{Linear(10, 1)} : std::vector<model::TSystemRecord>{},
                              supply));
        click("BitBtn9");
        EXPECT_EQ(text("A106D"), withSystems ? u"208"_s : u"480"_s);
        EXPECT_EQ(text("A111D"), withSystems ? u"50"_s : u"60"_s);
        EXPECT_EQ(text("A101"), u"50000"_s);
        EXPECT_EQ(find<QComboBox>("KVA_ISC")->currentIndex(), 0);
        EXPECT_TRUE(shown("A101"));
        EXPECT_FALSE(shown("A104"));
    }
}

TEST_F(WizardTest, SwitchingPcc1OffRestoresItsDefaultsGreysThemAndIsStored) {
    project().startNew(false);
    showEditor();
    typeAndLeave("A101", u"20000"_s);
    typeAndLeave("A103", u"6"_s);
    // The click turns PCC1 off and writes the option to the session settings and the registry. It
    // also puts back the defaults over the typed 20000 and 6, greys the PCC1 fields, and sets the
    // record's UtilityKva to 50000.
    click("PCC1_ENABLE");
    EXPECT_FALSE(session->settings.options().Pcc1Enabled);
    EXPECT_FALSE(shell::TReg().ReadBool(shell::options::Pcc1Enabled));
    EXPECT_EQ(text("A101"), u"50000"_s);
    EXPECT_EQ(text("A103"), u"8.00"_s);
    EXPECT_FALSE(find("pnlStep2HidePcc1")->isEnabled());
    EXPECT_FALSE(find("A102")->isEnabled());
    EXPECT_EQ(project().record().UtilityKva, 50000.0f);

    // A project opened while PCC1 is off keeps its own utility transformer, also when PCC1 comes back.
    SupplyFields supply;
    // Opened while PCC1 is off: the project's 30000 stays, and turning PCC1 on keeps it without
    // marking the project modified.
    supply.A101 = u"30000"_s;
    openProject(ProjectOf({}, supply));
    click("PCC1_ENABLE");
    EXPECT_TRUE(shell::TReg().ReadBool(shell::options::Pcc1Enabled));
    EXPECT_TRUE(find("A102")->isEnabled());
    EXPECT_EQ(text("A101"), u"30000"_s);
    EXPECT_EQ(project().record().UtilityKva, 30000.0f);
    EXPECT_FALSE(project().isModified());
}

// Options loaded before the window is made (the program's start, with nothing changed after) show on step 2:
// the switch as set, the utility transformer's fields greyed without PCC1.
TEST_F(WizardTest, StepTwoShowsThePcc1OptionTheWindowIsMadeWith) {
    for (const bool pcc1 : {false, true}) {
        // The options are set before makeEditor, so the window is built with them. A102 is enabled
        // exactly when PCC1 is on.
        setOptions([pcc1](model::TProgramOptions& options) { options.Pcc1Enabled = pcc1; });
        makeEditor();
        showEditor();
        form->setCurrentStep(1);
        EXPECT_EQ(find<QAbstractButton>("PCC1_ENABLE")->isChecked(), pcc1);
        EXPECT_EQ(find("A102")->isEnabled(), pcc1);
        form->close();
    }
}

TEST_F(WizardTest, SupplyCombosFollowWhetherTheProjectHasSystems) {
    showEditor();
    // Systems are added and removed on the project itself, not through the window. The combos
    // still follow, so the window reacts to the project's own changes.
    const int number = project().addSystem(Linear(10, 1));
    EXPECT_FALSE(find("A106D")->isEnabled());
    EXPECT_FALSE(find("A111D")->isEnabled());
    project().removeSystem(number);
    EXPECT_TRUE(find("A106D")->isEnabled());
    EXPECT_TRUE(find("A111D")->isEnabled());
}

TEST_F(WizardTest, AnOverloadedTransformerFlashesAndIsNamedInTheErrorText) {
    // Two linear loads of 2000 HP each overload the user transformer, and Continue runs the check.
    openProject(ProjectOf({Linear(2000, 2)}));
    showEditor();
    click("Continue");
    EXPECT_EQ(text("ErrorMessage"), u"User transformer is overloaded to support defined systems."_s);
    // The overload label and the load label alternate. Two waits of 1200 ms see first one phase,
    // then the other.
    QTRY_VERIFY_WITH_TIMEOUT(shown("PCC2LOAD_OL") && !shown("PCC2_TR_LOAD"), 1200);
    QTRY_VERIFY_WITH_TIMEOUT(!shown("PCC2LOAD_OL") && shown("PCC2_TR_LOAD"), 1200);

    // With the only system removed, Continue checks again and the normal load label stays shown.
    project().removeSystem(project().systems().front().Number);
    click("Continue");
    EXPECT_FALSE(shown("PCC2LOAD_OL"));
    EXPECT_TRUE(shown("PCC2_TR_LOAD"));
}

TEST_F(WizardTest, ReportOptionsDefaultToEverythingButTheSummaryOnly) {
    // The boxes are set against the defaults before the window shows. Showing the window ticks
    // every chart and page option and unticks PAGE_R1.
    for (const char* name : {"G1", "G2", "G3", "G4", "G5", "G6", "PAGE_R2B", "PAGE_R2C"})
        find<QAbstractButton>(name)->setChecked(false);
    find<QAbstractButton>("PAGE_R1")->setChecked(true);
    showEditor();
    for (const char* name : {"G1", "G2", "G3", "G4", "G5", "G6", "PAGE_R2", "PAGE_R2B", "PAGE_R2C"})
        EXPECT_TRUE(find<QAbstractButton>(name)->isChecked()) << name;
    EXPECT_FALSE(find<QAbstractButton>("PAGE_R1")->isChecked());
    // Closing the window stores G3's unticked state as ReportChart3 false, while ReportChart4
    // stays true.
    find<QAbstractButton>("G3")->setChecked(false);
    form->close();
    EXPECT_FALSE(shell::TReg().ReadBool(shell::options::ReportChart3));
    EXPECT_TRUE(shell::TReg().ReadBool(shell::options::ReportChart4));
}

TEST_F(WizardTest, HostCommandsRunFromTheirButtons) {
    showEditor();
    // Each button forwards one command to the host, recorded in click order. BitBtn15 gives
    // SaveCommand and SaveButton gives SaveAsCommand.
    for (const char* name : {"HelpButton", "CalculatorButton", "BitBtn15", "SaveButton", "btnStep5ViewLimits"})
        find<QAbstractButton>(name)->click();
    EXPECT_EQ(host.calls, (std::vector<QString>{u"HelpCommand HLP_CONTENTS"_s, u"CalculatorCommand"_s,
                                                u"SaveCommand"_s, u"SaveAsCommand"_s, u"ShowLimits"_s}));
}

TEST_F(WizardTest, AnOpenedProjectFillsThePagesAndClearKeepsItsSupply) {
    // Opening this record must fill the pages without marking the project modified. Record mode 2
    // shows as combo index 1.
    model::ProjectData opened = model::NewProjectData(false);
    opened.Record.ProjectName = u"Pump station"_s;
    opened.Record.Zip = u"12345-6789"_s;
    opened.Record.UserVoltage = 235;
    opened.Record.UserImpedance = 5.5f;
    opened.Record.SourceFrequency = 50;
    opened.Record.TransformerSpecMode = 2;
    opened.Record.ExistingVthd = 2.5f;
    openProject(opened);
    EXPECT_FALSE(project().isModified());
    EXPECT_EQ(text("A106D"), u"480"_s);
    EXPECT_EQ(text("A107"), u"5.50"_s);
    EXPECT_EQ(text("A111D"), u"50"_s);
    EXPECT_EQ(text("A114"), u"2.5"_s);
    EXPECT_EQ(find<QComboBox>("KVA_ISC")->currentIndex(), 1);
    // Each opened voltage shows as a voltage class, and the record's UserVoltage is set to that
    // class. For example, 265 shows as 240 and 600 as 480.
    for (const auto& [voltage, shownClass] : {std::pair{220.0f, "230"}, {230.0f, "230"}, {265.0f, "240"},
                                              {200.0f, "208"}, {600.0f, "480"}}) {
        opened.Record.UserVoltage = voltage;
        openProject(opened);
        EXPECT_EQ(text("A106D"), QString::fromLatin1(shownClass)) << voltage;
        EXPECT_EQ(project().record().UserVoltage, QString::fromLatin1(shownClass).toFloat()) << voltage;
    }
    showEditor();
    // The zip code field takes five typed digits, yet shows a longer code read from a file whole.
    EXPECT_EQ(text("ZipFor"), u"12345-6789"_s);
    // Clear empties the project name and zip in both the page and the record, but keeps supply
    // values such as the 5.5 impedance.
    click("ClearInfo");
    EXPECT_EQ(text("ProjectName"), QString());
    EXPECT_EQ(project().record().ProjectName, QString());
    EXPECT_EQ(project().record().Zip, QString());
    EXPECT_EQ(text("A107"), u"5.50"_s);
    EXPECT_EQ(project().record().UserImpedance, 5.5f);
}

// A field shows the project's value with its list's decimals, and with more where the value has them, so that
// what a file holds shows as it is.
TEST_F(WizardTest, FieldsShowTheProjectsValuesWithTheirListsDecimalsOrMore) {
    SupplyFields supply;
    supply.A103 = u"6.5"_s;
    supply.A105 = u"1234.6"_s;
    supply.A107 = u"5.755"_s;
    supply.A114 = u"2"_s;
    openProject(ProjectOf({}, supply));
    // A value shows with its list's decimals, or more when it has them. For example, 6.5 pads to
    // 6.50, while 5.755 keeps three decimals. A102, not set here, shows 13800.
    for (const auto& [field, shownText] : {std::pair{"A103", "6.50"},
                                           {"A105", "1234.6"},
                                           {"A107", "5.755"},
                                           {"A114", "2.0"},
                                           {"A102", "13800"}})
        EXPECT_EQ(text(field), QString::fromLatin1(shownText)) << field;
}

// A window switch is no exit: the text being typed stays as typed, without a beep, and the project takes it
// only when the field is left.
TEST_F(WizardTest, AWindowSwitchLeavesTheTextBeingTypedAsItIs) {
    showEditor();
    find<QTabWidget>("PageControl1")->setCurrentIndex(1);
    auto* utilityKva = find<QLineEdit>("A101");
    utilityKva->setFocus();
    QTest::keyClick(utilityKva, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(utilityKva, u"7"_s);
    // A window switch leaves "7" typed, with no beep and no change to the project. The Tab below
    // is the real exit: it clamps 7 to 50 with one beep and stores 50.
    switchWindowAndBack();
    EXPECT_EQ(text("A101"), u"7"_s);
    EXPECT_EQ(beeps, 0);
    EXPECT_EQ(project().record().UtilityKva, 50000.0f);
    EXPECT_FALSE(project().isModified());
    QTest::keyClick(utilityKva, Qt::Key_Tab);
    EXPECT_EQ(text("A101"), u"50"_s);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(project().record().UtilityKva, 50.0f);
}

// The project of the engine's end-to-end test, entered through the pages: the labels of step 5 show the
// results that test proves.
TEST_F(WizardTest, FilledPagesGiveTheProjectResultsOnStepFive) {
    // The two drives are appended to the global table before makeEditor, so the rebuilt editor
    // sees them.
    model::TDriveTable& drives = globals->Drives.DriveTable;
    model::TDriveRecord twelvePulse = Drive("P12-50", 50, model::apptype::TwelvePulse, {{11, 8}, {13, 6}});
    drives.append(twelvePulse);
    model::TDriveRecord sixPulse = Drive("S6-20", 20, 1, {{5, 35}, {7, 20}, {11, 8}, {13, 5}});
    sixPulse.DcLinkFlag = true;
    drives.append(sixPulse);
    makeEditor();
    project().startNew(false);
    showEditor();
    typeAndLeave("ProjectName", u"Pump station"_s);
    typeAndLeave("ContactFor", u"Ann Smith"_s);
    typeAndLeave("A101", u"50000"_s);
    typeAndLeave("A102", u"13800"_s);
    typeAndLeave("A103", u"8"_s);
    typeAndLeave("A105", u"1500"_s);
    typeAndLeave("A107", u"5.75"_s);
    typeAndLeave("A114", u"3"_s);
    typeAndLeave("A115", u"5"_s);
    typeAndLeave("A116", u"100"_s);
    // Two 50 HP twelve-pulse, eight 20 HP type-1 and one 30 HP linear system. The step-5 HP labels
    // add these up to 100, 160 and 30.
    project().addSystem(SystemOf(model::apptype::TwelvePulse, 50, 0.95f, 2));
    project().addSystem(SystemOf(1, 20, 0.93f, 8));
    project().addSystem(SystemOf(model::apptype::Linear, 30, 0.85f, 1));
    // From step 4 (index 3), Continue runs the calculation and moves to step 5 (index 4) without
    // any message.
    find<QTabWidget>("PageControl1")->setCurrentIndex(3);
    click("Continue");
    EXPECT_EQ(step(), 4);
    EXPECT_TRUE(messages.texts().empty());
    EXPECT_EQ(text("lblStep5ProjectIdentificationValue"), u"Pump station"_s);
    EXPECT_EQ(project().record().Contact, u"Ann Smith"_s);
    // The numeric labels use comma grouping and a point for decimals, as in "1,862.0" and
    // "50,000".
    const std::pair<const char*, const char*> expected[] = {
        {"HP_SYSTEM00", "30"}, {"HP_SYSTEM02", "160"}, {"HP_SYSTEM10", "100"},
        {"lblStep5IscLoadPcc1Value", "1,862.0"}, {"lblStep5IscLoadPcc2Value", "77.7"},
        {"lblStep5ITddPcc2Value", "18.6"}, {"lblStep5VThdPcc1Value", "3.4"},
        {"lblStep5AmpsFundamentalPcc2Value", "403.7"}, {"lblStep5AmpsHarmonicsPcc2Value", "72.5"},
        {"lblStep5SpecialPcc1Value", "No"}, {"lblStep5GeneralPcc1Value", "Yes"},
        {"lblStep5GeneralPcc2Value", "No"}, {"lblStep5IecPcc2Value", "No"},
        {"lblStep5KvaPcc1Value", "50,000"}, {"lblStep5FrequencyValue", "60"},
    };
    for (const auto& [name, value] : expected)
        EXPECT_EQ(text(name), QString::fromLatin1(value)) << name;
    EXPECT_TRUE(shown("pnlStep5Note"));
}

} // namespace
} // namespace drelm::test
