/*
 * Maps a voltage class to its user limit and stores the program options, announcing them only when
 * the new set differs from the one held.
 */
#include "programoptions.h"

namespace drelm::model {

float VoltageLimits::of(VoltageLimitClass limitClass) const noexcept {
    switch (limitClass) {
    case VoltageLimitClass::Special:
        return Special;
    case VoltageLimitClass::General:
        return General;
    // Any other value, VoltageLimitClassCount included, gives the Dedicated limit.
    default:
        return Dedicated;
    }
}

void ProgramSettings::setOptions(const TProgramOptions& options) {
    // The defaulted == compares every field, limits included, so setting identical options emits
    // nothing.
    if (options_ == options)
        return;
    options_ = options;
    emit changed();
}

} // namespace drelm::model
