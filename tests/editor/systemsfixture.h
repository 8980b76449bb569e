#pragma once

#include "editorfixture.h"

#include <optional>
#include <QPoint>
#include <QStringList>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

namespace drelm::test {

using namespace Qt::Literals::StringLiterals;

/// An editor over the shipped drive database, with helpers that drive step 3 as a user does.
class SystemsTest : public EditorTest {
protected:
    SystemsTest();

    QTreeWidget* tree() const;
    QStringList categoryCaptions() const;
    /// The system items in tree order.
    std::vector<QTreeWidgetItem*> systemItems() const;
    QStringList systemCaptions() const;
    /// The system item with the caption.
    QTreeWidgetItem* item(const QString& caption) const;
    QPoint centre(QTreeWidgetItem* node) const;
    void clickItem(QTreeWidgetItem* item);
    /// Drags an item onto the upper or lower half of another, as the mouse does.
    void dragItem(QTreeWidgetItem* dragged, QTreeWidgetItem* target, bool lowerHalf);
    /// Presses the left button on an item and moves the pointer along its row past the drag distance; the
    /// button stays down.
    void pickUp(QTreeWidgetItem* item);
    /// Moves the pointer, in the tree's viewport, with the left button down.
    void pointAt(QPoint point);
    /// One turn of the wheel per notch, up for a positive count, with the left button down.
    void turnWheel(QPoint point, int notches);
    /// The line that shows where a dragged item lands: the gap between two rows it marks, in the viewport's
    /// coordinates; nothing while it is not shown.
    std::optional<int> dropLine() const;
    /// The pointer's shape the program set over all its windows; nothing when it set none.
    static std::optional<Qt::CursorShape> dragPointer();
    /// The project's system numbers in its order, the order of saving and printing.
    std::vector<int> projectOrder() const;
    QString currentSystemsTab() const;
    QStringList visibleSystemsTabs() const;

    /// A project of `count` systems of the given type, "System n" of 100 HP each, numbered 1 to `count`.
    static model::ProjectData systemsProject(int count, std::int32_t type);
    /// Opens a project of `count` systems of the given type, "System n" of 100 HP each.
    void fillSystems(int count, std::int32_t type);
    /// The record the project holds for system n.
    const model::TSystemRecord& storedSystem(int n) const;
    /// Opens the system page from the overview's Add button and checks a kind.
    void openAddPage(const char* kind);
    /// Types into an edit and leaves it, so that its exit handler runs.
    void typeInto(const char* edit, const QString& text);
    /// Adds a system through the system page.
    void addSystem(const QString& identification, const char* kind, const QString& motorPower);
};

} // namespace drelm::test
