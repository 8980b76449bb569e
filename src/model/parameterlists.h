#pragma once

#include "onebasedarray.h"

#include <cstdint>

namespace drelm::model {

class MessageService;

/// One numeric input of the editor with its limits and the number of decimals it is shown with.
struct TParameterRecord {
    std::uint16_t ListNo = 0;
    char Group = '\0';
    char SubGroup = '\0';
    std::uint16_t Number = 0;
    float Value = 0;
    float MinValue = 0;
    float MaxValue = 0;
    /// Steps per unit: 1 whole numbers, 10 one decimal, 100 two decimals.
    float Scale = 0;
    std::uint8_t EditType = 0;

    friend bool operator==(const TParameterRecord&, const TParameterRecord&) = default;
};

inline constexpr int MaxParameterLists = 300;

struct TParameterLists {
    OneBasedArray<TParameterRecord, MaxParameterLists> ParameterTable{};
    int ParameterCount = 0;
};

/// List numbers of the built-in lists the rest of the program reads by number.
namespace paramlist {
inline constexpr int UtilityKva = 1;
inline constexpr int UtilityVoltage = 2;
inline constexpr int UtilityImpedance = 3;
inline constexpr int UtilityIsc = 4;
inline constexpr int UserKva = 5;
inline constexpr int UserVoltage = 6;
inline constexpr int UserImpedance = 7;
inline constexpr int UserIsc = 8;
inline constexpr int MotorPower = 9;
inline constexpr int SystemQuantity = 10;
inline constexpr int SourceFrequency = 11;
inline constexpr int Efficiency = 12;
inline constexpr int SpareEfficiency = 13;
inline constexpr int PreExistingVthd = 14;
inline constexpr int PreExistingIthd = 15;
inline constexpr int PreExistingIrms = 16;
inline constexpr int HiddenPreExistingVthd = 17;
inline constexpr int HiddenPreExistingIthd = 18;
inline constexpr int HiddenPreExistingIrms = 19;
inline constexpr int BuiltInCount = 19;
} // namespace paramlist

/// Default and limits of a built-in list; the project file reader applies the same to the values it reads.
struct TBuiltInList {
    float Default, Min, Max, Scale;
};

/// The decimals a list's values are shown and written with: scale 1 whole numbers, 10 one decimal ... 10000 four
/// decimals.
int ScaleDecimals(float Scale) noexcept;

/// The definition of built-in list ListNo (1..paramlist::BuiltInCount).
const TBuiltInList& BuiltInList(int ListNo);

/// Validates one list and stores it as entry ListNo with Value := Default. An error is shown and ends the
/// program; the result is false then (for callers whose program end returns, as in tests).
bool DefineParameter(TParameterLists& lists, MessageService& messages, std::uint16_t ListNo, char Group,
                     char SubGroup, std::uint16_t Number, float Default, float Min, float Max, float Scale,
                     std::uint8_t EditType);

/// Defines the nineteen built-in lists in the order of their numbers; false when one failed.
bool DefineParameterLists(TParameterLists& lists, MessageService& messages);

} // namespace drelm::model
