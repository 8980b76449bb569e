// The numeric edits bound to the parameter lists: their tags, the copy between texts and values, the range
// clamp on leaving an edit and the key filters of every input.

#include "editorhost.h"
#include "engine/driveselection.h"
#include "keyfilters.h"
#include "numberfields.h"
#include "model/parameterlists.h"
#include "model/units.h"
#include "systempage.h"
#include "tfanform.h"
#include "toolkitevents.h"

#include <algorithm>
#include <optional>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

namespace drelm::editor {
namespace {

// A dynamic property that holds the 1-based index of the parameter record an edit is bound to;
// taggedParameter reads it back.
const char* const TagProperty = "Tag";
constexpr int MaxEditTextLength = 10;
// Edits run from A101 to A119, and each edit's number is the same as its list number.
constexpr std::uint16_t HighestBoundList = 19;
// List 13 is skipped both in tagging and in set_fields.
constexpr std::uint16_t UnboundList = 13;
// List 11's value is also typed in the frequency combo's own line edit.
constexpr std::uint16_t FrequencyList = 11;

// Example: 7 gives A107, and 14 gives A114.
QByteArray EditName(int Number) { return QByteArray("A1") + QByteArray::number(Number).rightJustified(2, '0'); }

// The text is cut to ten characters, so an edit never gets a longer number.
QString ValueText(int Decimals, float Value) { return model::FloatToFixed(Decimals, Value).left(MaxEditTextLength); }

} // namespace

QLineEdit* TFANFORM::parameterEdit(int Number) const {
    const QByteArray name = EditName(Number);
    // The result is null when the object found is not a line edit.
    return qobject_cast<QLineEdit*>(controls_.object(QLatin1String(name)));
}

void TFANFORM::AssignParameterTags() {
    const model::TParameterLists& lists = globals().Parameters;
    // The table is 1-based: index i becomes the tag of that record's edit.
    for (int i = 1; i <= lists.ParameterCount; ++i) {
        const model::TParameterRecord& record = lists.ParameterTable[i];
        AssignParameterTag(record.Group, record.SubGroup, record.Number, i);
    }
}

void TFANFORM::AssignParameterTag(char Group, char SubGroup, std::uint16_t Number, int Index) {
    if (Group != 'A' || SubGroup != '1')
        return;
    // A record outside A101 to A119 ends the program, and the return keeps it from tagging
    // anything in the meantime.
    if (Number == 0 || Number > HighestBoundList) {
        messages().error(QStringLiteral("TAG NUMBER A1 NOT FOUND!"));
        messages().endProgram();
        return;
    }
    if (Number == UnboundList)
        return;
    // A missing edit simply stays untagged.
    if (QLineEdit* edit = parameterEdit(Number))
        edit->setProperty(TagProperty, Index);
    // The combo's line edit gets the same tag, so CheckRange2 can clamp it against list 11.
    if (Number == FrequencyList)
        if (auto* combo = control<QComboBox>("A111D"); combo && combo->lineEdit())
            combo->lineEdit()->setProperty(TagProperty, Index);
}

model::TParameterRecord* TFANFORM::taggedParameter(QLineEdit* Edit) {
    const int tag = Edit->property(TagProperty).toInt();
    // An edit that was never tagged reads as 0 here and ends the program.
    if (tag < 1 || tag > model::MaxParameterLists) {
        messages().show(model::MessageType::Warning, QStringLiteral("LIST TAG NUMBER = 0"),
                        model::MessageButtons::Ok);
        messages().endProgram();
        return nullptr;
    }
    return &globals().Parameters.ParameterTable[tag];
}

void TFANFORM::INITIALIZE_EDIT(QLineEdit* Edit, int Direction) {
    // Direction 0 copies the parameter into the edit, and 1 copies the edit's number into the
    // parameter; other values do nothing.
    if (Direction != 0 && Direction != 1)
        return;
    model::TParameterRecord* parameter = taggedParameter(Edit);
    if (!parameter)
        return;
    if (Direction == 0) {
        Edit->setEnabled(true);
        Edit->setText(ValueText(model::ScaleDecimals(parameter->Scale), parameter->Value));
        Edit->update();
    } else if (const std::optional<float> value = FieldNumber(Edit->text())) {
        // A text that is no number leaves the value it stands for as it was.
        parameter->Value = *value;
    }
}

void TFANFORM::set_fields(int Direction) {
    for (int number = 1; number <= HighestBoundList; ++number)
        if (number != UnboundList)
            if (QLineEdit* edit = parameterEdit(number))
                INITIALIZE_EDIT(edit, Direction);
}

// MotorPower and SystemQuantity double as edit numbers, so their edits show the built-in defaults.
void TFANFORM::ShowDefaultSystemValues() {
    for (const int list : {model::paramlist::MotorPower, model::paramlist::SystemQuantity}) {
        const model::TBuiltInList& builtIn = model::BuiltInList(list);
        if (QLineEdit* edit = parameterEdit(list))
            edit->setText(ValueText(model::ScaleDecimals(builtIn.Scale), builtIn.Default));
    }
    globals().KeepUserEfficiency = false;
    engine::UpdateDefaultEfficiency(context_);
    // Records the unit these defaults were shown in, so ShowNewSystemValues keeps them until the
    // unit changes.
    KeepSystemValues();
}

// An empty optional never equals a bool, so after ForgetSystemValues the defaults always come
// back.
void TFANFORM::ShowNewSystemValues() {
    // Numbers typed for another project, or in the other power unit, are no start for this one.
    if (state_.SystemValuesMetric != globals().MetricUnits)
        ShowDefaultSystemValues();
}

void TFANFORM::KeepSystemValues() { state_.SystemValuesMetric = globals().MetricUnits; }

void TFANFORM::ForgetSystemValues() { state_.SystemValuesMetric.reset(); }

// Returns the number typed, not the clamped one: with limits 0 to 100, a typed 150 beeps, is shown
// and stored as 100, and 150 is returned.
float TFANFORM::ClampToParameter(QLineEdit* Edit, std::optional<float> Highest) {
    model::TParameterRecord* parameter = taggedParameter(Edit);
    if (!parameter)
        return 0;
    // A text that is not a number beeps and gets back its entry text first.
    const float typed = NumberLeavingField(*Edit, Beep);
    const float value = std::clamp(typed, parameter->MinValue, Highest.value_or(parameter->MaxValue));
    if (value != typed)
        Beep();
    Edit->setText(ValueText(model::ScaleDecimals(parameter->Scale), value));
    Edit->update();
    // The value left is the parameter's from now on: the calculation reads some parameters (the pre-existing
    // voltage distortion), and the edits are filled from them when the window shows.
    parameter->Value = value;
    return typed;
}

void TFANFORM::CheckRange(QLineEdit* Edit) {
    // It clamps first so that the recalculation reads the stored value.
    ClampToParameter(Edit);
    RecalculateProject();
}

// Unlike CheckRange, leaving the frequency combo triggers no recalculation.
void TFANFORM::CheckRange2() {
    if (auto* combo = control<QComboBox>("A111D"); combo && combo->lineEdit())
        ClampToParameter(combo->lineEdit());
}

void TFANFORM::A114Exit(QLineEdit* Edit) {
    ClampToParameter(Edit);
    // The system page reacts to the clamped value before the project is recalculated.
    systemPage_->AppTypeChange2();
    RecalculateProject();
}

void TFANFORM::connectParameterEdits() {
    // The customer transformer's impedance among them: the transformer load beside it follows it at once.
    for (const int number : {1, 2, 3, 4, 5, 6, 7, 8, 11}) {
        // Lists 9, 10, 12 and 13 get no leave handler here.
        QLineEdit* edit = parameterEdit(number);
        onExit(edit, [this, edit] { CheckRange(edit); });
    }
    for (const int number : {14, 15, 16, 17, 18, 19}) {
        QLineEdit* edit = parameterEdit(number);
        onExit(edit, [this, edit] { A114Exit(edit); });
    }
    auto* frequency = control<QComboBox>("A111D");
    onExit(frequency, [this] { CheckRange2(); });
    const QChar thousandSeparator = globals().Separators.ThousandSep;
    onKeyPress(frequency, KEYLOCK, thousandSeparator);

    // Edit A110 takes whole numbers only, and all the others take decimals.
    for (int number = 1; number <= HighestBoundList; ++number)
        if (QLineEdit* edit = parameterEdit(number))
            onKeyPress(edit, number == 10 ? A110KeyPress : KEYLOCK, thousandSeparator);

    // Free-text inputs refuse the project file's structure characters, and any input that is not
    // found is skipped.
    for (const char* name : {"ProjectName", "ContactFor", "Titlefor", "Companyfor", "AddressFor", "CityFor",
                             "StateFor", "CountryFor", "AreaCodeFor", "TelFor", "FaxFor", "EmailFor",
                             "UtilityName", "SystemIndentification", "CatNumber"})
        if (QWidget* input = control(name))
            onKeyPress(input, ProjectNameKeyPress);
    // Zip codes take only digits and Backspace.
    onKeyPress(control("ZipFor"), ZipForKeyPress);
    // Pick-only combos refuse Backspace.
    for (const char* name : {"Drives_List", "cboDefinedSystems"})
        if (QWidget* combo = control(name))
            onKeyPress(combo, ComboLock);
}

} // namespace drelm::editor
