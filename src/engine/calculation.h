#pragma once

#include "driveindex.h"
#include "projectresults.h"

#include "model/driverecords.h"
#include "model/projectdata.h"

namespace drelm::engine {

/// The drive database and the index its searches read.
struct DriveSearch {
    const model::TDriveTable& Table;
    DriveIndex& Index;
};

/// Every result of the project, computed from its values, the drive database and the voltage limits: the
/// transformers; each system in the tree's order with its drive, spectra, distortion and verdicts; the
/// project's totals with the pre-existing load, transformer loads and verdicts. A step that fails is named in
/// `Errors` ("Calculation Error Code: 0001" ...) and leaves what it computed until then.
ProjectResults CalculateProject(const model::ProjectData& project, DriveSearch drives, const VoltageLimits& limits);

/// The drive entries an application type, voltage and motor power find: the first five matches and the last.
struct DriveLookup {
    model::TDriveCandidates Candidates;
    /// The entry number of the last match; 0 when nothing matched.
    std::int32_t Selected = 0;

    bool found() const noexcept { return Selected != 0; }
};

/// Searches the drive database as the system page and the calculation do: the entries of the application type
/// and voltage class rated for the motor power, or for the next larger rating when there is no exact one and
/// it is at most twice the motor power.
DriveLookup LookUpDrive(DriveSearch drives, std::uint16_t Voltage, std::int32_t ApplicationType, double MotorHP);

/// Whether a drive with this entry makes the page's DC-link choke choice moot: the six-pulse type names a
/// choke and the drive has one built in.
bool ChokeBuiltIntoDrive(const model::TDriveTable& table, const DriveLookup& lookup, std::int32_t ApplicationType);

/// The voltage class searches compare drive entries with: 208, 230, 240, 480 or 575 for the voltages of
/// those systems, any other voltage itself.
std::int32_t VoltageClassOf(std::int32_t volts) noexcept;

/// Builds a system's spectrum from a drive lookup, at the short-circuit current T of the customer
/// transformer: the drive's spectrum, or the interpolation in T between the candidates whose keys bracket T,
/// rescaled to the current distortion that the lower candidate's fit gives at T (T limited to the span of
/// the candidates' keys, so that no fit is extrapolated beyond its data). A linear load, or a lookup that
/// matched nothing, gives an all-zero spectrum. Throws CalculationFailure when the rescale meets a spectrum
/// without harmonics; the record keeps what was written until then.
void BuildSystemSpectrum(const model::TDriveTable& table, const model::TDriveCandidates& candidates,
                         std::int32_t SelectedDrive, float T, model::TSystemRecord& record);

/// The project as its file keeps it: each system with the catalogue number, integrated-choke flag and spectrum
/// it was calculated with.
model::ProjectData AsCalculated(const model::ProjectData& project, const ProjectResults& results);

} // namespace drelm::engine
