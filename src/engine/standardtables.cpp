#include "standardtables.h"

#include <cassert>

namespace drelm::engine {

namespace {

/// IEEE 519-1992 Table 10.3 as ranges of orders; an even order takes a quarter of the odd limit of its
/// range, rounded half up to two decimals.
struct OrderRange {
    int firstOrder;
    std::array<float, Ieee519BandCount> odd;
    std::array<float, Ieee519BandCount> even;
};

// clang-format off
constexpr std::array<OrderRange, 5> OrderRanges{{
    { 1, {4.0f,  7.0f,  10.0f, 12.0f, 15.0f}, {1.0f,  1.75f, 2.5f,  3.0f,  3.75f}},
    {11, {2.0f,  3.5f,  4.5f,  5.5f,  7.0f},  {0.5f,  0.88f, 1.13f, 1.38f, 1.75f}},
    {17, {1.5f,  2.5f,  4.0f,  5.0f,  6.0f},  {0.38f, 0.63f, 1.0f,  1.25f, 1.5f}},
    {23, {0.6f,  1.0f,  1.5f,  2.0f,  2.5f},  {0.15f, 0.25f, 0.38f, 0.5f,  0.63f}},
    {35, {0.3f,  0.5f,  0.7f,  1.0f,  1.4f},  {0.08f, 0.13f, 0.18f, 0.25f, 0.35f}},
}};
// clang-format on

constexpr const OrderRange& rangeOf(int order) {
    std::size_t i = OrderRanges.size() - 1;
    while (order < OrderRanges[i].firstOrder)
        --i;
    return OrderRanges[i];
}

constexpr std::array<Ieee519HarmonicRow, 50> harmonicLimitRows() {
    std::array<Ieee519HarmonicRow, 50> rows{};
    for (int h = 1; h <= 50; ++h) {
        Ieee519HarmonicRow& row = rows[static_cast<std::size_t>(h - 1)];
        row[0] = static_cast<float>(h);
        const OrderRange& range = rangeOf(h);
        for (std::size_t b = 0; b < Ieee519BandCount; ++b)
            row[b + 1] = h == 1 ? 100.0f : (h % 2 == 0 ? range.even[b] : range.odd[b]);
    }
    return rows;
}

} // namespace

const std::array<float, Ieee519BandBoundCount + Ieee519BandCount> Ieee519TddLimits{
    0.0f, 20.0f, 50.0f, 100.0f, 1000.0f, 5.0f, 8.0f, 12.0f, 15.0f, 20.0f};

const std::array<Ieee519HarmonicRow, 50> Ieee519HarmonicLimits = harmonicLimitRows();

// clang-format off
const std::array<std::array<float, 6>, 1 + IecQuantityCount> IecLimitTable{{
    { 0.0f, 33.0f, 66.0f, 120.0f, 250.0f, 350.0f},
    {13.0f, 13.0f, 16.0f,  22.0f,  37.0f,  48.0f},
    {22.0f, 22.0f, 25.0f,  28.0f,  38.0f,  45.0f},
    {10.7f, 10.7f, 14.0f,  19.0f,  31.0f,  40.0f},
    { 7.2f,  7.2f,  9.0f,  12.0f,  20.0f,  25.0f},
    { 3.1f,  3.1f,  5.0f,   7.0f,  12.0f,  15.0f},
    { 2.0f,  2.0f,  3.0f,   4.0f,   7.0f,  10.0f},
}};

const std::array<IecFit, IecQuantityCount> IecLimitFit{{
    {0.11f, 9.0f}, {0.07f, 20.0f}, {0.09f, 8.0f}, {0.06f, 5.0f}, {0.04f, 2.0f}, {0.025f, 1.2f},
}};

const std::array<EddyLossRow, 3> EddyLossFactorTable{{{0.0f, 0.08f}, {1000.0f, 0.12f}, {1500.0f, 0.15f}}};
// clang-format on

float Ieee519TddLimit(std::uint16_t band) noexcept {
    assert(band >= FirstIeee519Band && band <= LastIeee519Band);
    return Ieee519TddLimits[Ieee519BandBoundCount + (band - FirstIeee519Band)];
}

float Ieee519HarmonicLimit(int order, std::uint16_t band) noexcept {
    assert(order >= 1 && order <= 50 && band >= FirstIeee519Band && band <= LastIeee519Band);
    return Ieee519HarmonicLimits[static_cast<std::size_t>(order - 1)][band - FirstIeee519Band + 1u];
}

float EddyLossFactor(float kva) noexcept {
    float factor = EddyLossFactorTable.front().factor;
    for (const EddyLossRow& row : EddyLossFactorTable) {
        if (kva >= row.kva)
            factor = row.factor;
    }
    return factor;
}

} // namespace drelm::engine
