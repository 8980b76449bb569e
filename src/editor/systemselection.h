#pragma once

#include "model/projectglobals.h"
#include "zeltreeview.h"

#include <optional>

namespace drelm::editor {

/// The system that Edit, Remove, the system page, step 5 and the engine work on. It is the system of the
/// systems tree's highlighted node: whatever moves the highlight (either mouse button, the keys, type-ahead,
/// a removal, an added system) ends in followTree(), so the highlight and the current system never part.
/// The value lives in the project's globals, where the engine and the project file read it.
class SystemSelection {
public:
    explicit SystemSelection(model::ProjectGlobals& globals) : globals_(globals) {}

    /// The current system's number; below 1 when there is none.
    int current() const noexcept { return globals_.CurrentSystem; }
    bool any() const noexcept { return current() >= 1; }

    /// The system the tree is about to highlight (a system added or the last one of a tree being built), or
    /// -1 for none (the add page works on no existing system).
    void set(int n) noexcept { globals_.CurrentSystem = n; }

    /// Makes the system of the highlighted node current, none when a root or category node is highlighted,
    /// and returns that node.
    std::optional<TZelTreeNode> followTree(const TZelTreeView* tree);

    /// Back from a page that forgot the current system: the system the tree still highlights is current again.
    void reselectHighlighted(const TZelTreeView* tree);

    /// The system number a tree node's reference names, -1 when it names none.
    int systemOfNode(quintptr data) const;

private:
    model::ProjectGlobals& globals_;
};

} // namespace drelm::editor
