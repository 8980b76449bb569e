#pragma once

#include "enginecontext.h"

#include <cstdint>

namespace drelm::engine {

/// The voltage class searches compare drive entries with: 208, 230, 240, 480 or 575 for the voltages of
/// those systems, any other voltage itself.
std::int32_t VoltageClassOf(std::int32_t volts) noexcept;

/// Finds the drive entries of an application type and voltage class rated for a motor power in HP: the
/// exact rating when one exists, else the next larger rating when it is at most twice the motor power.
/// Fills `DriveCandidates` with the first five matches in table order and `SelectedDrive` with the last;
/// true when anything matched. The frequency plays no part. A match for a six-pulse type with a DC-link
/// choke whose entry has the choke built in sets the page's choke selector back to "No".
bool FindDrive(EngineContext& ctx, std::uint16_t Voltage, int Frequency, std::int32_t ApplicationType,
               double MotorHP);

/// The system page's lookup refresh: searches with the page's values and shows the catalogue number, the
/// "not found" note and the integrated-choke note.
void VoltageClassChange(EngineContext& ctx);
/// The lookup refresh, then the proposed efficiency unless the user typed one.
void VoltageClassChange2(EngineContext& ctx);
/// Puts the proposed efficiency (or a linear load's power factor) into `A112`.
void UpdateDefaultEfficiency(EngineContext& ctx);

} // namespace drelm::engine
