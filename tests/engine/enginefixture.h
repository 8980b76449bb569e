#pragma once

#include "engine/calculation.h"
#include "model/driverecords.h"
#include "model/records.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <utility>

namespace drelm::test {

/// A harmonic spectrum in % given as (order, percent) pairs; order 1 is 100.
model::THarmonicSpectrum Spectrum(std::initializer_list<std::pair<int, float>> orders);

/// A drive entry of the database.
model::TDriveRecord Drive(const char* name, float hp, std::int32_t type, float isc,
                          const model::THarmonicSpectrum& spectrum, float voltage = 480.0f);

/// A system record with its power given in HP (kW follows at 0.746 kW per HP).
model::TSystemRecord SystemOf(std::int32_t type, float hp, float efficiency, std::uint16_t quantity = 1);

/// The calculation over a drive database of the test's own entries, empty to begin with, and the default
/// voltage limits (3, 5 and 10 %).
class CalculationTest : public ::testing::Test {
protected:
    /// Appends a drive entry and returns its number.
    int addDrive(const model::TDriveRecord& drive) { return drives.append(drive); }
    engine::DriveSearch search() { return {drives, index}; }
    engine::ProjectResults calculate(const model::ProjectData& project) {
        return engine::CalculateProject(project, search(), limits);
    }
    engine::DriveLookup lookUp(std::uint16_t voltage, std::int32_t type, double hp) {
        return engine::LookUpDrive(search(), voltage, type, hp);
    }

    model::TDriveTable drives;
    engine::DriveIndex index;
    model::VoltageLimits limits;
};

} // namespace drelm::test
