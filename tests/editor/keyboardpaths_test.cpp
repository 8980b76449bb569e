// The editor as a user drives it from the keyboard: mnemonics and keys reach what their captions promise.

#include "model/units.h"
#include "systemsfixture.h"

#include <functional>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QRadioButton>
#include <QTreeWidget>

namespace drelm::test {

class KeyboardPathTest : public SystemsTest {
protected:
    void pressAlt(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key, Qt::AltModifier); }

    /// Selects the first system in the tree and opens it with the Edit System button.
    void openFirstSystemForEditing() {
        form->setCurrentStep(2);
        clickItem(systemItems().front());
        QTest::mouseClick(find<QPushButton>("Edit"), Qt::LeftButton);
        ASSERT_TRUE(find<QWidget>("UpdateSystemPanel")->isVisible());
    }
};

TEST_F(KeyboardPathTest, AltUOnTheEditPageUpdatesTheSystem) {
    fillSystems(1, model::apptype::SixPulse);
    showEditor();
    openFirstSystemForEditing();
    auto* identification = find<QLineEdit>("SystemIndentification");
    QTest::mouseClick(identification, Qt::LeftButton);
    QTest::keyClick(identification, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(identification, u"Renamed"_s);

    pressAlt(Qt::Key_U);
    // A mnemonic clicks its button a moment later, as the button is shown pressed.
    EXPECT_TRUE(QTest::qWaitFor(
        [this] { return project().system(1)->Record.SystemIdentification == u"Renamed"_s; }, 2000))
        << "Alt+U went to " << QApplication::focusWidget()->objectName().toStdString();
    EXPECT_FALSE(find<QWidget>("UpdateSystemPanel")->isVisible());
    EXPECT_TRUE(host.calls.empty()) << host.calls.front().toStdString();
}

// Tab into a set of options lands on the one that is chosen, also when the page chose it for a stored system.
TEST_F(KeyboardPathTest, TabIntoTheSystemKindsLandsOnTheCheckedKind) {
    fillSystems(1, model::apptype::TwelvePulse);
    showEditor();
    openAddPage("LINEARLOAD");
    QTest::mouseClick(find<QRadioButton>("LINEARLOAD"), Qt::LeftButton);
    QTest::mouseClick(find<QPushButton>("AddSystemGoBack"), Qt::LeftButton);

    openFirstSystemForEditing();
    ASSERT_TRUE(find<QRadioButton>("PULSE12")->isChecked());
    QTest::mouseClick(find<QLineEdit>("SystemIndentification"), Qt::LeftButton);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget()->objectName().toStdString(), "PULSE12");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget()->objectName().toStdString(), "PULSE12");
    // Space on the focused option keeps the stored kind.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_TRUE(find<QRadioButton>("PULSE12")->isChecked());
}

// Leaving the system page hides the button that had the focus; the focus goes to the systems tree, where the
// arrow keys reach the systems, rather than to the step tabs, where they would change the step.
TEST_F(KeyboardPathTest, LeavingTheSystemPageGivesTheFocusToTheSystemsTree) {
    fillSystems(1, model::apptype::SixPulse);
    showEditor();
    const std::vector<std::pair<const char*, std::function<void()>>> ways{
        {"Add System", [this] { QTest::mouseClick(find<QPushButton>("bibAddSystem"), Qt::LeftButton); }},
        {"Go Back from adding", [this] { QTest::mouseClick(find<QPushButton>("AddSystemGoBack"), Qt::LeftButton); }},
        {"Alt+A", [this] { pressAlt(Qt::Key_A); }},
    };
    for (const auto& [way, leave] : ways) {
        openAddPage("PULSE06");
        find<QLineEdit>("SystemIndentification")->setFocus();
        leave();
        EXPECT_TRUE(QTest::qWaitFor([this] { return find<QWidget>("ProjectOverview")->isVisible(); }, 2000)) << way;
        EXPECT_EQ(QApplication::focusWidget()->objectName().toStdString(), "tvwSystems") << way;
    }
    for (const char* button : {"BitBtn2", "BitBtn11"}) {
        openFirstSystemForEditing();
        QTest::mouseClick(find<QPushButton>(button), Qt::LeftButton);
        EXPECT_EQ(QApplication::focusWidget()->objectName().toStdString(), "tvwSystems") << button;
    }
    EXPECT_EQ(form->currentStep(), 2);
}

// A number copied from a table or a mail often carries blanks or a line break around it; pasted into a numeric
// edit it arrives without them instead of being refused whole. Blanks inside the number still refuse it.
TEST_F(KeyboardPathTest, ANumberPastedWithBlanksAroundItArrivesTrimmed) {
    showEditor();
    form->setCurrentStep(1);
    struct Case {
        const char* edit;
        QString pasted;
        QString expected;
    };
    // clang-format off
    const std::vector<Case> cases{
        {"A101", u" 2500 "_s,   u"2500"_s},
        {"A101", u"2500\r\n"_s, u"2500"_s},
        {"A101", u"\t7.5\t"_s,  u"7.5"_s},
        {"A101", u"25 00"_s,    u"50000"_s},
        {"A101", u" 2,500 "_s,  u"2500"_s},
        {"A107", u"  "_s,       u"50000"_s},
    };
    // clang-format on
    for (const Case& c : cases) {
        auto* edit = find<QLineEdit>(c.edit);
        QApplication::clipboard()->setText(c.pasted);
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(4, edit->height() / 2));
        // Once in the field: leaving the one before shows the project's values in every field.
        edit->setText(u"50000"_s);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(edit->text().toStdString(), c.expected.toStdString()) << "pasted \"" << c.pasted.toStdString() << '"';
    }
    // Text edits keep the blanks they allow.
    auto* utility = find<QLineEdit>("UtilityName");
    QApplication::clipboard()->setText(u" City Power "_s);
    QTest::mouseClick(utility, Qt::LeftButton);
    QTest::keyClick(utility, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(utility, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(utility->text(), u" City Power "_s);
}

// A number copied from step 5 or the report, with the thousands separators the program prints, pasted into a
// numeric edit is taken without them; separators where the program puts none refuse the paste, as before.
TEST_F(KeyboardPathTest, ANumberPastedAsTheProgramPrintsItIsTaken) {
    showEditor();
    const auto printed = [this](float value, int decimals) {
        return model::FloatToThousands(globals->Separators, decimals, value);
    };
    const QChar separator = globals->Separators.ThousandSep;
    struct Case {
        int step;
        const char* edit;
        QString pasted;
        QString left;
    };
    // clang-format off
    const std::vector<Case> cases{
        {1, "A101",   printed(31500, 0),             u"31500"_s},
        {1, "A102",   printed(13800, 0),             u"13800"_s},
        {4, "A116",   printed(1819, 0),              u"1819"_s},
        {1, "A105",   printed(1234.5f, 1),           u"1235"_s},
        {1, "A101",   printed(1234567, 0),           u"100000"_s},
        {1, "A101",   u"3%115"_s.arg(separator),     u"50000"_s},
        {1, "A101",   u"%1500"_s.arg(separator),     u"50000"_s},
        {1, "A101",   u"31%1500%1"_s.arg(separator), u"50000"_s},
        {0, "ZipFor", printed(31500, 0),             u""_s},
    };
    // clang-format on
    for (const Case& c : cases) {
        form->setCurrentStep(c.step);
        auto* edit = find<QLineEdit>(c.edit);
        edit->setText(c.step == 1 ? u"50000"_s : QString());
        QApplication::clipboard()->setText(c.pasted);
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(4, edit->height() / 2));
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Tab);
        EXPECT_EQ(edit->text().toStdString(), c.left.toStdString()) << c.edit << " pasted " << c.pasted.toStdString();
    }
}

// Alt with a letter is a mnemonic: where no button of the page carries that letter it types nothing into the
// edit that has the focus, as on the platform the program comes from.
TEST_F(KeyboardPathTest, AnAltLetterThatNoButtonCarriesTypesNothing) {
    showEditor();
    auto* project = find<QLineEdit>("ProjectName");
    QTest::mouseClick(project, Qt::LeftButton);
    QTest::keyClicks(project, u"Plant"_s);
    for (const Qt::Key key : {Qt::Key_S, Qt::Key_X, Qt::Key_P})
        QTest::keyClick(project, key, Qt::AltModifier);
    EXPECT_EQ(project->text(), u"Plant"_s);
    EXPECT_EQ(form->currentStep(), 0);
    QTest::keyClicks(project, u" 2"_s);
    EXPECT_EQ(project->text(), u"Plant 2"_s);
}

// Add System and Update System by their mnemonics take what the page shows once the edit being typed in is
// left, as a click does: the drive and efficiency of the motor power just typed, not those of the power before.
TEST_F(KeyboardPathTest, AddAndUpdateByMnemonicLookUpTheMotorPowerJustTyped) {
    showEditor();
    const auto typeMotorPower = [this](const QString& power) {
        auto* edit = find<QLineEdit>("A109");
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, power);
    };
    openAddPage("PULSE12");
    ASSERT_EQ(find<QLineEdit>("CatNumber")->text(), u"KV12-480-1000"_s);
    typeMotorPower(u"250"_s);
    pressAlt(Qt::Key_A);
    ASSERT_TRUE(QTest::qWaitFor([this] { return project().systemCount() == 1; }, 2000));
    EXPECT_EQ(results().system(1)->Record.CatalogNumber, u"KV12-480-2500"_s);
    EXPECT_FLOAT_EQ(storedSystem(1).PowerFactorOrEfficiency, 0.96f);

    openFirstSystemForEditing();
    typeMotorPower(u"50"_s);
    pressAlt(Qt::Key_U);
    ASSERT_TRUE(QTest::qWaitFor([this] { return project().system(1)->Record.PowerHP == 50; }, 2000));
    EXPECT_EQ(results().system(1)->Record.CatalogNumber, u"KV12-480-0500"_s);
    EXPECT_FLOAT_EQ(storedSystem(1).PowerFactorOrEfficiency, 0.94f);
}

// Continue and Go Back by their mnemonics put the focus on the new step's first control, from every step,
// also from step 4, which has none and keeps it itself: the focus never falls on the step tabs, where the
// arrows change the step.
TEST_F(KeyboardPathTest, ContinueAndGoBackPutTheFocusOnTheNewStepsFirstControl) {
    fillSystems(1, model::apptype::SixPulse);
    showEditor();
    find<QLineEdit>("ProjectName")->setFocus();
    const auto focusAfter = [this](Qt::Key key, int step) {
        pressAlt(key);
        EXPECT_TRUE(QTest::qWaitFor([this, step] { return form->currentStep() == step; }, 2000));
        QApplication::processEvents();
        return QApplication::focusWidget()->objectName().toStdString();
    };
    EXPECT_EQ(focusAfter(Qt::Key_C, 1), "UtilityName");
    EXPECT_EQ(focusAfter(Qt::Key_C, 2), "tvwSystems");
    EXPECT_EQ(focusAfter(Qt::Key_C, 3), "Step4");
    EXPECT_EQ(focusAfter(Qt::Key_C, 4), "A114");
    EXPECT_EQ(focusAfter(Qt::Key_G, 3), "Step4");
    EXPECT_EQ(focusAfter(Qt::Key_G, 2), "tvwSystems");
    EXPECT_EQ(focusAfter(Qt::Key_G, 1), "UtilityName");
}

// A step opened by Continue or Go Back, or the window opened again, puts the focus in a field: what the user
// types then replaces the field's text, as after Tab, instead of joining it ("0.0" and "1.5" read as 0.01).
TEST_F(KeyboardPathTest, TypingRightAfterAStepOrTheWindowOpensReplacesTheFieldsText) {
    fillSystems(1, model::apptype::SixPulse);
    showEditor();
    const auto typeAfter = [this](Qt::Key key, int step, const QString& typed) {
        pressAlt(key);
        EXPECT_TRUE(QTest::qWaitFor([this, step] { return form->currentStep() == step; }, 2000));
        QApplication::processEvents();
        QWidget* focused = QApplication::focusWidget();
        QTest::keyClicks(focused, typed);
        QTest::keyClick(focused, Qt::Key_Tab);
        return focused->objectName().toStdString();
    };
    find<QLineEdit>("UtilityName")->setText(u"North grid"_s);
    find<QLineEdit>("ProjectName")->setFocus();
    EXPECT_EQ(typeAfter(Qt::Key_C, 1, u"City Power"_s), "UtilityName");
    EXPECT_EQ(text("UtilityName"), u"City Power"_s);

    form->setCurrentStep(3);
    find<QWidget>("Step4")->setFocus();
    EXPECT_EQ(typeAfter(Qt::Key_C, 4, u"1.5"_s), "A114");
    EXPECT_EQ(text("A114"), u"1.5"_s);

    // The step opened again gives the focus back to the field that had it.
    auto* current = find<QLineEdit>("A115");
    QTest::mouseClick(current, Qt::LeftButton);
    QTest::keyClick(current, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(current, u"5"_s);
    pressAlt(Qt::Key_G);
    ASSERT_TRUE(QTest::qWaitFor([this] { return form->currentStep() == 3; }, 2000));
    EXPECT_EQ(text("A115"), u"5.0"_s);
    EXPECT_EQ(typeAfter(Qt::Key_C, 4, u"2"_s), "A115");
    EXPECT_EQ(text("A115"), u"2.0"_s);

    // The window opened again.
    form->setCurrentStep(0);
    find<QLineEdit>("ProjectName")->setText(u"Plant"_s);
    form->close();
    showEditor();
    ASSERT_EQ(QApplication::focusWidget(), find<QWidget>("ProjectName"));
    QTest::keyClicks(QApplication::focusWidget(), u"Mill"_s);
    EXPECT_EQ(text("ProjectName"), u"Mill"_s);
}

} // namespace drelm::test
