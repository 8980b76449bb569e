/*
 * Exercises TZelTreeView, which fills a QTreeWidget with a root row captioned from its settings,
 * one row per category under it, and the added items under their categories. Each test builds a
 * view on the fixture's shown widget from settings(), adds nodes made by item(), and checks the
 * result both in the widget and through the view's cursor: GetFirstItem/GetNextItem walk the
 * items, FindByData moves the cursor to one, and UpdateCurrent and DeleteCurrent act on wherever
 * it stands. Drag tests first call BeginItemDrag, then AcceptItemDrop or MoveDraggedItem at points
 * taken from the rows of the expanded tree.
 */
#include "editor/zeltreeview.h"

#include <gtest/gtest.h>
#include <QTreeWidget>

namespace drelm::editor {
namespace {

class ZelTreeViewTest : public ::testing::Test {
protected:
    // The widget is sized and shown so that its rows are laid out and visualItemRect has positions
    // to give to the drag tests.
    void SetUp() override {
        tree.resize(300, 500);
        tree.show();
    }

    // Category i gets i in both of its numeric fields and the caption "Category i", so categories
    // are numbered 0 to categories - 1; "Project" is the root text that the root-selection test
    // reads back.
    static TZelTreeViewSettings settings(int categories) {
        TZelTreeViewSettings result;
        result.RootCaption = QStringLiteral("Project");
        for (int i = 0; i < categories; ++i)
            result.Categories.push_back({i, i, QStringLiteral("Category %1").arg(i)});
        return result;
    }

    // The text carries the data, so a node is never empty-texted unless a test clears it, and
    // AddItem refuses empty texts.
    static TZelTreeNode item(int category, quintptr data) {
        TZelTreeNode node;
        node.Category = category;
        node.Data = data;
        node.Text = QStringLiteral("Item %1").arg(data);
        return node;
    }

    // The data of every item in tree order, as the walk gives it.
    static std::vector<quintptr> walk(TZelTreeView& view) {
        std::vector<quintptr> order;
        // The loop ends when GetNextItem returns nothing. Items come out category by category in
        // category order and in adding order within a category.
        for (auto node = view.GetFirstItem(); node; node = view.GetNextItem())
            order.push_back(node->Data);
        return order;
    }

    QPoint upperHalf(QTreeWidgetItem* item) {
        // Items under collapsed categories have no visible row, so every point is taken after
        // expanding. The point is one pixel inside the row's top edge; lowerHalf takes it one
        // pixel inside the bottom edge.
        tree.expandAll();
        const QRect rect = tree.visualItemRect(item);
        return QPoint(rect.center().x(), rect.top() + 1);
    }
    QPoint lowerHalf(QTreeWidgetItem* item) {
        tree.expandAll();
        const QRect rect = tree.visualItemRect(item);
        return QPoint(rect.center().x(), rect.bottom() - 1);
    }

    QTreeWidget tree;
};

// The item added before any view shows that a view which cannot be used leaves existing rows
// alone.
TEST_F(ZelTreeViewTest, WithoutTreeOrRootCaptionTheComponentIsUnusableAndTheTreeUntouched) {
    new QTreeWidgetItem(&tree, QStringList{QStringLiteral("kept")});
    TZelTreeViewSettings noCaption = settings(2);
    noCaption.RootCaption.clear();
    // One view lacks a root caption and the other lacks a tree. Both are heap-allocated and
    // deleted inside the loop.
    for (TZelTreeView* view : {new TZelTreeView(&tree, noCaption), new TZelTreeView(nullptr, settings(2))}) {
        EXPECT_FALSE(view->Ready());
        EXPECT_EQ(view->AddItem(item(0, 1)), nullptr);
        EXPECT_FALSE(view->GetFirstItem());
        delete view;
    }
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    EXPECT_EQ(tree.topLevelItem(0)->text(0), QStringLiteral("kept"));
}

TEST_F(ZelTreeViewTest, BuildsRootAndCategoriesWithTheRootSelected) {
    TZelTreeView view(&tree, settings(3), ProjectTreeImages());
    ASSERT_TRUE(view.Ready());
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    QTreeWidgetItem* root = tree.topLevelItem(0);
    EXPECT_EQ(root->childCount(), 3);
    EXPECT_EQ(root->child(2)->text(0), QStringLiteral("Category 2"));
    EXPECT_FALSE(root->child(1)->icon(0).isNull());
    const auto selected = view.GetSelectedItem();
    ASSERT_TRUE(selected);
    // The root reports category -1, which is outside the range that AddItem accepts.
    EXPECT_EQ(selected->Category, -1);
    EXPECT_EQ(selected->Text, QStringLiteral("Project"));

    // A second view on the same widget leaves its first top-level row without categories. With
    // zero categories, AddItem has nowhere to put an item.
    TZelTreeView bare(&tree, settings(0));
    EXPECT_TRUE(bare.Ready());
    EXPECT_EQ(tree.topLevelItem(0)->childCount(), 0);
    EXPECT_EQ(bare.AddItem(item(0, 1)), nullptr);
}

TEST_F(ZelTreeViewTest, AddItemRefusesUnknownCategoriesAndEmptyTexts) {
    TZelTreeView view(&tree, settings(2));
    // -1 is the root's category and 2 is one past the last of two categories; both are refused,
    // like the empty text below.
    EXPECT_EQ(view.AddItem(item(-1, 1)), nullptr);
    EXPECT_EQ(view.AddItem(item(2, 1)), nullptr);
    TZelTreeNode blank = item(0, 1);
    blank.Text.clear();
    EXPECT_EQ(view.AddItem(blank), nullptr);
    EXPECT_NE(view.AddItem(item(1, 1)), nullptr);
}

TEST_F(ZelTreeViewTest, TheWalkSkipsEmptyCategoriesAndEndsWithoutACursor) {
    TZelTreeView view(&tree, settings(3));
    // Categories alone are not items, so the walk is empty until something is added.
    EXPECT_FALSE(view.GetFirstItem());
    view.AddItem(item(2, 7));
    view.AddItem(item(0, 5));
    view.AddItem(item(2, 8));
    view.AddItem(item(0, 6));
    // Items 7, 5, 8 and 6 go to categories 2, 0, 2 and 0. They walk as 5, 6, 7, 8, and empty
    // category 1 is skipped.
    EXPECT_EQ(walk(view), (std::vector<quintptr>{5, 6, 7, 8}));
    const auto first = view.GetFirstItem();
    EXPECT_EQ(first->Category, 0);
    EXPECT_EQ(view.GetNextItem()->Data, 6u);
    EXPECT_EQ(view.GetNextItem()->Category, 2);

    // After the last item there is no cursor to update or delete.
    while (view.GetNextItem()) {
    }
    EXPECT_FALSE(view.GetNextItem());
    // Once the walk has run past the end there is no current item, so both calls report false.
    EXPECT_FALSE(view.UpdateCurrent(item(0, 9)));
    EXPECT_FALSE(view.DeleteCurrent());
}

TEST_F(ZelTreeViewTest, UpdateCurrentKeepsThePlaceInItsCategoryOrMovesToTheEndOfANewOne) {
    TZelTreeView view(&tree, settings(2));
    for (quintptr data : {1, 2, 3})
        view.AddItem(item(0, data));
    view.AddItem(item(1, 4));

    // FindByData also places the cursor that UpdateCurrent acts on.
    auto found = view.FindByData(2);
    ASSERT_TRUE(found);
    found->Text = QStringLiteral("Renamed");
    ASSERT_TRUE(view.UpdateCurrent(*found));
    EXPECT_EQ(walk(view), (std::vector<quintptr>{1, 2, 3, 4}));
    // Root, then category 0, then its second child: the renamed item stays at index 1.
    EXPECT_EQ(tree.topLevelItem(0)->child(0)->child(1)->text(0), QStringLiteral("Renamed"));

    found = view.FindByData(1);
    // Moving item 1 to category 1 puts it after item 4, which is already there, so the walk
    // becomes 2, 3, 4, 1.
    found->Category = 1;
    ASSERT_TRUE(view.UpdateCurrent(*found));
    EXPECT_EQ(walk(view), (std::vector<quintptr>{2, 3, 4, 1}));
    EXPECT_EQ(view.FindByData(1)->Category, 1);
    EXPECT_FALSE(view.FindByData(99));
}

TEST_F(ZelTreeViewTest, DeletingTheSelectedItemSelectsANeighbour) {
    TZelTreeView view(&tree, settings(1));
    for (quintptr data : {1, 2, 3}) {
        TZelTreeNode node = item(0, data);
        node.Selected = data == 3;
        view.AddItem(node);
    }
    EXPECT_EQ(view.GetSelectedItem()->Data, 3u);
    // The return is ignored; the call only moves the cursor onto item 3 so that DeleteCurrent
    // removes it.
    view.FindByData(3);
    ASSERT_TRUE(view.DeleteCurrent());
    EXPECT_EQ(view.GetSelectedItem()->Data, 2u);
    EXPECT_EQ(walk(view), (std::vector<quintptr>{1, 2}));
}

TEST_F(ZelTreeViewTest, OnlyTheLeftButtonOnAnItemStartsADrag) {
    TZelTreeView view(&tree, settings(2));
    QTreeWidgetItem* first = view.AddItem(item(0, 1));
    tree.expandAll();
    QTreeWidgetItem* root = tree.topLevelItem(0);
    // Refused: the root row, a category row, the right button, and a widget other than the view's
    // own. Only the last call is a left press on an item row.
    EXPECT_FALSE(view.BeginItemDrag(&tree, Qt::LeftButton, upperHalf(root)));
    EXPECT_FALSE(view.BeginItemDrag(&tree, Qt::LeftButton, upperHalf(root->child(0))));
    EXPECT_FALSE(view.BeginItemDrag(&tree, Qt::RightButton, upperHalf(first)));
    QTreeWidget other;
    EXPECT_FALSE(view.BeginItemDrag(&other, Qt::LeftButton, upperHalf(first)));
    EXPECT_TRUE(view.BeginItemDrag(&tree, Qt::LeftButton, upperHalf(first)));
}

TEST_F(ZelTreeViewTest, ADropIsAcceptedOnlyAmongTheItemsOfTheSameCategory) {
    TZelTreeView view(&tree, settings(2));
    QTreeWidgetItem* first = view.AddItem(item(0, 1));
    QTreeWidgetItem* second = view.AddItem(item(0, 2));
    QTreeWidgetItem* foreign = view.AddItem(item(1, 3));
    QTreeWidgetItem* root = tree.topLevelItem(0);
    // Without a BeginItemDrag, no drop is accepted.
    EXPECT_FALSE(view.AcceptItemDrop(&tree, &tree, upperHalf(second))) << "no drag started";
    ASSERT_TRUE(view.BeginItemDrag(&tree, Qt::LeftButton, upperHalf(first)));
    EXPECT_TRUE(view.AcceptItemDrop(&tree, &tree, upperHalf(second)));
    EXPECT_FALSE(view.AcceptItemDrop(&tree, nullptr, upperHalf(second)));
    EXPECT_FALSE(view.AcceptItemDrop(&tree, &tree, upperHalf(foreign)));
    EXPECT_FALSE(view.AcceptItemDrop(&tree, &tree, upperHalf(root->child(0))));
    EXPECT_FALSE(view.AcceptItemDrop(&tree, &tree, upperHalf(root)));
    // A refused target moves nothing; the order below is still the adding order.
    EXPECT_FALSE(view.MoveDraggedItem(&tree, upperHalf(foreign)));
    EXPECT_EQ(walk(view), (std::vector<quintptr>{1, 2, 3}));
}

// The half of the row the pointer is in does not matter.
TEST_F(ZelTreeViewTest, ADropLandsRightAfterALowerItemAndRightBeforeAHigherOne) {
    // dragged and target are indices into the items, whose data is index + 1. lower picks the
    // lower half of the target's row, not an item lower in the list.
    struct Case {
        int dragged;
        int target;
        bool lower;
        std::vector<quintptr> order;
    };
    // Item 1 dropped on item 3 lands after it (2, 3, 1) whichever half is hit; item 3 dropped on
    // item 1 lands before it (3, 1, 2). Dropping item 2 on itself moves nothing, and
    // MoveDraggedItem returns false.
    const Case cases[] = {
        {0, 2, true, {2, 3, 1}},  {2, 0, false, {3, 1, 2}}, {0, 1, true, {2, 1, 3}},
        {0, 2, false, {2, 3, 1}}, {2, 0, true, {3, 1, 2}},  {1, 1, true, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        TZelTreeView view(&tree, settings(1));
        std::vector<QTreeWidgetItem*> items;
        for (quintptr data : {1, 2, 3})
            items.push_back(view.AddItem(item(0, data)));
        QTreeWidgetItem* target = items[static_cast<std::size_t>(c.target)];
        ASSERT_TRUE(view.BeginItemDrag(&tree, Qt::LeftButton, upperHalf(items[static_cast<std::size_t>(c.dragged)])));
        const bool moved = view.MoveDraggedItem(&tree, c.lower ? lowerHalf(target) : upperHalf(target));
        EXPECT_EQ(moved, c.dragged != c.target);
        EXPECT_EQ(walk(view), c.order) << c.dragged << " on " << c.target << (c.lower ? " lower" : " upper");
        // The drag ends whether or not anything moved.
        EXPECT_FALSE(view.Dragging());
        if (moved) {
            // The moved item becomes the selection, so its data is the dragged index + 1.
            EXPECT_EQ(view.GetSelectedItem()->Data, static_cast<quintptr>(c.dragged + 1));
        }
    }
}

TEST_F(ZelTreeViewTest, TheRootNeverCollapsesWhileCategoriesDo) {
    TZelTreeView view(&tree, settings(1));
    QTreeWidgetItem* root = tree.topLevelItem(0);
    // The root refuses to collapse and a category may. For another widget the view does not
    // object.
    EXPECT_FALSE(view.AllowCollapse(&tree, root, true));
    EXPECT_TRUE(view.AllowCollapse(&tree, root->child(0), false));
    QTreeWidget other;
    EXPECT_TRUE(view.AllowCollapse(&other, root, true));
}

} // namespace
} // namespace drelm::editor
