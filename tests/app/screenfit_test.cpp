#include "app/loading.h"
#include "editor/reportpage.h"
#include "editor/tfanform.h"
#include "reports/reportpreview.h"
#include "shell/qtmessageservice.h"
#include "shell/screenfit.h"
#include "shell/update/tupdateavailabledialog.h"
#include "shellfixture.h"

#include <QDir>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QScreen>
#include <QTimer>

// Every window and dialog of the program inside a 1024 x 768 screen, as the program keeps them.
namespace drelm::app::test {
namespace {

/// The frame of the desktop's window manager around a window (openbox's title bar and borders); the
/// offscreen platform draws a thinner one.
constexpr QMargins DesktopFrame{1, 20, 1, 5};

QRect availableArea() {
    return QGuiApplication::primaryScreen()->availableGeometry();
}

/// The window lies inside the screen's available area with the platform's frame, and there is room for the
/// desktop's frame around it.
::testing::AssertionResult fitsTheScreen(const QWidget& window) {
    const QRect area = availableArea();
    const QSize framed =
        window.windowType() == Qt::SplashScreen ? window.size() : window.size().grownBy(DesktopFrame);
    if (area.contains(window.frameGeometry()) && framed.boundedTo(area.size()) == framed)
        return ::testing::AssertionSuccess();
    const QRect outer = window.frameGeometry();
    return ::testing::AssertionFailure()
           << "at (" << outer.x() << ", " << outer.y() << ") " << outer.width() << " x " << outer.height()
           << ", " << framed.width() << " x " << framed.height()
           << " with the desktop's frame, on a screen of " << area.width() << " x " << area.height();
}

class ScreenFitTest : public ShellTest {
protected:
    ScreenFitTest() { shell::KeepWindowsOnScreen(*qApp); }

    /// Shows the window as the program does, keeps a picture of it and says whether it fitted.
    static ::testing::AssertionResult shownInside(QWidget& window, const QString& name) {
        window.show();
        QApplication::processEvents();
        ::testing::AssertionResult fits = fitsTheScreen(window) << " (" << name.toStdString() << ")";
        savePicture(window, name);
        window.hide();
        return fits;
    }

    static void savePicture(QWidget& window, const QString& name) {
        window.grab().save(
            QDir(PictureFolder()).filePath(QStringLiteral("screen-1024x768-%1.png").arg(name)));
    }

    editor::TFANFORM fanform{editorContext()};
};

TEST_F(ScreenFitTest, TheScreenHas1024x768LogicalPixels) {
    EXPECT_EQ(availableArea(), QRect(0, 0, 1024, 768));
}

TEST_F(ScreenFitTest, EveryWindowAndDialogFitsTheScreen) {
    reports::PreparedReport report;
    report.pages.emplace_back();
    reports::ReportPreview preview(report, nullptr, &fanform);
    const std::unique_ptr<update::TUpdateAvailableDialog> updateWizard =
        update::CreateUpdateWizard(messages, &form);
    TLOADING splash;
    QPrinter printer;
    QPrintDialog printDialog(&printer, &fanform);
    QFileDialog fileDialog(&form, QStringLiteral("Open"));
    QProgressDialog progress(QStringLiteral("Preparing the report: system 1 of 250"), QStringLiteral("Stop"),
                             0, 250, &fanform);

    form.show();
    fanform.show();
    const std::vector<std::pair<QWidget*, const char*>> windows{
        {&form, "main-window"},
        {&fanform, "editor"},
        {&setup, "program-setup"},
        {&about, "about"},
        {&logoWindow, "company-logo"},
        {&limits, "limits"},
        {&projectInfo, "project-info"},
        {updateWizard.get(), "update"},
        {&splash, "splash"},
        {&fanform.reportPage().EMAILREPORT(), "e-mail"},
        {&preview, "preview"},
        {&printDialog, "print"},
        {&fileDialog, "file"},
        {&progress, "progress"},
    };
    for (const auto& [window, name] : windows)
        EXPECT_TRUE(shownInside(*window, QString::fromLatin1(name)));

    // Message boxes are modal: looked at while they wait for an answer.
    ::testing::AssertionResult messageFits = ::testing::AssertionFailure() << "no message box shown";
    QTimer::singleShot(0, [&messageFits] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            messageFits = fitsTheScreen(*box);
            savePicture(*box, QStringLiteral("message"));
            box->close();
        }
    });
    shell::QtMessageService().error(QStringLiteral("The project could not be saved.\r").repeated(12));
    EXPECT_TRUE(messageFits);
}

// A window larger than the screen: one that may be resized is made smaller, one that may not keeps its title
// bar and its top left corner on the screen.
TEST_F(ScreenFitTest, AWindowLargerThanTheScreenShrinksOrShowsItsTopLeft) {
    QWidget resizable;
    resizable.resize(1400, 1000);
    resizable.show();
    EXPECT_TRUE(fitsTheScreen(resizable));

    QWidget fixed;
    fixed.setFixedSize(1200, 900);
    fixed.move(300, 200);
    fixed.show();
    EXPECT_EQ(fixed.size(), QSize(1200, 900));
    EXPECT_EQ(fixed.frameGeometry().topLeft(), availableArea().topLeft());
}

} // namespace
} // namespace drelm::app::test
