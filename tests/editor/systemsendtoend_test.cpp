#include "editor/systemlist.h"
#include "engine/fakeeditor.h"
#include "engine/projectcalc.h"
#include "engine/transformers.h"
#include "model/projectfile.h"
#include "systemsfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

namespace drelm::test {
namespace {

class SystemsEndToEndTest : public SystemsTest {
protected:
    void pressContinue() { QTest::mouseClick(find<QPushButton>("Continue"), Qt::LeftButton); }

    void chooseComboItem(const char* name, int index) {
        auto* combo = find<QComboBox>(name);
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }

    void savePicture(QWidget* widget, const QString& name) {
        // The layouts settle first, as they do before the window is painted.
        QCoreApplication::processEvents();
        QDir().mkpath(QStringLiteral(DRELM_PICTURE_DIR));
        EXPECT_TRUE(widget->grab().save(QDir(QStringLiteral(DRELM_PICTURE_DIR)).filePath(name))) << name.toStdString();
    }
};

TEST_F(SystemsEndToEndTest, AProjectBuiltInTheWindowShowsTheEnginesResultsOnStep5) {
    globals->Options.ShowIntroScreen = true;
    showEditor();
    ASSERT_TRUE(shown("PROJECTPANEL"));
    QTest::mouseClick(find<QPushButton>("BitBtn22"), Qt::LeftButton);

    // Steps 1 and 2.
    QTest::keyClicks(find<QLineEdit>("ProjectName"), u"Water plant"_s);
    pressContinue();
    ASSERT_EQ(form->currentStep(), 1);
    QTest::keyClicks(find<QLineEdit>("UtilityName"), u"City Power"_s);
    typeInto("A105", u"1500"_s);
    typeInto("A107", u"5.75"_s);
    pressContinue();
    ASSERT_EQ(form->currentStep(), 2);

    // A six-pulse drive with a 3 % line reactor and a twelve-pulse drive.
    openAddPage("PULSE06");
    find<QLineEdit>("SystemIndentification")->setText(u"Supply pump"_s);
    typeInto("A109", u"100"_s);
    chooseComboItem("ACLINKBOX", 1);
    typeInto("A110", u"2"_s);
    QTest::mouseClick(find<QPushButton>("bibAddSystem"), Qt::LeftButton);
    openAddPage("PULSE12");
    find<QLineEdit>("SystemIndentification")->setText(u"Booster"_s);
    typeInto("A109", u"250"_s);
    QTest::mouseClick(find<QPushButton>("bibAddSystem"), Qt::LeftButton);
    ASSERT_EQ(globals->SystemCount, 2);
    EXPECT_EQ(globals->SystemRecords[1].ApplicationType, 4);
    EXPECT_EQ(globals->SystemRecords[1].Quantity, 2);
    EXPECT_EQ(globals->SystemRecords[2].ApplicationType, model::apptype::TwelvePulse);
    EXPECT_FALSE(globals->SystemRecords[2].CatalogNumber.isEmpty()) << "a drive of the shipped database";
    EXPECT_TRUE(messages.texts().empty());

    pressContinue();
    pressContinue();
    ASSERT_EQ(form->currentStep(), 4);

    // The engine on its own, over the same records and supply, writes the same project figures.
    auto direct = std::make_unique<model::ProjectGlobals>(*globals);
    auto directCalc = std::make_unique<engine::HarmCalc>();
    FakeEditor fake;
    for (const char* name : {"A101", "A102", "A103", "A104", "A105", "A106D", "A107", "A108", "A111D", "A114", "A115",
                             "A116"})
        fake.setText(QLatin1String(name), text(name));
    fake.setComboIndex(QLatin1String("KVA_ISC"), find<QComboBox>("KVA_ISC")->currentIndex());
    ScriptedMessageService directMessages;
    engine::EngineContext context{*direct, *directCalc, fake, fake, directMessages};
    // The spectra are interpolated at the supply's short-circuit current, which the transformers give first.
    engine::Calculate_Transformers(context);
    engine::CalculateProject(context);
    ASSERT_TRUE(directMessages.texts().empty());
    for (const char* label : {"lblStep5AmpsFundamentalPcc2Value", "lblStep5AmpsHarmonicsPcc2Value", "lblStep5ITddPcc2Value",
                              "lblStep5VThdPcc2Value", "lblStep5IscLoadPcc2Value", "lblStep5AmpsFundamentalPcc1Value",
                              "lblStep5ITddPcc1Value", "lblStep5VThdPcc1Value", "lblStep5SpecialPcc2Value",
                              "lblStep5GeneralPcc2Value", "lblStep5DedicatedPcc2Value", "lblStep5IecPcc2Value",
                              "lblStep5LoadValue"}) {
        EXPECT_FALSE(text(label).isEmpty()) << label;
        EXPECT_EQ(text(label), fake.text(QLatin1String(label))) << label;
    }
}

TEST_F(SystemsEndToEndTest, PicturesToLookAtOfStep3TheSystemPageAndTheGraphPanel) {
    fillSystems(3, 5);
    globals->SystemRecords[2].ApplicationType = model::apptype::TwelvePulse;
    globals->SystemRecords[3].ApplicationType = model::apptype::Linear;
    globals->SystemRecords[3].PowerFactorOrEfficiency = 0.9f;
    showEditor();
    form->setCurrentStep(2);
    form->systemList().ExpandSystemTree();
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
    clickItem(tree()->topLevelItem(0)->child(1));
    savePicture(form.get(), u"step3-category.png"_s);

    clickItem(systemItems()[1]);
    QTest::mouseClick(find<QPushButton>("Edit"), Qt::LeftButton);
    savePicture(form.get(), u"system-page.png"_s);
    QTest::mouseClick(find<QPushButton>("BitBtn11"), Qt::LeftButton);

    form->setCurrentStep(4);
    QTest::mouseClick(find<QPushButton>("btnStep5HarmonicGraphsTotalSystem"), Qt::LeftButton);
    savePicture(form.get(), u"graph-panel.png"_s);
}

/// A value typed into a field of the supply or the pre-existing load (or Restore clicked, for none), and a
/// result on its page that follows it.
struct AcceptedInputCase {
    const char* name;
    int step;
    const char* edit;
    const char* typed;
    const char* result;
};

class AcceptedInputTest : public SystemsEndToEndTest, public ::testing::WithParamInterface<AcceptedInputCase> {
protected:
    void clickStep(int step) {
        auto* pages = find<QTabWidget>("PageControl1");
        QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(step).center());
    }
};

// A value is taken when its field is left: the results on its page follow it at once, as they stand once the
// window has given the focus away and back and the step was shown again.
TEST_P(AcceptedInputTest, TheResultsOnAFieldsPageFollowItWhenItIsLeft) {
    // A project with a pre-existing load, as read from its file, and two drives.
    model::ClearProjectEdit(globals->ProjectEdit);
    globals->ProjectEdit.ProjectType = 1;
    globals->ProjectEdit.ExistingVthd = 3.5f;
    globals->ProjectEdit.ExistingIthd = 12;
    globals->ProjectEdit.ExistingIrms = 150;
    form->Transfer_Record_To_Project();
    showEditor();
    addSystem(u"Supply pump"_s, "PULSE06", u"100"_s);
    addSystem(u"Booster"_s, "PULSE12", u"250"_s);
    clickStep(GetParam().step);
    const QString before = text(GetParam().result);
    if (QLatin1String(GetParam().edit).isEmpty()) {
        QTest::mouseClick(find<QPushButton>("BitBtn9"), Qt::LeftButton);
    } else {
        auto* edit = find<QLineEdit>(GetParam().edit);
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(4, edit->height() / 2));
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, QLatin1String(GetParam().typed));
        QTest::keyClick(edit, Qt::Key_Tab);
    }
    const QString whenLeft = text(GetParam().result);
    ASSERT_TRUE(messages.texts().empty()) << messages.texts().front().toStdString();
    ASSERT_NE(before.toStdString(), whenLeft.toStdString()) << "the entry changes the result";

    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    other.close();
    showEditor();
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
