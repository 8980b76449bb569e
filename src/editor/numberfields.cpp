#include "numberfields.h"

#include "model/numbertext.h"
#include "toolkitevents.h"

#include <cfloat>
#include <QLineEdit>

namespace drelm::editor {

std::optional<float> FieldNumber(const QString& text) {
    if (text.isEmpty())
        return 0.0f;
    const std::optional<model::TNumberPrefix> number = model::ScanNumber(text);
    if (!number || number->length != text.size())
        return std::nullopt;
    if (const std::optional<float> value = model::ToFloat(number->value))
        return value;
    return number->value < 0 ? -FLT_MAX : FLT_MAX;
}

float NumberLeavingField(QLineEdit& field, const std::function<void()>& beep) {
    if (const std::optional<float> number = FieldNumber(field.text()))
        return *number;
    beep();
    field.setText(textOnEntry(field));
    return FieldNumber(field.text()).value_or(0.0f);
}

} // namespace drelm::editor
