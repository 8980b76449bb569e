#pragma once

#include "fixedtext.h"
#include "onebasedarray.h"

#include <cstdint>

namespace drelm::model {

inline constexpr int HarmonicCount = 50;
inline constexpr int MaxSystems = 250;

/// Harmonic current of each order 1..50 in percent of the fundamental.
using THarmonicSpectrum = OneBasedArray<float, HarmonicCount>;

/// The spectrum of a record that has not been given one yet: the fundamental alone.
THarmonicSpectrum FundamentalOnlySpectrum();

/// Application type codes: 0 linear load; 1 + c + 3*r for a six-pulse drive with DC-link choke c and
/// AC line reactor r (0 none, 1 "3%", 2 "5%"); 10 twelve-pulse; 11 eighteen-pulse.
namespace apptype {
inline constexpr std::int32_t Linear = 0;
inline constexpr std::int32_t SixPulse = 1;
inline constexpr std::int32_t TwelvePulse = 10;
inline constexpr std::int32_t EighteenPulse = 11;
inline constexpr std::int32_t Highest = 11;
} // namespace apptype

/// The DC-link choke chosen for a six-pulse application type: 0 none, 1 "3%", 2 "5%"; -1 for other types.
constexpr int DcLinkChokeOf(std::int32_t ApplicationType) noexcept {
    return ApplicationType >= 1 && ApplicationType <= 9 ? (ApplicationType - 1) % 3 : -1;
}

/// One system of the project: one kind of load with a quantity.
struct TSystemRecord {
    FixedText<20> CatalogNumber;
    FixedText<45> SystemIdentification;
    std::int32_t ApplicationType = 0;
    float PowerHP = 0;
    float PowerkW = 0;
    float PowerFactorOrEfficiency = 0;
    std::uint16_t Quantity = 0;
    bool DcLinkFlag = false;
    THarmonicSpectrum Spectrum = FundamentalOnlySpectrum();

    friend bool operator==(const TSystemRecord&, const TSystemRecord&) = default;
};

/// The project's texts and source data.
struct TProjectRecord {
    FixedText<45> ProjectName;
    FixedText<45> Contact;
    FixedText<45> Company;
    FixedText<25> Title;
    FixedText<45> Address;
    FixedText<45> City;
    FixedText<2> State;
    FixedText<20> Zip;
    FixedText<45> Country;
    FixedText<3> AreaCode;
    FixedText<25> Telephone;
    FixedText<25> Fax;
    FixedText<45> Email;
    std::int32_t ProjectType = 0;
    FixedText<45> UtilityName;
    float UtilityKva = 0;
    float UtilityVoltage = 0;
    float UtilityImpedance = 0;
    float UtilityIsc = 0;
    float UserKva = 0;
    float UserVoltage = 0;
    float UserImpedance = 0;
    float UserIsc = 0;
    float SourceFrequency = 0;
    std::int32_t TransformerSpecMode = 0;
    float ExistingVthd = 0;
    float ExistingIthd = 0;
    float ExistingIrms = 0;

    friend bool operator==(const TProjectRecord&, const TProjectRecord&) = default;
};

} // namespace drelm::model
