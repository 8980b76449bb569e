#pragma once

#include <cstdint>
#include <optional>

namespace drelm::editor {

/// What the editor window remembers between its handlers; the systems and report pages read and change it.
struct EditorState {
    /// Set once the window has been shown and filled; page-change and system-kind handlers act only then.
    bool FormReady = false;
    /// The system page edits the selected system (true) or adds a new one (false).
    bool EditingSystem = false;
    /// The checked kind of the system page: 0 linear load, 1 six-pulse, 2 twelve-pulse, 3 eighteen-pulse;
    /// -1 before any was chosen.
    std::int32_t SelectedSystemKind = -1;
    /// The system page was opened from step 5, so its Go Back returns there.
    bool ReturnToStep5 = true;
    /// While the system page holds values of the open project: whether its motor power is in kW.
    std::optional<bool> SystemValuesMetric;
};

} // namespace drelm::editor
