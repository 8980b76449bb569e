#pragma once

#include "findcontrol.h"
#include "zeltreeview.h"

#include <cstdint>
#include <memory>
#include <QObject>
#include <QString>

class QTreeWidget;

namespace drelm::editor {

class SystemSelection;
class TFANFORM;

/// The project's systems and the tree that shows them on step 3: adding, updating, removing and reordering
/// systems keeps the records, the tree's nodes, the report order and the counter in step.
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
    void RebuildSystemTree();
    /// The tree of the project's records, the last system highlighted, without showing any of them: a
    /// project just opened saves in its own order.
    bool RebuildSystemNodes();
    bool AddSystemNode(int n);
    void AddSystem();
    void UpdateSystem(int n);
    void UpdateSystemNode(int n);
    void RemoveSystem();
    /// Remove, then the project brought up to date.
    void RemoveButtonClick();
    bool RemoveSystemNode(int n);
    void SelectSystemNode(int n);
    void UpdateProjectNode();
    /// The systems in tree order into ReportSystemList, 0 after the last.
    void BuildSystemOrder();
    /// Numbers the records in the tree's order, so that the tree built again from them (the editor shown
    /// again) keeps the order the user gave it, and the project is calculated in the order it is saved in:
    /// the sums of its systems, held to single precision, read back as they were shown.
    void NumberRecordsInTreeOrder();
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
    /// The tree's highlight or the records under it changed: what the overview shows must follow.
    void highlightChanged();

private:
    /// A system dragged to another place in the tree: the project takes the tree's new order.
    void systemMoved();

    TFANFORM& form_;
    SystemSelection& selection_;
    ControlCache controls_;
    QTreeWidget* tvwSystems_ = nullptr;
    std::unique_ptr<TZelTreeView> SystemsTree_;
    TZelImageList ImageProjectTree_;
};

/// The tree category of an application type: 0 linear load, 1 six-pulse, 2 twelve-pulse, 3 eighteen-pulse,
/// -1 for an unknown type.
int GetSystemCategory(std::int32_t ApplicationType);

} // namespace drelm::editor
