// The editor over the open project: looking at a value changes nothing, a system keeps its own number, a
// value the user spoils gets back the one the project holds, and what the project holds shows whether the
// window was open when it changed or not.

#include "editor/systemselection.h"
#include "engine/calculation.h"
#include "model/projectfile.h"
#include "support/projectbuilder.h"
#include "systemsfixture.h"

#include <functional>
#include <map>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

namespace drelm::test {
namespace {

using model::MessageAnswer;

class ProjectBindingTest : public SystemsTest {
protected:
    /// Clicks near the left edge, where a radio button has its circle and a button its face.
    void click(const char* name) {
        QAbstractButton* button = find<QAbstractButton>(name);
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }
    void clickStepTab(int step) {
        QTabBar* bar = find<QTabWidget>("PageControl1")->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(step).center());
    }
    /// The texts of step 5's labels, by name.
    std::map<QString, QString> step5Labels() const {
        std::map<QString, QString> texts;
        for (const QLabel* label : find<QWidget>("Step5")->findChildren<QLabel*>())
            texts[label->objectName()] = label->text();
        return texts;
    }
    /// What a save writes: the project with the drives it was calculated with.
    QString savedFile() const {
        QTemporaryDir folder;
        const QString file = folder.filePath(u"saved.DRELMProj"_s);
        EXPECT_EQ(model::WriteProjectFile(engine::AsCalculated(project().data(), results()), file), 0);
        QFile saved(file);
        EXPECT_TRUE(saved.open(QIODevice::ReadOnly));
        return QString::fromLatin1(saved.readAll());
    }
    /// The captions of the systems tree, " | " between them.
    std::string treeCaptions() const { return systemCaptions().join(u" | "_s).toStdString(); }
    /// The captions of step 5's list of the defined systems, " | " between them.
    std::string definedSystems() const {
        QStringList captions;
        const auto* list = find<QComboBox>("cboDefinedSystems");
        for (int i = 0; i < list->count(); ++i)
            captions << list->itemText(i);
        return captions.join(u" | "_s).toStdString();
    }
};

// A six-pulse system stored with an efficiency of three decimals, opened for editing and left alone: by Go
// Back, or by Tab over every field of the page and Update System. The page shows the efficiency as the
// project holds it, and the project, its results and what a save writes stay as they were.
TEST_F(ProjectBindingTest, LookingAtASystemChangesNothing) {
    model::ProjectData data = systemsProject(1, model::apptype::SixPulse);
    data.Systems[0].Record.PowerFactorOrEfficiency = 0.955f;
    openProject(data);
    showEditor();
    clickStepTab(4);
    const std::map<QString, QString> resultsBefore = step5Labels();
    const model::ProjectData before = project().data();
    ASSERT_TRUE(savedFile().contains(u"MEF=0.955\r\n"_s));

    const auto tabOverEveryField = [this] {
        QTest::mouseClick(find<QLineEdit>("SystemIndentification"), Qt::LeftButton);
        QStringList visited;
        for (QWidget* focused = QApplication::focusWidget();
             form->systemAddPage()->isAncestorOf(focused) && !visited.contains(focused->objectName());
             focused = QApplication::focusWidget()) {
            visited << focused->objectName();
            QTest::keyClick(focused, Qt::Key_Tab);
        }
        EXPECT_EQ(visited, (QStringList{u"SystemIndentification"_s, u"PULSE06"_s, u"DCLINKBOX"_s,
                                        u"ACLINKBOX"_s, u"A109"_s, u"A112"_s, u"A110"_s}));
        click("BitBtn2");
    };
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"Go Back", [this] { click("BitBtn11"); }},
        {"Tab over every field, Update System", tabOverEveryField},
    };
    for (const auto& [way, leave] : ways) {
        SCOPED_TRACE(way);
        clickStepTab(2);
        clickItem(systemItems().front());
        click("Edit");
        ASSERT_TRUE(shown("SystemAddPage"));
        EXPECT_EQ(text("A112").toStdString(), "0.955");
        leave();
        EXPECT_TRUE(shown("ProjectOverview"));
        clickStepTab(4);
        for (const auto& [label, shown] : step5Labels())
            EXPECT_EQ(shown.toStdString(), resultsBefore.at(label).toStdString()) << label.toStdString();
        EXPECT_TRUE(project().data() == before);
        EXPECT_FALSE(project().isModified());
        EXPECT_TRUE(savedFile().contains(u"MEF=0.955\r\n"_s));
    }
}

// A system read without a name is "Load System: 001" by its place in the file, and stays so when a system is
// added before it in the tree; a system added without a name takes the next number, and a removal renumbers
// none: the tree, step 5's list and the system's results say the same.
TEST_F(ProjectBindingTest, UnnamedSystemsKeepTheirNumbers) {
    QTemporaryDir folder;
    const QString file = folder.filePath(u"unnamed.DRELMProj"_s);
    model::ProjectData written = systemsProject(1, model::apptype::SixPulse);
    written.Systems[0].Record.SystemIdentification.clear();
    ASSERT_EQ(model::WriteProjectFile(written, file), 0);
    QFile content(file);
    ASSERT_TRUE(content.open(QIODevice::ReadOnly));
    ASSERT_TRUE(QString::fromLatin1(content.readAll())
                    .contains(QRegularExpression(u"^APP=\r$"_s, QRegularExpression::MultilineOption)));
    const std::optional<model::ProjectData> read = model::ReadProjectFile(messages, file);
    ASSERT_TRUE(read);
    openProject(*read, file);
    showEditor();
    clickStepTab(2);
    EXPECT_EQ(treeCaptions(), "Load System: 001");

    click("Add");
    click("LINEARLOAD");
    ASSERT_TRUE(text("SystemIndentification").isEmpty());
    click("bibAddSystem");
    const std::string captions = "Load System: 002 | Load System: 001";
    EXPECT_EQ(treeCaptions(), captions);
    clickStepTab(4);
    EXPECT_EQ(definedSystems(), captions);

    // The six-pulse system's results, from step 5's list.
    auto* list = find<QComboBox>("cboDefinedSystems");
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    ASSERT_EQ(list->currentText().toStdString(), "Load System: 001");
    click("btnStep5SystemCalculation");
    ASSERT_EQ(form->currentStep(), 2);
    EXPECT_EQ(text("lblSystemIdentificationValue").toStdString(), "Load System: 001");
    EXPECT_EQ(form->selection().current(), 1);

    messages.answer({MessageAnswer::Yes});
    click("Remove");
    EXPECT_EQ(treeCaptions(), "Load System: 002");
    click("Add");
    click("PULSE06");
    click("bibAddSystem");
    EXPECT_EQ(treeCaptions(), "Load System: 002 | Load System: 003");
    clickStepTab(4);
    EXPECT_EQ(definedSystems(), treeCaptions());
}

// 50 picked from the frequency's list, then "3.3.3" typed over it and the field left: the beep, and the value
// picked back in the field and in the project.
TEST_F(ProjectBindingTest, AFrequencyPickedAndThenMistypedGetsBackThePickedValue) {
    project().startNew(false);
    showEditor();
    clickStepTab(1);
    auto* frequency = find<QComboBox>("A111D");
    QTest::mouseClick(frequency, Qt::LeftButton, {}, QPoint(frequency->width() - 6, frequency->height() / 2));
    QAbstractItemView* choices = frequency->view();
    ASSERT_TRUE(QTest::qWaitFor([choices] { return choices->isVisible(); }));
    // The list takes no click as soon as it opens; the keys pick as well.
    ASSERT_EQ(choices->currentIndex().data().toString(), u"60"_s);
    QTest::keyClick(choices, Qt::Key_Down);
    QTest::keyClick(choices, Qt::Key_Return);
    ASSERT_FALSE(choices->isVisible());
    ASSERT_EQ(project().record().SourceFrequency, 50.0f);

    QLineEdit* typed = frequency->lineEdit();
    QTest::mouseClick(typed, Qt::LeftButton, {}, QPoint(4, typed->height() / 2));
    QTest::keyClick(typed, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(typed, u"3.3.3"_s);
    ASSERT_EQ(typed->text(), u"3.3.3"_s);
    QTest::keyClick(typed, Qt::Key_Tab);
    EXPECT_EQ(frequency->currentText().toStdString(), "50");
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(project().record().SourceFrequency, 50.0f);
}

// Another project opened and PCC1 switched off in Program Setup while the editor is closed: shown again, the
// editor's fields and results are the project's as it stands, and nothing is calculated for the showing.
TEST_F(ProjectBindingTest, WhatChangedWhileTheEditorWasClosedShowsWhenItOpens) {
    project().startNew(false);
    showEditor();
    form->close();

    SupplyFields supply;
    supply.A101 = u"30000"_s;
    supply.A105 = u"2000"_s;
    model::ProjectData opened = systemsProject(2, model::apptype::TwelvePulse);
    SetSupply(opened, supply);
    openProject(opened);
    setOptions([](model::TProgramOptions& options) { options.Pcc1Enabled = false; });
    ASSERT_EQ(project().record().UtilityKva, 50000.0f) << "the default utility transformer without PCC1";

    const QSignalSpy calculations(&session->calculated, &engine::CalculatedProject::calculated);
    const QSignalSpy changes(&project(), &model::Project::changed);
    const QSignalSpy marks(&project(), &model::Project::modifiedChanged);
    showEditor();
    EXPECT_EQ(calculations.count(), 0);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(marks.count(), 0);

    form->setCurrentStep(1);
    EXPECT_EQ(text("A101").toStdString(), "50000");
    EXPECT_EQ(text("A105").toStdString(), "2000");
    EXPECT_FALSE(find<QAbstractButton>("PCC1_ENABLE")->isChecked());
    EXPECT_FALSE(find("A102")->isEnabled());
    form->setCurrentStep(2);
    EXPECT_EQ(treeCaptions(), "System 1 | System 2");
    form->setCurrentStep(4);
    engine::DriveIndex index;
    const engine::ProjectResults direct = engine::CalculateProject(
        project().data(), {globals->Drives.DriveTable, index}, session->settings.options().Limits);
    for (const auto& [label, value] : Step5Texts(globals->Separators, direct, false))
        EXPECT_EQ(text(label.toLatin1()).toStdString(), value.toStdString()) << label.toStdString();
    EXPECT_EQ(text("lblStep5KvaPcc1Value").toStdString(), "50,000");
}

} // namespace
} // namespace drelm::test
