/*
 * Ties the current system number to the systems tree. A node's Data is read as a system number,
 * and it counts only when the project has a system with that number.
 */
#include "systemselection.h"

#include "model/project.h"

namespace drelm::editor {

bool SystemSelection::any() const noexcept {
    return project_.system(current_) != nullptr;
}

std::optional<TZelTreeNode> SystemSelection::followTree(const TZelTreeView* tree) {
    set(-1);
    std::optional<TZelTreeNode> selected = tree ? tree->GetSelectedItem() : std::nullopt;
    if (selected)
        if (const int n = systemOfNode(selected->Data); n > 0)
            set(n);
    return selected;
}

void SystemSelection::reselectHighlighted(const TZelTreeView* tree) {
    // Only a lost choice (below 1) is restored. A system that is still current, or a missing tree,
    // leaves the choice as it is.
    if (current_ >= 1 || tree == nullptr)
        return;
    if (const std::optional<TZelTreeNode> node = tree->GetSelectedItem())
        if (const int n = systemOfNode(node->Data); n >= 1)
            set(n);
}

int SystemSelection::systemOfNode(quintptr data) const {
    const int number = static_cast<int>(data);
    // Data 0 gives -1 without a lookup, and so does a number the project has no system for.
    return data != 0 && project_.system(number) != nullptr ? number : -1;
}

} // namespace drelm::editor
