#include "drivecatalogue.h"

#include "drivedesign.h"
#include "model/records.h"

#include <cmath>
#include <cstdio>

namespace drelm::drivedb {
namespace {

// Drives whose rated input current reaches this come with a DC-link choke of their own.
constexpr double IntegratedChokeCurrent = 150;
// Keys run from a short-circuit ratio of 10 (or the lowest current the program accepts) to the highest
// current the program accepts.
constexpr double LowestKeyRatio = 10;
constexpr double LowestIsc = 100;
constexpr double HighestIsc = 100000;
constexpr int KeysPerModel = 4;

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

std::vector<double> IscKeys(double motorHp, double voltageClass) {
    const double lowest = std::max(LowestIsc, LowestKeyRatio * RatedInputCurrent(motorHp, voltageClass));
    const double ratio = std::pow(HighestIsc / lowest, 1.0 / (KeysPerModel - 1));
    std::vector<double> keys;
    for (int k = 0; k < KeysPerModel; ++k) {
        keys.push_back(RoundedKey(lowest * std::pow(ratio, k)));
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
                              IscKeys(hp, voltageClass)});
        }
    }
    return models;
}

} // namespace drelm::drivedb
