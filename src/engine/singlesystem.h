#pragma once

#include "enginecontext.h"

#include <cstdint>
#include <QString>

namespace drelm::engine {

/// The DC-link choke chosen for a six-pulse application type: 0 none, 1 "3%", 2 "5%"; -1 for other types.
constexpr int DcLinkChokeOf(std::int32_t ApplicationType) noexcept {
    return ApplicationType >= 1 && ApplicationType <= 9 ? (ApplicationType - 1) % 3 : -1;
}

/// The display text of an application type; the six-pulse types without their own DC-link choke note an
/// integrated one.
QString ApplicationTypeName(std::int32_t Code, bool DcLink);

/// Calculates system n at PCC1 and PCC2 into the system results and the system page's labels, after
/// refreshing its spectrum from the drive database and the transformer values from the utility page.
/// A failure is reported as "Calculation Error Code: 0003"; what was computed until then stays. A number
/// that names no system record clears the system results and calculates nothing.
void Calculate_Single_System(EngineContext& ctx, int n);

} // namespace drelm::engine
