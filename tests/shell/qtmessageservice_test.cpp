#include "shell/qtmessageservice.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace drelm::shell {
namespace {

// A message of a few words still leaves room for the whole title: the window manager would cut a title
// wider than its box.
TEST(QtMessageServiceTest, AShortMessageLeavesRoomForTheWholeTitle) {
    const QString title = QStringLiteral("Tamarel Pelmox Quelvane");
    const QString before = QApplication::applicationDisplayName();
    QApplication::setApplicationDisplayName(title);
    int width = 0;
    QTimer::singleShot(0, [&width] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        width = box->width();
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
    QtMessageService messages;
    messages.show(model::MessageType::Warning, QStringLiteral("Gone"), model::MessageButtons::Ok);
    QApplication::setApplicationDisplayName(before);
    EXPECT_GT(width, QFontMetrics(QApplication::font()).horizontalAdvance(title) + 100);
}

} // namespace
} // namespace drelm::shell
