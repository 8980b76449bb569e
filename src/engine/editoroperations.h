#pragma once

#include <cstdint>

namespace drelm::engine {

/// The editor window's own operations that the engine runs between its steps.
class EditorOperations {
public:
    virtual ~EditorOperations() = default;

    /// Redraws the four project spectrum charts from the project totals.
    virtual void ShowProjectGraphs() = 0;
    /// Copies the customer and utility texts into the project record.
    virtual void Update_Record_Project() = 0;
    /// Direction 1 stores the parameter-bound edits into the parameter values, 0 shows the values in them.
    virtual void set_fields(int Direction) = 0;
    /// The application type code shown on the system page (it also re-captions the efficiency label).
    virtual std::int32_t GetApplicationType() = 0;
    /// Puts an application type code onto the system page's type selectors.
    virtual void Set_Application_Type(std::int32_t Code) = 0;
};

} // namespace drelm::engine
