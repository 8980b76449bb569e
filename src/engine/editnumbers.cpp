#include "editnumbers.h"

#include "model/numbertext.h"

namespace drelm::engine {

std::optional<double> EditNumber(const EditorControls& controls, ControlName name) {
    const QString text = controls.text(name);
    const std::optional<model::TNumberPrefix> number = model::ScanNumber(text);
    if (!number || number->length != text.size())
        return std::nullopt;
    return number->value;
}

std::int32_t EditWholeNumber(const EditorControls& controls, ControlName name) {
    return model::ParseWholeNumber(controls.text(name)).value_or(0);
}

} // namespace drelm::engine
