#include "numberfields.h"

#include "keyfilters.h"
#include "model/numbertext.h"
#include "model/parameterlists.h"
#include "model/units.h"
#include "tfanform.h"
#include "toolkitevents.h"
#include "ui_step2.h"
#include "ui_step5.h"

#include <algorithm>
#include <cfloat>
#include <QComboBox>
#include <QLineEdit>

namespace drelm::editor {

namespace paramlist = model::paramlist;
using Value = model::Project::Value;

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

QString FieldText(int list, float value) {
    return model::RoundTripFixed(model::ScaleDecimals(model::BuiltInList(list).Scale), value);
}

float AcceptedValue(int list, float typed, bool& limited, std::optional<float> highest) {
    const model::TBuiltInList& limits = model::BuiltInList(list);
    const float value = std::clamp(typed, limits.Min, highest.value_or(limits.Max));
    limited = value != typed;
    // The field shows the list's decimals, and what it shows is what it holds.
    return model::FloatToFixed(model::ScaleDecimals(limits.Scale), value).toFloat();
}

NumberFields::NumberFields(TFANFORM& form) : form_(form) {
    Ui::Step2& step2 = form_.step2();
    Ui::Step5& step5 = form_.step5();
    bind(step2.A101, Value::UtilityKva, paramlist::UtilityKva);
    bind(step2.A102, Value::UtilityVoltage, paramlist::UtilityVoltage);
    bind(step2.A103, Value::UtilityImpedance, paramlist::UtilityImpedance);
    bind(step2.A104, Value::UtilityIsc, paramlist::UtilityIsc);
    bind(step2.A105, Value::UserKva, paramlist::UserKva);
    bind(step2.A107, Value::UserImpedance, paramlist::UserImpedance);
    bind(step2.A108, Value::UserIsc, paramlist::UserIsc);
    bind(step2.A111D->lineEdit(), Value::SourceFrequency, paramlist::SourceFrequency);
    bind(step5.A114, Value::ExistingVthd, paramlist::PreExistingVthd);
    bind(step5.A115, Value::ExistingIthd, paramlist::PreExistingIthd);
    bind(step5.A116, Value::ExistingIrms, paramlist::PreExistingIrms);
    const QChar thousandSeparator = form_.separators().ThousandSep;
    onKeyPress(step2.A111D, KEYLOCK, thousandSeparator);
    onComboChange(step2.A111D, [this] { pickFrequency(); });
    onComboChange(step2.A106D, [this] { pickVoltageClass(); });
    // The lists the Part binds to fields that the user never sees keep their defaults on show.
    for (const auto& [edit, list] : {std::pair{step5.A117, paramlist::HiddenPreExistingVthd},
                                    std::pair{step5.A118, paramlist::HiddenPreExistingIthd},
                                    std::pair{step5.A119, paramlist::HiddenPreExistingIrms}})
        edit->setText(FieldText(list, model::BuiltInList(list).Default));
}

void NumberFields::bind(QLineEdit* edit, Value value, int list) {
    bindings_.push_back({edit, value, list});
    const Binding& binding = bindings_.back();
    // The frequency's edit field is left when its combo is.
    QWidget* left = list == paramlist::SourceFrequency ? edit->parentWidget() : edit;
    onExit(left, [this, binding] { leave(binding); });
    if (list != paramlist::SourceFrequency)
        onKeyPress(edit, KEYLOCK, form_.separators().ThousandSep);
}

void NumberFields::show() {
    for (const Binding& binding : bindings_)
        showValue(binding);
    Ui::Step2& step2 = form_.step2();
    const model::TProjectRecord& record = form_.project().record();
    // The hidden fields of the voltage and the frequency show what their selectors show.
    step2.A106->setText(FieldText(paramlist::UserVoltage, record.UserVoltage));
    step2.A111->setText(FieldText(paramlist::SourceFrequency, record.SourceFrequency));
    const int voltageClass = step2.A106D->findText(model::FloatToFixed(0, record.UserVoltage));
    if (voltageClass >= 0 && step2.A106D->currentIndex() != voltageClass)
        step2.A106D->setCurrentIndex(voltageClass);
}

void NumberFields::showValue(const Binding& binding) {
    const QString text = FieldText(binding.list, form_.project().value(binding.value));
    if (binding.edit->text() != text)
        binding.edit->setText(text);
}

void NumberFields::leave(const Binding& binding) {
    QLineEdit& edit = *binding.edit;
    model::Project& project = form_.project();
    // A field only looked at, or left as it shows the project's value, changes nothing: not even a value
    // with more decimals than the field types, read from a file.
    if (edit.text() == FieldText(binding.list, project.value(binding.value)))
        return;
    const std::optional<float> typed = FieldNumber(edit.text());
    if (!typed) {
        // What is no number gets back the value the field held, the project's.
        form_.Beep();
        showValue(binding);
        return;
    }
    bool limited = false;
    const float value = AcceptedValue(binding.list, *typed, limited);
    if (limited)
        form_.Beep();
    project.setValue(binding.value, value);
    // The project may hold the value already: the text still shows it as the field does.
    showValue(binding);
}

void NumberFields::pickFrequency() {
    const std::optional<float> picked = FieldNumber(form_.step2().A111D->currentText());
    if (picked)
        form_.project().setValue(Value::SourceFrequency, *picked);
}

void NumberFields::pickVoltageClass() {
    if (const std::optional<float> picked = FieldNumber(form_.step2().A106D->currentText()))
        form_.project().setValue(Value::UserVoltage, *picked);
}

} // namespace drelm::editor
