#pragma once

#include "editorcontrols.h"

#include <cstdint>
#include <optional>

namespace drelm::engine {

/// The number an edit holds ('.' as decimal point, leading blanks allowed, nothing after it); nothing when
/// the text is not a number, an empty text included.
std::optional<double> EditNumber(const EditorControls& controls, ControlName name);

/// The whole number a selector holds, 0 when its text is not one.
std::int32_t EditWholeNumber(const EditorControls& controls, ControlName name);

} // namespace drelm::engine
