/*
 * Walks the editor window through its steps with simulated clicks and typing, then checks what it
 * shows against the calculation engine run on its own, and saves screenshots to look at.
 * SystemsEndToEndTest adds small helpers to the shared SystemsTest fixture: pressing Continue,
 * choosing a combo entry so that its activated handlers run, and grabbing a widget into a PNG file
 * under DRELM_PICTURE_DIR. AcceptedInputTest runs once per AcceptedInputCase row. Each run opens a
 * project, adds two drives, goes to a step's tab and changes one field, or clicks a button when
 * the edit name is empty. It then checks that a named result label changes and keeps its text
 * after the window loses the focus and gets it back.
 */
#include "editor/systemlist.h"
#include "engine/calculation.h"
#include "model/projectfile.h"
#include "support/projectbuilder.h"
#include "systemsfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace drelm::test {
namespace {

class SystemsEndToEndTest : public SystemsTest {
protected:
    void pressContinue() { QTest::mouseClick(find<QPushButton>("Continue"), Qt::LeftButton); }

    // setCurrentIndex alone does not emit activated, because Qt emits activated only for a user's
    // choice. The signal is emitted here so that handlers connected to it run as if the entry had
    // been picked by hand.
    void chooseComboItem(const char* name, int index) {
        auto* combo = find<QComboBox>(name);
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }

    void savePicture(QWidget* widget, const QString& name) {
        // The layouts settle first, as they do before the window is painted.
        QCoreApplication::processEvents();
        // mkpath also succeeds when the folder already exists, so every call may make it. A failed
        // save is only an EXPECT failure, so the rest of the pictures are still taken.
        QDir().mkpath(QStringLiteral(DRELM_PICTURE_DIR));
        EXPECT_TRUE(widget->grab().save(QDir(QStringLiteral(DRELM_PICTURE_DIR)).filePath(name))) << name.toStdString();
    }
};

TEST_F(SystemsEndToEndTest, AProjectBuiltInTheWindowShowsTheEnginesResultsOnStep5) {
    // ShowIntroScreen makes the editor open on the project panel, which the ASSERT below needs
    // before the walk-through starts.
    setOptions([](model::TProgramOptions& options) { options.ShowIntroScreen = true; });
    project().startNew(false);
    showEditor();
    ASSERT_TRUE(shown("PROJECTPANEL"));
    QTest::mouseClick(find<QPushButton>("BitBtn22"), Qt::LeftButton);

    // Steps 1 and 2.
    QTest::keyClicks(find<QLineEdit>("ProjectName"), u"Water plant"_s);
    pressContinue();
    // currentStep counts from zero: after the first Continue it is 1, which is the second step.
    ASSERT_EQ(form->currentStep(), 1);
    QTest::keyClicks(find<QLineEdit>("UtilityName"), u"City Power"_s);
    // A105 and A107 are the fields that the parameterised cases below call CustomerKva and
    // CustomerImpedance.
    typeInto("A105", u"1500"_s);
    typeInto("A107", u"5.75"_s);
    pressContinue();
    ASSERT_EQ(form->currentStep(), 2);

    // A six-pulse drive with a 3 % line reactor and a twelve-pulse drive.
    openAddPage("PULSE06");
    find<QLineEdit>("SystemIndentification")->setText(u"Supply pump"_s);
    typeInto("A109", u"100"_s);
    chooseComboItem("ACLINKBOX", 1);
    // A110 holds the quantity; the 2 typed here is what storedSystem(1).Quantity is checked
    // against.
    typeInto("A110", u"2"_s);
    QTest::mouseClick(find<QPushButton>("bibAddSystem"), Qt::LeftButton);
    openAddPage("PULSE12");
    find<QLineEdit>("SystemIndentification")->setText(u"Booster"_s);
    typeInto("A109", u"250"_s);
    QTest::mouseClick(find<QPushButton>("bibAddSystem"), Qt::LeftButton);
    ASSERT_EQ(project().systemCount(), 2);
    EXPECT_EQ(storedSystem(1).ApplicationType, 4);
    EXPECT_EQ(storedSystem(1).Quantity, 2);
    EXPECT_EQ(storedSystem(2).ApplicationType, model::apptype::TwelvePulse);
    // A non-empty catalogue number shows that the 250 typed as motor power was matched to a drive
    // in the database loaded by the fixture's constructor.
    EXPECT_FALSE(results().system(2)->Record.CatalogNumber.isEmpty()) << "a drive of the shipped database";
    EXPECT_TRUE(messages.texts().empty());

    pressContinue();
    // Two more Continue clicks from step index 2 reach index 4, the fifth step whose labels are
    // compared below.
    pressContinue();
    ASSERT_EQ(form->currentStep(), 4);

    // The engine on its own, over the project as saved and read back, gives the same project figures.
    QTemporaryDir folder;
    const QString file = folder.filePath(u"built.DRELMProj"_s);
    // The project is saved together with its calculated results and read back as when opened, so
    // the comparison also covers the file round trip.
    ASSERT_TRUE(model::SaveProjectFile(engine::AsCalculated(project().data(), results()), messages, file));
    const std::optional<model::ProjectData> saved = ReadAsOpened(file, messages);
    ASSERT_TRUE(saved);
    // A fresh DriveIndex keeps the direct calculation apart from any state held by the window;
    // only the drive table and the limits are shared with the session.
    engine::DriveIndex index;
    const engine::ProjectResults direct = engine::CalculateProject(
        *saved, {globals->Drives.DriveTable, index}, session->settings.options().Limits);
    ASSERT_TRUE(direct.Errors.isEmpty()) << direct.Errors.join(u' ').toStdString();
    // Each label name from Step5Texts must have a non-empty text, so that two empty strings cannot
    // match, and it must equal the text of the window's label with that object name.
    for (const auto& [label, value] : Step5Texts(globals->Separators, direct, false)) {
        EXPECT_FALSE(value.isEmpty()) << label.toStdString();
        EXPECT_EQ(text(label.toLatin1()), value) << label.toStdString();
    }
}

TEST_F(SystemsEndToEndTest, PicturesToLookAtOfStep3TheSystemPageAndTheGraphPanel) {
    // systemsProject gives three identical systems; the second and third are then changed so that
    // the pictures show three application types.
    model::ProjectData data = systemsProject(3, 5);
    data.Systems[1].Record.ApplicationType = model::apptype::TwelvePulse;
    data.Systems[2].Record.ApplicationType = model::apptype::Linear;
    data.Systems[2].Record.PowerFactorOrEfficiency = 0.9f;
    openProject(data);
    showEditor();
    form->setCurrentStep(2);
    form->systemList().ExpandSystemTree();
    // Index 1 is the second system, the one just made twelve-pulse.
    clickItem(systemItems()[1]);
    savePicture(form.get(), u"step3-main-system-data.png"_s);
    find<QTabWidget>("tpcSystems")->setCurrentWidget(find<QWidget>("ttsHarmonicsContribution"));
    savePicture(form.get(), u"step3-harmonics-contribution.png"_s);
    find<QTabWidget>("tpcSystems")->setCurrentWidget(find<QWidget>("ttsHarmonicData"));
    auto* values = find<QComboBox>("PCC2ITHDValues");
    find<QTabWidget>("tpcHarmonicData")->setCurrentWidget(find<QWidget>("ttsIrmsPcc2"));
    values->setCurrentIndex(1);
    emit values->activated(1);
    savePicture(form.get(), u"step3-harmonic-data.png"_s);
    // Clicking the second child of the tree's top item selects a category, so that page gets
    // pictured as well.
    clickItem(tree()->topLevelItem(0)->child(1));
    savePicture(form.get(), u"step3-category.png"_s);

    clickItem(systemItems()[1]);
    QTest::mouseClick(find<QPushButton>("Edit"), Qt::LeftButton);
    savePicture(form.get(), u"system-page.png"_s);
    QTest::mouseClick(find<QPushButton>("BitBtn11"), Qt::LeftButton);

    // Step index 4 is the fifth step, where the graph button lives.
    form->setCurrentStep(4);
    QTest::mouseClick(find<QPushButton>("btnStep5HarmonicGraphsTotalSystem"), Qt::LeftButton);
    savePicture(form.get(), u"graph-panel.png"_s);
}

/// A value typed into a field of the supply or the pre-existing load (or Restore clicked, for none), and a
/// result on its page that follows it.
struct AcceptedInputCase {
    const char* name;
    // Zero-based tab index of PageControl1 holding both the edited field and the result label.
    int step;
    // Object name of the QLineEdit; an empty string makes the test click BitBtn9 instead of
    // typing.
    const char* edit;
    const char* typed;
    // Object name of the label whose text must change.
    const char* result;
};

class AcceptedInputTest : public SystemsEndToEndTest, public ::testing::WithParamInterface<AcceptedInputCase> {
protected:
    void clickStep(int step) {
        auto* pages = find<QTabWidget>("PageControl1");
        // The tab bar is clicked at the tab's centre rather than switched with setCurrentIndex, so
        // the step changes through the same path as a user's click.
        QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(step).center());
    }
};

// A value is taken when its field is left: the results on its page follow it at once, as they stand once the
// window has given the focus away and back and the step was shown again.
TEST_P(AcceptedInputTest, TheResultsOnAFieldsPageFollowItWhenItIsLeft) {
    // A project with a pre-existing load, as read from its file, and two drives.
    SupplyFields supply;
    supply.A114 = u"3.5"_s;
    supply.A115 = u"12"_s;
    supply.A116 = u"150"_s;
    openProject(ProjectOf({}, supply));
    showEditor();
    addSystem(u"Supply pump"_s, "PULSE06", u"100"_s);
    addSystem(u"Booster"_s, "PULSE12", u"250"_s);
    clickStep(GetParam().step);
    const QString before = text(GetParam().result);
    if (QLatin1String(GetParam().edit).isEmpty()) {
        QTest::mouseClick(find<QPushButton>("BitBtn9"), Qt::LeftButton);
    } else {
        auto* edit = find<QLineEdit>(GetParam().edit);
        // The click lands 4 pixels in from the left edge, inside the edit, so the field gets the
        // focus by mouse.
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(4, edit->height() / 2));
        // Ctrl+A selects the current text, so the typed value replaces it instead of being
        // appended.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, QLatin1String(GetParam().typed));
        // Tab leaves the field, which is when the value is taken.
        QTest::keyClick(edit, Qt::Key_Tab);
    }
    const QString whenLeft = text(GetParam().result);
    // The streamed front() is evaluated only when the assertion fails, that is, when the list is
    // not empty.
    ASSERT_TRUE(messages.texts().empty()) << messages.texts().front().toStdString();
    ASSERT_NE(before.toStdString(), whenLeft.toStdString()) << "the entry changes the result";

    // A separate top-level window takes the focus away from the editor; qWaitForWindowActive waits
    // until the system has really activated it.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    other.close();
    showEditor();
    // Going to step 0 and back shows the step again, so the label is refreshed before it is
    // compared.
    clickStep(0);
    clickStep(GetParam().step);
    EXPECT_EQ(whenLeft.toStdString(), text(GetParam().result).toStdString());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, AcceptedInputTest, ::testing::Values(
    AcceptedInputCase{"CustomerImpedance",  1, "A107", "12.5", "PCC2_TR_LOAD"},
    AcceptedInputCase{"CustomerKva",        1, "A105", "750",  "PCC2_TR_LOAD"},
    AcceptedInputCase{"PreExistingVoltage", 4, "A114", "1.5",  "lblStep5VThdPcc2Value"},
    AcceptedInputCase{"PreExistingCurrent", 4, "A116", "400",  "lblStep5AmpsFundamentalPcc2Value"},
    AcceptedInputCase{"Restore",            1, "",     "",     "lblStep5VThdPcc2Value"}),
    [](const ::testing::TestParamInfo<AcceptedInputCase>& testCase) { return std::string(testCase.param.name); });
// clang-format on

} // namespace
} // namespace drelm::test
