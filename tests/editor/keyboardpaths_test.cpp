// The editor as a user drives it from the keyboard: mnemonics and keys reach what their captions promise.

#include "systemsfixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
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
    EXPECT_TRUE(QTest::qWaitFor([this] { return globals->SystemRecords[1].SystemIdentification == u"Renamed"_s; },
                                2000))
        << "Alt+U went to " << QApplication::focusWidget()->objectName().toStdString();
    EXPECT_FALSE(find<QWidget>("UpdateSystemPanel")->isVisible());
    EXPECT_TRUE(host.calls.empty()) << host.calls.front().toStdString();
}

} // namespace drelm::test
