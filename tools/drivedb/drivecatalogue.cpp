#include "drivecatalogue.h"

#include "drivedesign.h"
#include "model/records.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace drelm::drivedb {
namespace {

// Drives whose rated input current reaches this come with a DC-link choke of their own.
constexpr double IntegratedChokeCurrent = 150;
// Short-circuit ratios (supply short-circuit current over rated input current) of the keys. They span the
// ratios over which the program's spectra must match the simulation, 10 to 1000, and sit where linear
// interpolation in the current between neighbouring keys stays closest to the simulated curve (placed by
// minimising the largest relative error of THD, 5th and 7th over a fine sweep of each configuration). A
// distortion that bends sharply needs five keys, a gentle one three; the counts keep the database within the
// loader's 2500 entries.
using KeyRatios = std::vector<double>;
const KeyRatios TwelvePulseRatios{10, 25, 89, 1000};
const KeyRatios EighteenPulseRatios{10, 30, 110, 1000};

/// Indexed by DC-link choke, then line reactor: 0, 3 and 5 %.
const KeyRatios& SixPulseRatios(const SixPulseOptions& options) {
    static const std::array<std::array<KeyRatios, 3>, 3> Ratios{{
        {{{10, 19, 94, 240, 1000}, {10, 32, 150, 1000}, {10, 24, 84, 1000}}},
        {{{10, 27, 94, 250, 1000}, {10, 25, 100, 1000}, {10, 22, 71, 1000}}},
        {{{10, 35, 160, 1000}, {10, 38, 1000}, {10, 35, 1000}}},
    }};
    const auto index = [](int percent) { return percent == 0 ? 0U : percent == 3 ? 1U : 2U; };
    return Ratios.at(index(options.chokePercent)).at(index(options.reactorPercent));
}

const KeyRatios& RatiosOf(int applicationType, bool integratedChoke) {
    if (applicationType == model::apptype::TwelvePulse) {
        return TwelvePulseRatios;
    }
    if (applicationType == model::apptype::EighteenPulse) {
        return EighteenPulseRatios;
    }
    return SixPulseRatios(SixPulseChoice(applicationType, integratedChoke));
}

/// A key rounded to three significant digits, so the file carries the exact value simulated.
double RoundedKey(double isc) {
    const double scale = std::pow(10.0, std::floor(std::log10(isc)) - 2);
    return std::round(isc / scale) * scale;
}

std::string TypeSuffix(int applicationType) {
    if (!IsSixPulse(applicationType)) {
        return "";
    }
    const int code = applicationType - model::apptype::SixPulse;
    constexpr const char* Percent[] = {"0", "3", "5"};
    return std::string("-D") + Percent[code % 3] + "R" + Percent[code / 3];
}

std::string Series(double motorHp, double voltageClass, int applicationType) {
    if (applicationType == model::apptype::TwelvePulse) {
        return "KV12";
    }
    if (applicationType == model::apptype::EighteenPulse) {
        return "KV18";
    }
    return HasIntegratedChoke(motorHp, voltageClass) ? "KVC6" : "KV6";
}

} // namespace

std::vector<double> VoltageClasses() {
    return {208, 230, 240, 480};
}

std::vector<double> Ratings(double voltageClass) {
    std::vector<double> ratings{5, 7.5, 10, 15, 20, 25, 30, 40, 50, 60, 75};
    // At 480 V the range reaches 700 HP, so that a motor power of up to 500 kW finds a drive as well.
    if (voltageClass == 480) {
        ratings.insert(ratings.end(), {100, 125, 150, 200, 250, 300, 350, 400, 450, 500, 700});
    }
    return ratings;
}

bool HasIntegratedChoke(double motorHp, double voltageClass) {
    return RatedInputCurrent(motorHp, voltageClass) >= IntegratedChokeCurrent;
}

std::vector<double> IscKeys(double motorHp, double voltageClass, int applicationType) {
    const bool integratedChoke = IsSixPulse(applicationType) && HasIntegratedChoke(motorHp, voltageClass);
    const double rated = RatedInputCurrent(motorHp, voltageClass);
    std::vector<double> keys;
    for (const double ratio : RatiosOf(applicationType, integratedChoke)) {
        keys.push_back(RoundedKey(ratio * rated));
    }
    return keys;
}

std::string ModelName(double motorHp, double voltageClass, int applicationType) {
    char rating[32];
    std::snprintf(rating, sizeof rating, "-%03d-%04d", static_cast<int>(voltageClass),
                  static_cast<int>(std::lround(motorHp * 10)));
    return Series(motorHp, voltageClass, applicationType) + rating + TypeSuffix(applicationType);
}

std::vector<DriveModel> CatalogueOfClass(double voltageClass) {
    std::vector<DriveModel> models;
    for (const double hp : Ratings(voltageClass)) {
        for (int type = model::apptype::SixPulse; type <= model::apptype::Highest; ++type) {
            models.push_back({ModelName(hp, voltageClass, type), hp, voltageClass, type,
                              IsSixPulse(type) && HasIntegratedChoke(hp, voltageClass),
                              IscKeys(hp, voltageClass, type)});
        }
    }
    return models;
}

} // namespace drelm::drivedb
