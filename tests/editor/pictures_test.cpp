#include "../engine/enginefixture.h"
#include "editorfixture.h"
#include "support/projectbuilder.h"
#include "support/controlnames.h"

#include <QAbstractButton>
#include <QDir>
#include <QTabWidget>

namespace drelm::test {
namespace {

using PicturesToLookAt = EditorTest;

// Writes a picture of the introduction and of every wizard page into the build folder, for a look at the
// layout at the window's fixed size.
TEST_F(PicturesToLookAt, WritesAPictureOfEveryPage) {
    setOptions([](model::TProgramOptions& options) { options.ShowIntroScreen = true; });
    showEditor();
    const QString folder = QStringLiteral(DRELM_PICTURES_DIR);
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(form->grab().save(folder + QStringLiteral("/intro.png")));
    Control<QWidget>(*form, "PROJECTPANEL")->hide();
    Control<QWidget>(*form, "MainPage")->show();
    auto* pages = find<QTabWidget>("PageControl1");
    for (int i = 0; i < pages->count(); ++i) {
        pages->setCurrentIndex(i);
        const QString file = folder + QStringLiteral("/step%1.png").arg(i + 1);
        EXPECT_TRUE(form->grab().save(file)) << file.toStdString();
    }
}

// The same pages with results: an overloaded customer transformer on step 2, and step 5 with the PCC1
// columns covered when PCC1 is not specified.
TEST_F(PicturesToLookAt, WritesPicturesOfResults) {
    openProject(ProjectOf({SystemOf(model::apptype::Linear, 2000, 0.9f, 2)}));
    showEditor();
    const QString folder = QStringLiteral(DRELM_PICTURES_DIR);
    ASSERT_TRUE(QDir().mkpath(folder));
    auto* pages = find<QTabWidget>("PageControl1");
    pages->setCurrentIndex(1);
    EXPECT_TRUE(form->grab().save(folder + QStringLiteral("/step2-overloaded.png")));
    find<QAbstractButton>("PCC1_ENABLE")->click();
    pages->setCurrentIndex(4);
    EXPECT_TRUE(form->grab().save(folder + QStringLiteral("/step5-pcc1-off.png")));
}

} // namespace
} // namespace drelm::test
