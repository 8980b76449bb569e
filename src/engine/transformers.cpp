#include "transformers.h"

#include "checkedmath.h"
#include "editnumbers.h"
#include "model/numbertext.h"
#include "model/units.h"

#include <cmath>
#include <numbers>

using namespace Qt::Literals::StringLiterals;

namespace drelm::engine {

namespace {

using checked::Divide;
using checked::Root;
using checked::Store;

constexpr double PerUnit = 0.01;

/// The two transformers' display: its flashing timer, load caption and "Overloaded" mark.
struct TransformerLabels {
    ControlName timer;
    ControlName load;
    ControlName overloaded;
};

const TransformerLabels UtilityLabels{"Timer1"_L1, "PCC1_TR_LOAD"_L1, "PCC1LOAD_OL"_L1};
const TransformerLabels UserLabels{"Timer2"_L1, "PCC2_TR_LOAD"_L1, "PCC2LOAD_OL"_L1};

void readValue(const EditorControls& controls, ControlName name, float& value) {
    if (const std::optional<float> number = model::ParseFloatNumber(controls.text(name)))
        value = *number;
}

void readFrequency(const EditorControls& controls, float& value) {
    // Halves go to the even neighbour.
    if (const std::optional<double> number = EditNumber(controls, "A111D"_L1)) {
        if (const std::optional<float> whole = model::ToFloat(std::nearbyint(*number)))
            value = *whole;
    }
}

/// Microhenry per phase of a transformer of this secondary voltage and short-circuit current.
float inductanceOf(float voltage, float shortCircuitAmps, float frequency) {
    return Store(Divide(static_cast<double>(voltage) * 1'000'000.0,
                        std::numbers::sqrt3 * shortCircuitAmps * 2.0 * std::numbers::pi * frequency));
}

void computeFromKva(model::ProjectGlobals& g, TTransformerResults& t) {
    t.UtilityRatedAmps = Store(Divide(g.UtilityKva * 1000.0, std::numbers::sqrt3 * g.UtilityVoltage));
    t.UtilityShortCircuitAmps = Store(Divide(t.UtilityRatedAmps, PerUnit * g.UtilityImpedance));
    t.UserRatedAmps = Store(Divide(g.UserKva * 1000.0, std::numbers::sqrt3 * g.UserVoltage));
    t.UserShortCircuitAmps = Store(Divide(t.UserRatedAmps, PerUnit * g.UserImpedance));
    t.UserInductance = inductanceOf(g.UserVoltage, t.UserShortCircuitAmps, g.SourceFrequency);
}

void computeFromShortCircuitCurrent(model::ProjectGlobals& g, TTransformerResults& t) {
    t.UtilityShortCircuitAmps = g.UtilityIsc;
    t.UtilityRatedAmps = Store(PerUnit * g.UtilityImpedance * t.UtilityShortCircuitAmps);
    t.UserShortCircuitAmps = g.UserIsc;
    t.UserRatedAmps = Store(PerUnit * g.UserImpedance * t.UserShortCircuitAmps);
    t.UserInductance = inductanceOf(g.UserVoltage, t.UserShortCircuitAmps, g.SourceFrequency);
    g.UtilityKva = Store(std::numbers::sqrt3 * g.UtilityVoltage * t.UtilityRatedAmps / 1000.0);
    g.UserKva = Store(std::numbers::sqrt3 * g.UserVoltage * t.UserRatedAmps / 1000.0);
}

/// The current a transformer carries at full heating by a load of this K-factor, in A.
double deratedCurrent(float kva, float kFactor, float ratedAmps) {
    const double eddyLoss = EddyLossFactor(kva);
    const double derating = Root(Divide(1.0 + eddyLoss, 1.0 + kFactor * eddyLoss));
    return derating * ratedAmps;
}

void showOverload(EditorControls& controls, const TransformerLabels& labels, float percent) {
    if (percent > 100.0f) {
        // A running timer keeps its rhythm: the labels stay as they are.
        controls.setTimerEnabled(labels.timer, true);
        return;
    }
    controls.setTimerEnabled(labels.timer, false);
    controls.setVisible(labels.load, true);
    controls.setVisible(labels.overloaded, false);
}

/// The stored loads on both load captions and their overload marks.
void showLoads(EngineContext& ctx) {
    const HarmCalc& calc = ctx.calc;
    showOverload(ctx.controls, UtilityLabels, calc.UtilityLoadPercent);
    showOverload(ctx.controls, UserLabels, calc.UserLoadPercent);
    const model::TNumberSeparators& separators = ctx.globals.Separators;
    ctx.controls.setText(UtilityLabels.load, TransformerLoadCaption(separators, calc.UtilityLoadPercent));
    ctx.controls.setText(UserLabels.load, TransformerLoadCaption(separators, calc.UserLoadPercent));
}

void loadTransformers(EngineContext& ctx) {
    HarmCalc& calc = ctx.calc;
    const TTransformerResults& t = calc.TransformerResults;
    const double utilityMax = deratedCurrent(ctx.globals.UtilityKva, calc.PccKFactor[1], t.UtilityRatedAmps);
    const double userMax = deratedCurrent(ctx.globals.UserKva, calc.PccKFactor[2], t.UserRatedAmps);
    calc.UtilityLoadPercent = Store(Divide(calc.PccFundamentalAmps[1], utilityMax) * 100.0);
    calc.UserLoadPercent = Store(Divide(calc.PccFundamentalAmps[2], userMax) * 100.0);
    showLoads(ctx);
}

void flash(EditorControls& controls, const TransformerLabels& labels) {
    controls.setVisible(labels.load, !controls.isVisible(labels.load));
    controls.setVisible(labels.overloaded, !controls.isVisible(labels.overloaded));
}

} // namespace

void Read_Transformer_Inputs(EngineContext& ctx) {
    const EditorControls& controls = ctx.controls;
    model::ProjectGlobals& g = ctx.globals;
    readValue(controls, "A101"_L1, g.UtilityKva);
    readValue(controls, "A102"_L1, g.UtilityVoltage);
    readValue(controls, "A103"_L1, g.UtilityImpedance);
    readValue(controls, "A104"_L1, g.UtilityIsc);
    readValue(controls, "A105"_L1, g.UserKva);
    readValue(controls, "A106D"_L1, g.UserVoltage);
    readValue(controls, "A107"_L1, g.UserImpedance);
    readValue(controls, "A108"_L1, g.UserIsc);
    readFrequency(controls, g.SourceFrequency);
}

void ComputeTransformerValues(EngineContext& ctx) {
    if (ctx.controls.comboIndex("KVA_ISC"_L1) == 0)
        computeFromKva(ctx.globals, ctx.calc.TransformerResults);
    else
        computeFromShortCircuitCurrent(ctx.globals, ctx.calc.TransformerResults);
}

void Calculate_Transformers(EngineContext& ctx) {
    Read_Transformer_Inputs(ctx);
    ComputeTransformerValues(ctx);
    Update_Transformer_Error(ctx);
}

void Calculate_Transformer_Loading(EngineContext& ctx) {
    try {
        loadTransformers(ctx);
    } catch (const CalculationFailure&) {
        ctx.messages.error(u"Calculation Error Code: 0002"_s);
    }
    Update_Transformer_Error(ctx);
}

void ShowNoTransformerLoad(EngineContext& ctx) {
    ctx.calc.UtilityLoadPercent = ctx.calc.UserLoadPercent = 0.0f;
    showLoads(ctx);
    Update_Transformer_Error(ctx);
}

void Update_Transformer_Error(EngineContext& ctx) {
    QString text;
    if (ctx.globals.UtilityKva < ctx.globals.UserKva)
        text = u"The user transformer is sized incorrectly compared to the utility transformer!"_s;
    else if (ctx.calc.UtilityLoadPercent > 100.0f)
        text = u"Utility transformer is overloaded to support defined systems."_s;
    else if (ctx.calc.UserLoadPercent > 100.0f)
        text = u"User transformer is overloaded to support defined systems."_s;
    ctx.controls.setText("ErrorMessage"_L1, text);
}

void Timer1Timer(EngineContext& ctx) {
    flash(ctx.controls, UtilityLabels);
}

void Timer2Timer(EngineContext& ctx) {
    flash(ctx.controls, UserLabels);
}

QString TransformerLoadCaption(const model::TNumberSeparators& separators, float percent) {
    return u"Load: ("_s + model::FloatToThousands(separators, 1, percent) + u" %)"_s;
}

} // namespace drelm::engine
