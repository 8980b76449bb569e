#pragma once

#include <cstdint>

namespace drelm::editor {

class TFANFORM;

/// Step 3 of the editor (the systems tree and tabs, the system page) and the chart panel. It places its
/// forms into the window when it is built; the window calls the operations below.
class SystemsController {
public:
    explicit SystemsController(TFANFORM& form);
    ~SystemsController();
    SystemsController(const SystemsController&) = delete;
    SystemsController& operator=(const SystemsController&) = delete;

    void RebuildSystemTree();
    void Update_System_Counter();
    void UpdateMainSystemData(int n);
    void VoltageClassChange4();
    void AppTypeChange2();
    std::int32_t GetApplicationType();
    void Set_Application_Type(std::int32_t Code);
    void ShowProjectGraphs();
    /// Expands every node of the systems tree.
    void ExpandSystemTree();
    /// Re-captions the tree's root with the project name.
    void UpdateProjectNode();

private:
    TFANFORM& form_;
};

} // namespace drelm::editor
