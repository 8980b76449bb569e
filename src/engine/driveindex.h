#pragma once

#include "model/driverecords.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace drelm::engine {

/// The drive entries grouped by application type and stored voltage (rounded to whole volts), each group in
/// table order, so that a search reads only the entries it can match. Rebuilt whenever the table changed.
class DriveIndex final {
public:
    struct Entry {
        std::int32_t Number;
        /// The entry's power in HP rounded to two decimals through its text, as searches compare it.
        double Rating;
    };

    /// The entries of the application type whose voltage rounds to `voltage`, in table order.
    const std::vector<Entry>& Group(const model::TDriveTable& table, std::int32_t applicationType,
                                    std::int32_t voltage);

private:
    void rebuild(const model::TDriveTable& table);

    std::unordered_map<std::uint64_t, std::vector<Entry>> groups_;
    /// An empty index is the index of the never-changed, empty table.
    std::uint64_t revision_ = 0;
};

/// An entry's power in HP rounded to two decimals by writing it with two decimals and reading it back.
double DriveRating(float powerHp);

} // namespace drelm::engine
