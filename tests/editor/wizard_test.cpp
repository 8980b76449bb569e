#include "../engine/enginefixture.h"
#include "editorfixture.h"
#include "model/parameterlists.h"
#include "shell/optionkeys.h"
#include "shell/reg.h"

#include <stdexcept>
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
        QWidget* input = find(name);
        showPageOf(input);
        input->setFocus();
        QLineEdit* edit = qobject_cast<QLineEdit*>(input);
        if (!edit)
            edit = qobject_cast<QComboBox*>(input)->lineEdit();
        edit->clear();
        QTest::keyClicks(input, typed);
        QTest::keyClick(input, Qt::Key_Tab);
    }

    void showPageOf(QWidget* input) {
        auto* pages = find<QTabWidget>("PageControl1");
        for (int i = 0; i < pages->count(); ++i)
            if (pages->widget(i)->isAncestorOf(input))
                pages->setCurrentIndex(i);
    }

    void addSystem(const model::TSystemRecord& record) { globals->SystemRecords[++globals->SystemCount] = record; }

    void click(const char* name) { find<QAbstractButton>(name)->click(); }
    int step() { return find<QTabWidget>("PageControl1")->currentIndex(); }
};

model::TSystemRecord Linear(float hp, std::uint16_t quantity) {
    return SystemOf(model::apptype::Linear, hp, 0.9f, quantity);
}

/// A 480 V drive entry for a supply short-circuit current of 30000 A with the given (order, percent) spectrum.
model::TDriveRecord Drive(const char* name, float hp, std::int32_t type,
                          std::initializer_list<std::pair<int, float>> orders) {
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

TEST_F(WizardTest, LeavingAnEditClampsItsValueWithABeepAndReformatsIt) {
    struct Case {
        const char* edit;
        const char* typed;
        const char* shown;
        int beeps;
    };
    const Case cases[] = {
        {"A103", "5", "5.00", 0},         {"A101", "0", "50", 1},        {"A101", "999999", "100000", 1},
        {"A101", "50", "50", 0},          {"A101", "", "50", 1},         {"A114", "", "0.0", 0},
        {"A116", "", "0", 0},             {"A107", "3.456", "3.46", 0}, {"A111D", "70", "65", 1},
        {"A105", "1.2.3", "1500", 1},     {"A102", "480", "480", 0},
    };
    showEditor();
    for (const Case& c : cases) {
        beeps = 0;
        typeAndLeave(c.edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(text(c.edit), QString::fromLatin1(c.shown)) << c.edit << " " << c.typed;
        EXPECT_EQ(beeps, c.beeps) << c.edit << " " << c.typed;
    }
}

TEST_F(WizardTest, KeyFiltersKeepNumbersNumericAndTextsFreeOfFileSyntax) {
    showEditor();
    typeAndLeave("A103", u"1a-,2.5"_s);
    EXPECT_EQ(text("A103"), u"12.50"_s);
    typeAndLeave("ProjectName", u"Mill [A]=1"_s);
    EXPECT_EQ(text("ProjectName"), u"Mill A1"_s);
    typeAndLeave("ZipFor", u"12a345678"_s);
    EXPECT_EQ(text("ZipFor"), u"12345"_s);
}

TEST_F(WizardTest, ContinueAndGoBackWalkTheStepsAndCloseAtTheEnds) {
    showEditor();
    click("GoBack");
    EXPECT_FALSE(form->isVisible());
    showEditor();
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

TEST_F(WizardTest, ATabClickRecalculatesLikeContinue) {
    showEditor();
    find<QTabWidget>("PageControl1")->setCurrentIndex(1);
    // A customer transformer larger than the utility's, typed but not yet left.
    find<QLineEdit>("A101")->setText(u"1000"_s);
    EXPECT_EQ(text("ErrorMessage"), QString());
    find<QTabWidget>("PageControl1")->setCurrentIndex(4);
    EXPECT_EQ(text("ErrorMessage"), u"The user transformer is sized incorrectly compared to the utility transformer!"_s);
}

TEST_F(WizardTest, LeavingStepThreeReturnsItToTheOverview) {
    showEditor();
    form->Show_Add_System_Page();
    EXPECT_EQ(step(), 2);
    EXPECT_TRUE(shown("SystemAddPage"));
    EXPECT_TRUE(shown("pnlAddSystemButtons"));
    EXPECT_FALSE(shown("StandardButtonBar"));
    EXPECT_EQ(globals->CurrentSystem, -1);
    find<QTabWidget>("PageControl1")->setCurrentIndex(3);
    EXPECT_FALSE(shown("SystemAddPage"));
    EXPECT_TRUE(shown("ProjectOverview"));
    EXPECT_TRUE(shown("StandardButtonBar"));
    EXPECT_FALSE(shown("pnlAddSystemButtons"));
    EXPECT_EQ(globals->SystemCount, 0);
}

TEST_F(WizardTest, IntroductionShowsForANewProjectOnlyAndItsChoiceIsStoredOnClose) {
    globals->Options.ShowIntroScreen = true;
    globals->ProjectLoaded = true;
    showEditor();
    EXPECT_FALSE(shown("PROJECTPANEL"));
    EXPECT_TRUE(shown("MainPage"));
    form->close();

    globals->ProjectLoaded = false;
    showEditor();
    EXPECT_TRUE(shown("PROJECTPANEL"));
    EXPECT_FALSE(shown("MainPage"));
    EXPECT_TRUE(find<QAbstractButton>("IntroScreen")->isChecked());
    click("IntroScreen");
    click("BitBtn22");
    EXPECT_TRUE(shown("MainPage"));
    form->close();
    EXPECT_FALSE(globals->Options.ShowIntroScreen);
    EXPECT_FALSE(shell::TReg().ReadBool(shell::options::ShowIntroScreen));
    showEditor();
    EXPECT_TRUE(shown("MainPage"));
}

TEST_F(WizardTest, RestoreKeepsTheVoltageClassAndFrequencyOfAProjectWithSystems) {
    showEditor();
    for (const bool withSystems : {true, false}) {
        globals->SystemCount = 0;
        if (withSystems)
            addSystem(Linear(10, 1));
        find<QComboBox>("A106D")->setCurrentIndex(0);
        find<QComboBox>("A111D")->setCurrentText(u"50"_s);
        typeAndLeave("A101", u"2000"_s);
        find<QComboBox>("KVA_ISC")->setCurrentIndex(1);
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
    showEditor();
    typeAndLeave("A101", u"20000"_s);
    typeAndLeave("A103", u"6"_s);
    click("PCC1_ENABLE");
    EXPECT_FALSE(globals->Options.Pcc1Enabled);
    EXPECT_FALSE(shell::TReg().ReadBool(shell::options::Pcc1Enabled));
    EXPECT_EQ(text("A101"), u"50000"_s);
    EXPECT_EQ(text("A103"), u"8.00"_s);
    EXPECT_FALSE(find("pnlStep2HidePcc1")->isEnabled());
    EXPECT_FALSE(find("A102")->isEnabled());

    find<QLineEdit>("A101")->setText(u"30000"_s);
    click("PCC1_ENABLE");
    EXPECT_TRUE(shell::TReg().ReadBool(shell::options::Pcc1Enabled));
    EXPECT_TRUE(find("A102")->isEnabled());
    EXPECT_EQ(text("A101"), u"30000"_s);
}

TEST_F(WizardTest, SupplyCombosFollowWhetherTheProjectHasSystems) {
    showEditor();
    addSystem(Linear(10, 1));
    QTRY_VERIFY_WITH_TIMEOUT(!find("A106D")->isEnabled() && !find("A111D")->isEnabled(), 1500);
    globals->SystemCount = 0;
    QTRY_VERIFY_WITH_TIMEOUT(find("A106D")->isEnabled() && find("A111D")->isEnabled(), 1500);
}

TEST_F(WizardTest, AnOverloadedTransformerFlashesAndIsNamedInTheErrorText) {
    addSystem(Linear(2000, 2));
    showEditor();
    click("Continue");
    EXPECT_EQ(text("ErrorMessage"), u"User transformer is overloaded to support defined systems."_s);
    QTRY_VERIFY_WITH_TIMEOUT(shown("PCC2LOAD_OL") && !shown("PCC2_TR_LOAD"), 1200);
    QTRY_VERIFY_WITH_TIMEOUT(!shown("PCC2LOAD_OL") && shown("PCC2_TR_LOAD"), 1200);

    globals->SystemCount = 0;
    click("Continue");
    EXPECT_FALSE(shown("PCC2LOAD_OL"));
    EXPECT_TRUE(shown("PCC2_TR_LOAD"));
}

TEST_F(WizardTest, AFailureOfAStepOtherThanArithmeticGoesToTheGlobalHandler) {
    form->guarded([] { throw std::logic_error("broken step"); });
    EXPECT_EQ(host.calls, std::vector<QString>{u"GlobalFailure broken step"_s});
}

TEST_F(WizardTest, ReportOptionsDefaultToEverythingButTheSummaryOnly) {
    for (const char* name : {"G1", "G2", "G3", "G4", "G5", "G6", "PAGE_R2B", "PAGE_R2C"})
        find<QAbstractButton>(name)->setChecked(false);
    find<QAbstractButton>("PAGE_R1")->setChecked(true);
    showEditor();
    for (const char* name : {"G1", "G2", "G3", "G4", "G5", "G6", "PAGE_R2", "PAGE_R2B", "PAGE_R2C"})
        EXPECT_TRUE(find<QAbstractButton>(name)->isChecked()) << name;
    EXPECT_FALSE(find<QAbstractButton>("PAGE_R1")->isChecked());
    find<QAbstractButton>("G3")->setChecked(false);
    form->close();
    EXPECT_FALSE(shell::TReg().ReadBool(shell::options::ReportChart3));
    EXPECT_TRUE(shell::TReg().ReadBool(shell::options::ReportChart4));
}

TEST_F(WizardTest, HostCommandsRunFromTheirButtons) {
    showEditor();
    for (const char* name : {"HelpButton", "CalculatorButton", "BitBtn15", "SaveButton", "btnStep5ViewLimits"})
        find<QAbstractButton>(name)->click();
    EXPECT_EQ(host.calls, (std::vector<QString>{u"HelpCommand HLP_CONTENTS"_s, u"CalculatorCommand"_s,
                                                u"SaveCommand"_s, u"SaveAsCommand"_s, u"ShowLimits"_s}));
}

TEST_F(WizardTest, ProjectRecordTakesThePagesAndLoadedProjectsFillThem) {
    globals->ProjectEdit.ProjectName = u"Pump station"_s;
    globals->ProjectEdit.Zip = u"12345-6789"_s;
    globals->ProjectEdit.UserVoltage = 235;
    globals->ProjectEdit.UserImpedance = 5.5f;
    globals->ProjectEdit.SourceFrequency = 50;
    globals->ProjectEdit.TransformerSpecMode = 2;
    globals->ProjectEdit.ProjectType = 1;
    globals->ProjectEdit.ExistingVthd = 2.5f;
    form->Transfer_Record_To_Project();
    EXPECT_TRUE(globals->ProjectModified);
    EXPECT_EQ(text("A106D"), u"480"_s);
    EXPECT_EQ(text("A107"), u"5.50"_s);
    EXPECT_EQ(text("A111D"), u"50"_s);
    EXPECT_EQ(text("A114"), u"2.5"_s);
    EXPECT_EQ(find<QComboBox>("KVA_ISC")->currentIndex(), 1);
    EXPECT_EQ(globals->SourceFrequency, 50.0f);
    for (const auto& [voltage, shownClass] : {std::pair{220.0f, "230"}, {230.0f, "230"}, {265.0f, "240"},
                                              {200.0f, "208"}, {600.0f, "480"}}) {
        globals->ProjectEdit.UserVoltage = voltage;
        form->Transfer_Record_To_Project();
        EXPECT_EQ(text("A106D"), QString::fromLatin1(shownClass)) << voltage;
    }
    showEditor();
    EXPECT_EQ(text("ZipFor"), u"12345-6789"_s);
    click("Continue");
    EXPECT_EQ(globals->ProjectRecord.ProjectName, u"Pump station"_s);
    EXPECT_EQ(globals->ProjectRecord.Zip, u"12345-6789"_s);
    click("ClearInfo");
    EXPECT_EQ(text("ProjectName"), QString());
    EXPECT_EQ(text("A107"), u"5.50"_s);
}

TEST_F(WizardTest, DeactivationStoresEditTextsIntoTheParametersWithoutClamping) {
    showEditor();
    find<QLineEdit>("A101")->setText(u"7"_s);
    find<QLineEdit>("A105")->clear();
    form->FormDeactivate();
    EXPECT_EQ(parameter(model::paramlist::UtilityKva), 7.0f);
    EXPECT_EQ(parameter(model::paramlist::UserKva), 0.0f);
    EXPECT_EQ(text("A101"), u"7"_s);
}

// The project of the engine's end-to-end test, entered through the pages: the labels of step 5 show the
// results that test proves.
TEST_F(WizardTest, FilledPagesGiveTheProjectResultsOnStepFive) {
    model::TDriveTable& drives = globals->Drives.DriveTable;
    model::TDriveRecord twelvePulse = Drive("P12-50", 50, model::apptype::TwelvePulse, {{11, 8}, {13, 6}});
    drives.append(twelvePulse);
    model::TDriveRecord sixPulse = Drive("S6-20", 20, 1, {{5, 35}, {7, 20}, {11, 8}, {13, 5}});
    sixPulse.DcLinkFlag = true;
    drives.append(sixPulse);
    form = std::make_unique<editor::TFANFORM>(*globals, *calc, messages, host);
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
    addSystem(SystemOf(model::apptype::TwelvePulse, 50, 0.95f, 2));
    addSystem(SystemOf(1, 20, 0.93f, 8));
    addSystem(SystemOf(model::apptype::Linear, 30, 0.85f, 1));
    globals->CurrentSystem = 2;
    find<QTabWidget>("PageControl1")->setCurrentIndex(3);
    click("Continue");
    EXPECT_EQ(step(), 4);
    EXPECT_TRUE(messages.texts().empty());
    EXPECT_EQ(text("lblStep5ProjectIdentificationValue"), u"Pump station"_s);
    EXPECT_EQ(globals->ProjectRecord.Contact, u"Ann Smith"_s);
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
