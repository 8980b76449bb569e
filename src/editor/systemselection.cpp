#include "systemselection.h"

namespace drelm::editor {

std::optional<TZelTreeNode> SystemSelection::followTree(const TZelTreeView* tree) {
    set(-1);
    std::optional<TZelTreeNode> selected = tree ? tree->GetSelectedItem() : std::nullopt;
    if (selected)
        if (const int n = systemOfNode(selected->Data); n > 0)
            set(n);
    return selected;
}

void SystemSelection::reselectHighlighted(const TZelTreeView* tree) {
    if (any() || tree == nullptr)
        return;
    if (const std::optional<TZelTreeNode> node = tree->GetSelectedItem())
        if (const int n = systemOfNode(node->Data); n >= 1)
            set(n);
}

int SystemSelection::systemOfNode(quintptr data) const {
    if (data == 0 || globals_.SystemCount < 1 || data > static_cast<quintptr>(globals_.SystemCount))
        return -1;
    return static_cast<int>(data);
}

} // namespace drelm::editor
