#pragma once

#include "enginecontext.h"

namespace drelm::engine {

/// Calculates every system and the whole project at PCC1 and PCC2, with the pre-existing load: project
/// spectra, distortion, K-factor, Isc/IL, transformer loads and verdicts, shown on steps 4 and 5. A project
/// without systems shows no results, as a new one. A failure is reported as "Calculation Error Code: 0001";
/// what was written until then stays.
void CalculateProject(EngineContext& ctx);

/// A new project's steps 4 and 5: no results, pre-existing load or transformer loads of an earlier project
/// stay in the engine or on show; the supply summary and the verdicts are those of a project without systems.
void StartEmptyProject(EngineContext& ctx);

} // namespace drelm::engine
