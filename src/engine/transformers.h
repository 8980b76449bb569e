#pragma once

#include "enginecontext.h"

#include <QString>

namespace drelm::engine {

/// Copies the utility page's nine source values into the project state; a text that is not a number leaves
/// its value as it was.
void Read_Transformer_Inputs(EngineContext& ctx);

/// Rated and short-circuit currents of both transformers and the customer transformer's inductance, from
/// kVA and %Z (mode 0) or from the short-circuit currents (mode 1, which also completes both kVA values).
/// Throws CalculationFailure on a zero divisor.
void ComputeTransformerValues(EngineContext& ctx);

/// Reads the inputs, computes the transformer values and refreshes the error text. Has no guard of its own:
/// a CalculationFailure reaches the caller.
void Calculate_Transformers(EngineContext& ctx);

/// Load of each transformer in percent of its harmonically derated current, the overload flashing and both
/// load captions; reports "Calculation Error Code: 0002" on a failure and refreshes the error text.
void Calculate_Transformer_Loading(EngineContext& ctx);

/// No load on either transformer, as without systems: both loads 0, their captions, no overload mark and the
/// error text of no load, whatever a project calculated before left.
void ShowNoTransformerLoad(EngineContext& ctx);

/// Sets `ErrorMessage` to the first transformer problem, or empties it.
void Update_Transformer_Error(EngineContext& ctx);

/// Ticks of the two flashing timers: each swaps a load caption with its "Overloaded" mark.
void Timer1Timer(EngineContext& ctx);
void Timer2Timer(EngineContext& ctx);

/// "Load: (85.3 %)".
QString TransformerLoadCaption(const model::TNumberSeparators& separators, float percent);

} // namespace drelm::engine
