#pragma once

#include "enginecontext.h"

namespace drelm::engine {

/// Brings every result up to date after an accepted change in the editor: the report's customer block,
/// the transformer values, the project and its charts, the system on screen, the project record's texts and
/// the transformer error text. The calculations report their own failures; a failure of the transformer
/// values themselves (a CalculationFailure) reaches the caller.
void RecalculateProject(EngineContext& ctx);

} // namespace drelm::engine
