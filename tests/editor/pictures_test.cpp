#include "editorfixture.h"

#include <QDir>
#include <QTabWidget>

namespace drelm::test {
namespace {

using PicturesTest = EditorTest;

// Writes a picture of the introduction and of every wizard page into the build folder, for a look at the
// layout at the window's fixed size.
TEST_F(PicturesTest, WritesAPictureOfEveryPage) {
    globals->Options.ShowIntroScreen = true;
    showEditor();
    const QString folder = QDir::current().absoluteFilePath(QStringLiteral("editor-pictures"));
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(form->grab().save(folder + QStringLiteral("/intro.png")));
    form->findChild<QWidget*>(QStringLiteral("PROJECTPANEL"))->hide();
    form->findChild<QWidget*>(QStringLiteral("MainPage"))->show();
    auto* pages = find<QTabWidget>("PageControl1");
    for (int i = 0; i < pages->count(); ++i) {
        pages->setCurrentIndex(i);
        const QString file = folder + QStringLiteral("/step%1.png").arg(i + 1);
        EXPECT_TRUE(form->grab().save(file)) << file.toStdString();
    }
}

} // namespace
} // namespace drelm::test
