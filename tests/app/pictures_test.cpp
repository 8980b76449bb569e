#include "shellfixture.h"

#include <QImage>
#include <QTabWidget>
#include <QTest>

// Pictures of the shell's windows in the build folder, for a look at their layout.
namespace drelm::app::test {
namespace {

using PicturesToLookAt = ShellTest;

void savePicture(QWidget& window, const QString& name) {
    window.show();
    QApplication::processEvents();
    const QImage picture = window.grab().toImage();
    EXPECT_FALSE(picture.isNull());
    EXPECT_TRUE(picture.save(QDir(PictureFolder()).filePath(name + QStringLiteral(".png")))) << name.toStdString();
    window.hide();
}

TEST_F(PicturesToLookAt, OfEveryShellWindow) {
    form.resize(1000, 700);
    editor.controlsFake[QStringLiteral("ProjectName")].text = QStringLiteral("Water treatment plant");
    globals->ProjectActive = true;
    savePicture(form, QStringLiteral("main-window"));

    setup.Load_OPT();
    auto* pages = setup.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    for (int page = 0; page < pages->count(); ++page) {
        pages->setCurrentIndex(page);
        savePicture(setup, QStringLiteral("program-setup-%1").arg(page + 1));
    }
    savePicture(about, QStringLiteral("about"));

    auto& controls = editor.controlsFake;
    controls[QStringLiteral("ContactFor")].text = QStringLiteral("A. Miller");
    for (const char* pcc : {"1", "2"}) {
        const QString n = QLatin1String(pcc);
        controls[QStringLiteral("lblStep5VThdPcc") + n + QStringLiteral("Value")].text = QStringLiteral("3.41");
        controls[QStringLiteral("lblStep5VThdPcc") + n + QStringLiteral("Units")].text = QStringLiteral("%");
        controls[QStringLiteral("lblStep5ITddPcc") + n + QStringLiteral("Value")].text = QStringLiteral("7.92");
        controls[QStringLiteral("lblStep5ITddPcc") + n + QStringLiteral("Units")].text = QStringLiteral("%");
        for (const char* verdict : {"Special", "General", "Dedicated", "Iec"})
            controls[QStringLiteral("lblStep5%1Pcc%2Value").arg(QLatin1String(verdict), n)].text = QStringLiteral("Yes");
    }
    globals->SystemCount = 3;
    savePicture(projectInfo, QStringLiteral("project-information"));
    savePicture(limits, QStringLiteral("limits"));

    QImage logoPicture(250, 100, QImage::Format_RGB32);
    logoPicture.fill(QColor(0x2f, 0x6f, 0xb3));
    logo.LogoFileName = QDir(folder.path()).filePath(QStringLiteral("logo.png"));
    ASSERT_TRUE(logoPicture.save(logo.LogoFileName));
    savePicture(logoWindow, QStringLiteral("company-logo"));
    EXPECT_TRUE(messages.messages().empty());
}

} // namespace
} // namespace drelm::app::test
