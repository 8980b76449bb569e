#include "harmonicanalysis.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace drelm::drivedb {

HarmonicMagnitudes HarmonicAmplitudes(std::span<const double> period) {
    const std::size_t count = period.size();
    std::vector<double> cosines(count);
    std::vector<double> sines(count);
    for (std::size_t k = 0; k < count; ++k) {
        const double angle = 2 * std::numbers::pi * static_cast<double>(k) / static_cast<double>(count);
        cosines[k] = std::cos(angle);
        sines[k] = std::sin(angle);
    }
    HarmonicMagnitudes amplitudes{};
    for (std::size_t order = 1; order <= amplitudes.size(); ++order) {
        double cosine = 0;
        double sine = 0;
        for (std::size_t k = 0; k < count; ++k) {
            // The phase index wraps at one period, which keeps every order's angles exact.
            const std::size_t phase = (order * k) % count;
            cosine += period[k] * cosines[phase];
            sine += period[k] * sines[phase];
        }
        amplitudes[order - 1] = 2 * std::hypot(cosine, sine) / static_cast<double>(count);
    }
    return amplitudes;
}

HarmonicMagnitudes PercentOfFundamental(const HarmonicMagnitudes& amplitudes) {
    HarmonicMagnitudes percent{};
    for (std::size_t k = 0; k < amplitudes.size(); ++k) {
        percent[k] = 100 * amplitudes[k] / amplitudes[0];
    }
    return percent;
}

double Distortion(const HarmonicMagnitudes& percent) {
    double sum = 0;
    for (std::size_t k = 1; k < percent.size(); ++k) {
        sum += percent[k] * percent[k];
    }
    return std::sqrt(sum);
}

} // namespace drelm::drivedb
