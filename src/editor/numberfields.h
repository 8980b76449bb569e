#pragma once

#include "model/project.h"

#include <functional>
#include <optional>
#include <QObject>
#include <vector>

class QLineEdit;
class QString;

namespace drelm::editor {

class TFANFORM;

/// The number a numeric field's text holds ('.' as decimal point): an empty text counts as 0, a number beyond
/// the single-precision range as its largest value; nothing for a text that is no number ("3.02.5", "."),
/// which is never read as 0 nor as the digits it starts with.
std::optional<float> FieldNumber(const QString& text);
/// The number of a numeric field the user is leaving. A text that is no number is refused: `beep` sounds and
/// the field gets back the text it held on entry, whose number counts.
float NumberLeavingField(QLineEdit& field, const std::function<void()>& beep);
/// A value as a numeric field of its parameter list shows it: the list's decimals, and more where the value
/// needs them, so that a value read from a file shows as it is.
QString FieldText(int list, float value);
/// A typed number as its field takes it: within the list's limits (or `highest` in place of the list's
/// maximum), rounded to the list's decimals. Sets `limited` when the limits changed it.
float AcceptedValue(int list, float typed, bool& limited, std::optional<float> highest = std::nullopt);

/// The numeric fields of the utility page and of step 5's pre-existing load: each shows its value of the
/// project, and a value the user typed and left reaches the project, within its list's limits and with its
/// decimals, with a beep where the limits changed it. A text that is no number gets back the project's value.
class NumberFields final : public QObject {
    Q_OBJECT

public:
    explicit NumberFields(TFANFORM& form);

    /// Shows the project's values.
    void show();

private:
    struct Binding {
        QLineEdit* edit;
        model::Project::Value value;
        int list;
    };

    void bind(QLineEdit* edit, model::Project::Value value, int list);
    void leave(const Binding& binding);
    void showValue(const Binding& binding);
    void pickFrequency();
    void pickVoltageClass();

    TFANFORM& form_;
    std::vector<Binding> bindings_;
};

} // namespace drelm::editor
