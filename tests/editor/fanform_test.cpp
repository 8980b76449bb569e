/*
 * Checks the editor window's outer shape on the shared editor fixture: its title, its fixed
 * 1002×702 size, Liberation Sans as the font actually resolved, and the six wizard tabs with their
 * captions and page names Step1 to Step6. It also checks that named controls from across the pages
 * can be found.
 */
#include "editorfixture.h"

#include <QFontInfo>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace drelm::test {
namespace {

using FanFormTest = EditorTest;

TEST_F(FanFormTest, WindowHasTheSixStepsAtItsFixedSizeInLiberationSans) {
    showEditor();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Tamarel Quelvane"));
    EXPECT_EQ(form->size(), QSize(1002, 702));
    EXPECT_EQ(QFontInfo(form->font()).family(), QStringLiteral("Liberation Sans"));
    auto* pages = find<QTabWidget>("PageControl1");
    const QStringList captions{"Step 1. Project and Customer Information", "Step 2. Utility Information",
                               "Step 3. Define System(s)", "Step 4. System Overview",
                               "Step 5. Harmonics Estimation", "Step 6. Final Report"};
    ASSERT_EQ(pages->count(), captions.size());
    for (int i = 0; i < pages->count(); ++i) {
        EXPECT_EQ(pages->tabText(i), captions[i]);
        EXPECT_EQ(pages->widget(i)->objectName(), QStringLiteral("Step%1").arg(i + 1));
    }
}

TEST_F(FanFormTest, TheControlsOfEveryPageCarryTheirNames) {
    // The names come from every step, the system page, the graph panel and the timer, so a control
    // missing from any page's layout fails here by its name.
    for (const char* name : {"ProjectName", "A101", "A106D", "ProjectOverview", "SystemAddPage", "GraphPanel2",
                             "HP_SYSTEM11", "lblStep5ITddPcc1Value", "G1", "ErrorMessage", "Timer1"})
        EXPECT_NE(find<QObject>(name), nullptr) << name;
}

} // namespace
} // namespace drelm::test
