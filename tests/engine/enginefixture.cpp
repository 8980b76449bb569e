/*
 * Builders of spectrum, drive and system records for the engine tests; each fills only the fields
 * its arguments name and leaves the rest at their defaults.
 */
#include "enginefixture.h"

#include "model/parameterlists.h"
#include "model/units.h"

namespace drelm::test {

// Starts from the fundamental-only spectrum and overwrites each order given; a later pair for the
// same order wins.
model::THarmonicSpectrum Spectrum(std::initializer_list<std::pair<int, float>> orders) {
    model::THarmonicSpectrum spectrum = model::FundamentalOnlySpectrum();
    for (const auto& [order, percent] : orders)
        spectrum[order] = percent;
    return spectrum;
}

model::TDriveRecord Drive(const char* name, float hp, std::int32_t type, float isc,
                          const model::THarmonicSpectrum& spectrum, float voltage) {
    model::TDriveRecord drive;
    drive.Model = QString::fromLatin1(name);
    drive.PowerHP = hp;
    drive.Voltage = voltage;
    drive.ApplicationType = type;
    drive.Isc = isc;
    drive.Spectrum = spectrum;
    return drive;
}

// Only the HP figure is given, and kW is derived from it.
model::TSystemRecord SystemOf(std::int32_t type, float hp, float efficiency, std::uint16_t quantity) {
    model::TSystemRecord record;
    record.ApplicationType = type;
    record.PowerHP = hp;
    record.PowerkW = static_cast<float>(model::HpToKw(hp));
    record.PowerFactorOrEfficiency = efficiency;
    record.Quantity = quantity;
    return record;
}

} // namespace drelm::test
