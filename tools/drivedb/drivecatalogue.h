#pragma once

#include <string>
#include <vector>

namespace drelm::drivedb {

/// One drive model of the database: a rating, application type and voltage class, with the short-circuit
/// currents at which its spectrum is simulated.
struct DriveModel {
    std::string name;
    double motorHp = 0;
    double voltageClass = 0;
    int applicationType = 0;
    bool integratedChoke = false;
    std::vector<double> iscKeys;
};

/// The voltage classes the editor offers, in file order.
std::vector<double> VoltageClasses();
/// Motor ratings offered in a voltage class, ascending.
std::vector<double> Ratings(double voltageClass);
/// Drives above a frame size carry a 3 % DC-link choke of their own.
bool HasIntegratedChoke(double motorHp, double voltageClass);
/// Short-circuit currents at which a drive of an application type is simulated, ascending.
std::vector<double> IscKeys(double motorHp, double voltageClass, int applicationType);
std::string ModelName(double motorHp, double voltageClass, int applicationType);
/// Every model of a voltage class, in the order the files list them: by rating, then application type.
std::vector<DriveModel> CatalogueOfClass(double voltageClass);

} // namespace drelm::drivedb
