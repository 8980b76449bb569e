#include "referencetable.h"

#include "drivecatalogue.h"
#include "drivedesign.h"
#include "frontendsimulator.h"
#include "model/records.h"

#include <array>
#include <cstdio>

namespace drelm::drivedb {
namespace {

constexpr double ReferenceHp = 100;
constexpr double ReferenceClass = 480;
constexpr std::array<double, 3> Ratios{10, 100, 1000};

SteadyState Simulate(int applicationType, double ratio) {
    const double isc = ratio * RatedInputCurrent(ReferenceHp, ReferenceClass);
    return SimulateSteadyState(DesignFrontEnd({ReferenceHp, ReferenceClass, applicationType, isc}));
}

std::string Row(int applicationType) {
    const SteadyState reference = Simulate(applicationType, 100);
    const auto& h = reference.currentPercent;
    char row[256];
    std::snprintf(row, sizeof row,
                  "| %d | %s | %.1f | %.2f | %.1f | %.1f | %.1f | %.1f | %.1f | %.1f | %.1f |\n",
                  applicationType, ConfigurationName(applicationType), reference.currentThd, h[2], h[4], h[6],
                  h[10], h[12], Simulate(applicationType, Ratios[0]).currentThd, reference.currentThd,
                  Simulate(applicationType, Ratios[2]).currentThd);
    return row;
}

} // namespace

std::string ReferenceTable() {
    std::string table =
        "| type | configuration | THD | H3 | H5 | H7 | H11 | H13 | THD at SCR 10 | SCR 100 | SCR 1000 |\n"
        "|---|---|---|---|---|---|---|---|---|---|---|\n";
    for (int type = model::apptype::SixPulse; type <= model::apptype::Highest; ++type) {
        table += Row(type);
    }
    return table;
}

} // namespace drelm::drivedb
