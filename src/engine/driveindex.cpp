#include "driveindex.h"

#include "model/units.h"

#include <cmath>
#include <limits>

namespace drelm::engine {

namespace {

constexpr double HighestVoltage = std::numeric_limits<std::uint16_t>::max();

std::uint64_t groupKey(std::int32_t applicationType, std::int32_t voltage) noexcept {
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(applicationType)) << 32 |
           static_cast<std::uint32_t>(voltage);
}

} // namespace

double DriveRating(float powerHp) {
    return model::FloatToFixed(2, powerHp).toDouble();
}

const std::vector<DriveIndex::Entry>& DriveIndex::Group(const model::TDriveTable& table,
                                                        std::int32_t applicationType, std::int32_t voltage) {
    if (table.revision() != revision_)
        rebuild(table);
    static const std::vector<Entry> none;
    const auto group = groups_.find(groupKey(applicationType, voltage));
    return group == groups_.end() ? none : group->second;
}

void DriveIndex::rebuild(const model::TDriveTable& table) {
    groups_.clear();
    for (int n = 1; n <= table.DriveCount(); ++n) {
        const model::TDriveRecord& entry = table[n];
        // Halves go to the even neighbour. A search asks for a class of whole volts that fits in 16 bits, so
        // no entry outside that range can ever match.
        const double voltage = std::nearbyint(static_cast<double>(entry.Voltage));
        if (!(voltage >= 0.0 && voltage <= HighestVoltage))
            continue;
        groups_[groupKey(entry.ApplicationType, static_cast<std::int32_t>(voltage))].push_back(
            {n, DriveRating(entry.PowerHP)});
    }
    revision_ = table.revision();
}

} // namespace drelm::engine
