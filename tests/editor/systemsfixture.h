#pragma once

#include "editorfixture.h"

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
    void clickItem(QTreeWidgetItem* item);
    /// Drags an item onto the upper or lower half of another, as the mouse does.
    void dragItem(QTreeWidgetItem* dragged, QTreeWidgetItem* target, bool lowerHalf);
    /// The system numbers of ReportSystemList up to its first 0.
    std::vector<int> reportOrder() const;
    QString currentSystemsTab() const;
    QStringList visibleSystemsTabs() const;

    /// Records 1..count of the given type, "System n" of 100 HP each; the editor shows them when shown.
    void fillSystems(int count, std::int32_t type);
    /// Opens the system page from the overview's Add button and checks a kind.
    void openAddPage(const char* kind);
    /// Types into an edit and leaves it, so that its exit handler runs.
    void typeInto(const char* edit, const QString& text);
    /// Adds a system through the system page.
    void addSystem(const QString& identification, const char* kind, const QString& motorPower);
};

} // namespace drelm::test
