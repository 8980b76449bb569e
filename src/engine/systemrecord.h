#pragma once

#include "enginecontext.h"

#include <optional>
#include <QString>

namespace drelm::engine {

/// Whether n numbers one of the project's systems.
bool IsValidSystemIndex(const model::ProjectGlobals& globals, int n) noexcept;

/// The caption of system n: its identification, or "Load System: " and n with at least three digits when it
/// has none; nothing for a number that names no system.
std::optional<QString> GetSystemCaption(const model::ProjectGlobals& globals, int n);

/// Builds a system's spectrum from the latest drive search, at the short-circuit current T of the customer
/// transformer: the drive's spectrum, or the interpolation in T between the candidates whose keys bracket T,
/// rescaled to the current distortion that the lower candidate's fit gives at T (T limited to the span of
/// the candidates' keys, so that no fit is extrapolated beyond its data). A linear load, or a search
/// that matched nothing, gives an all-zero spectrum. Throws CalculationFailure when the rescale meets a
/// spectrum without harmonics; the record keeps what was written until then.
void BuildSystemSpectrum(const model::TDriveTable& table, const model::TDriveCandidates& candidates,
                         std::int32_t SelectedDrive, float T, model::TSystemRecord& record);

/// Copies the system page into system record n and builds its spectrum; marks the project modified when
/// the identification, type, power or efficiency changed. Any failure ends it silently.
void Update_Record_System(EngineContext& ctx, int n);

/// Rebuilds the spectrum, catalogue number and integrated-choke flag of record n from the latest drive
/// search. Any failure ends it silently.
void Update_Record_Spectrum(EngineContext& ctx, int n);

} // namespace drelm::engine
