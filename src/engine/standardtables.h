#pragma once

#include <array>
#include <cstdint>

namespace drelm::engine {

/// IEEE 519 Isc/IL bands are numbered 2 to 6: [0, 20), [20, 50), [50, 100), [100, 1000), everything else.
inline constexpr std::uint16_t FirstIeee519Band = 2;
inline constexpr std::uint16_t LastIeee519Band = 6;
inline constexpr int Ieee519BandCount = LastIeee519Band - FirstIeee519Band + 1;

/// The band bounds 0, 20, 50, 100, 1000 followed by the TDD limits in % of bands 2 to 6.
inline constexpr int Ieee519BandBoundCount = 5;
extern const std::array<float, Ieee519BandBoundCount + Ieee519BandCount> Ieee519TddLimits;

/// One row per harmonic order 1 to 50 (index h - 1): the order, then its limit in % for bands 2 to 6.
using Ieee519HarmonicRow = std::array<float, 1 + Ieee519BandCount>;
extern const std::array<Ieee519HarmonicRow, 50> Ieee519HarmonicLimits;

float Ieee519TddLimit(std::uint16_t band) noexcept;
float Ieee519HarmonicLimit(int order, std::uint16_t band) noexcept;

/// The six IEC 61000-3-12 quantities, in the order of the limit table's rows and of `IecLimits`.
enum IecQuantity : int { IecThc, IecPwhc, IecI5, IecI7, IecI11, IecI13, IecQuantityCount };

/// Row 0 the short-circuit ratio axis (0, 33, 66, 120, 250, 350); rows 1 to 6 the limits in % of the
/// quantities in `IecQuantity` order, column 0 repeating column 1.
extern const std::array<std::array<float, 6>, 1 + IecQuantityCount> IecLimitTable;

/// limit = a * Rsce + b for each quantity, used between the table's ends.
struct IecFit {
    float a;
    float b;
};
extern const std::array<IecFit, IecQuantityCount> IecLimitFit;

/// Transformer kVA, eddy-current loss factor: each kVA is the lower end of its range.
struct EddyLossRow {
    float kva;
    float factor;
};
extern const std::array<EddyLossRow, 3> EddyLossFactorTable;

float EddyLossFactor(float kva) noexcept;

} // namespace drelm::engine
