#pragma once

#include <functional>
#include <optional>

class QLineEdit;
class QString;

namespace drelm::editor {

/// The number a numeric field's text holds ('.' as decimal point): an empty text counts as 0, a number beyond
/// the single-precision range as its largest value; nothing for a text that is no number ("3.02.5", "."),
/// which is never read as 0 nor as the digits it starts with.
std::optional<float> FieldNumber(const QString& text);

/// The number of a numeric field the user is leaving. A text that is no number is refused: `beep` sounds and
/// the field gets back the text it held on entry, whose number counts.
float NumberLeavingField(QLineEdit& field, const std::function<void()>& beep);

} // namespace drelm::editor
