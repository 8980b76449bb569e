#pragma once

#include "zeltreeview.h"

#include <memory>
#include <QObject>
#include <QString>

class QTreeWidget;

namespace drelm::model {
struct TSystemRecord;
}

namespace drelm::editor {

class SystemSelection;
class TFANFORM;

/// The tree that shows the project's systems on step 3, in the project's order: adding, updating, removing
/// and reordering systems changes the project and the tree's nodes together. Each item refers to its system
/// by the system's number.
class SystemList : public QObject {
    Q_OBJECT

public:
    /// How a check for systems or for a selected system reports a failure.
    enum class RequireMode { Silent, Message, Asking };

    SystemList(TFANFORM& form, SystemSelection& selection);
    ~SystemList() override;
    SystemList(const SystemList&) = delete;
    SystemList& operator=(const SystemList&) = delete;

    bool RebuildProjectTree();
    /// The tree of the project's systems, the last one added (or read) highlighted.
    void RebuildSystemTree();
    bool AddSystemNode(int n);
    /// Adds a system to the project and its node to the tree, highlighted.
    void AddSystem(const model::TSystemRecord& record);
    /// Replaces system n in the project and refreshes its node.
    void UpdateSystem(int n, const model::TSystemRecord& record);
    void UpdateSystemNode(int n);
    /// Asks, then removes the current system from the project and the tree.
    void RemoveSystem();
    bool RemoveSystemNode(int n);
    void SelectSystemNode(int n);
    void UpdateProjectNode();
    /// A project started or opened: its tree.
    void followProject();
    void Update_System_Counter();
    /// Expands every node of the systems tree.
    void ExpandSystemTree();
    bool RequireSystems(RequireMode mode);
    /// Whether the project can take another system; when it holds the most, says so.
    bool RequireRoomForSystem();
    bool RequireSelectedSystem(RequireMode mode);
    QString GetProjectCaption() const;

    TZelTreeView* SystemsTree() const noexcept { return SystemsTree_.get(); }

signals:
    /// The tree's highlight or the systems under it changed: what the overview shows must follow.
    void highlightChanged();

private:
    /// A system dragged to another place in the tree: the project takes the tree's new order.
    void systemMoved();

    TFANFORM& form_;
    SystemSelection& selection_;
    QTreeWidget* tvwSystems_ = nullptr;
    std::unique_ptr<TZelTreeView> SystemsTree_;
    TZelImageList ImageProjectTree_;
};

} // namespace drelm::editor
