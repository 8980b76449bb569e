#pragma once

#include "zeltreeview.h"

#include <optional>

namespace drelm::model {
class Project;
}

namespace drelm::editor {

/// The system that Edit, Remove, the system page and step 5 work on, by its number. It is the system of the
/// systems tree's highlighted node: whatever moves the highlight (either mouse button, the keys, type-ahead,
/// a removal, an added system) ends in followTree(), so the highlight and the current system never part.
class SystemSelection {
public:
    explicit SystemSelection(const model::Project& project) : project_(project) {}

    /// The current system's number; below 1 when there is none.
    int current() const noexcept { return current_; }
    /// Whether a system of the project is current.
    bool any() const noexcept;

    /// The system the tree is about to highlight (a system added or the last one of a tree being built), or
    /// -1 for none (the add page works on no existing system).
    void set(int n) noexcept { current_ = n; }

    /// Makes the system of the highlighted node current, none when a root or category node is highlighted,
    /// and returns that node.
    std::optional<TZelTreeNode> followTree(const TZelTreeView* tree);

    /// Back from a page that forgot the current system: the system the tree still highlights is current again.
    void reselectHighlighted(const TZelTreeView* tree);

    /// The system number a tree node's reference names, -1 when it names none of the project's.
    int systemOfNode(quintptr data) const;

private:
    const model::Project& project_;
    int current_ = 0;
};

} // namespace drelm::editor
