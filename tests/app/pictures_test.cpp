/*
 * Shows each shell window with sample content, grabs it into a PNG named after the window in
 * PictureFolder(), and hides it again, for a look at the layout. The test checks only that each
 * grab and each save succeed, and that loading the logo raised no message.
 */
#include "shellfixture.h"
#include "support/controlnames.h"

#include <QImage>
#include <QTabWidget>
#include <QTest>

using drelm::test::Control;

// Pictures of the shell's windows in the build folder, for a look at their layout.
namespace drelm::app::test {
namespace {

using PicturesToLookAt = ShellTest;

void savePicture(QWidget& window, const QString& name) {
    window.show();
    // Processing events before the grab lets the window lay out and paint.
    QApplication::processEvents();
    const QImage picture = window.grab().toImage();
    EXPECT_FALSE(picture.isNull());
    EXPECT_TRUE(picture.save(QDir(PictureFolder()).filePath(name + QStringLiteral(".png")))) << name.toStdString();
    window.hide();
}

TEST_F(PicturesToLookAt, OfEveryShellWindow) {
    model::ProjectData plant = pumps(3, QStringLiteral("Water treatment plant"));
    plant.Record.Contact = QStringLiteral("A. Miller");
    project().open(plant, QString());
    form.resize(1000, 700);
    savePicture(form, QStringLiteral("main-window"));

    setup.Load_OPT();
    auto* pages = Control<QTabWidget>(setup, "PageControl1");
    // One picture per Program Setup page, numbered from 1.
    for (int page = 0; page < pages->count(); ++page) {
        pages->setCurrentIndex(page);
        savePicture(setup, QStringLiteral("program-setup-%1").arg(page + 1));
    }
    savePicture(about, QStringLiteral("about"));
    savePicture(projectInfo, QStringLiteral("project-information"));
    savePicture(limits, QStringLiteral("limits"));

    QImage logoPicture(250, 100, QImage::Format_RGB32);
    logoPicture.fill(QColor(0x2f, 0x6f, 0xb3));
    // The logo file is written before its window is shown, so that the window has a picture to
    // display.
    logo.LogoFileName = QDir(folder.path()).filePath(QStringLiteral("logo.png"));
    ASSERT_TRUE(logoPicture.save(logo.LogoFileName));
    savePicture(logoWindow, QStringLiteral("company-logo"));
    EXPECT_TRUE(messages.messages().empty());
}

} // namespace
} // namespace drelm::app::test
