#include "databasefile.h"

#include "drivedesign.h"

#include <array>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <system_error>

namespace drelm::drivedb {
namespace {

// The program's loader reads lines ending in CR LF.
constexpr const char* LineEnd = "\r\n";
constexpr int HarmonicDecimals = 3;

template <typename... Format>
std::string ToChars(double value, Format... format) {
    std::array<char, 64> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format...);
    if (error != std::errc{}) {
        throw std::runtime_error("number does not fit its field");
    }
    return {buffer.data(), end};
}

/// Plain decimal with as few digits as the value needs: "7.5", "480", "100000".
std::string Plain(double value) {
    return ToChars(value, std::chars_format::fixed);
}

std::string Line(const std::string& key, const std::string& value) {
    return key + value + LineEnd;
}

std::string HarmonicLines(const HarmonicMagnitudes& percent) {
    std::string text;
    for (std::size_t k = 0; k < percent.size(); ++k) {
        const int order = static_cast<int>(k) + 1;
        const std::string key = std::string("H") + static_cast<char>('0' + order / 10) +
                                static_cast<char>('0' + order % 10) + "=";
        // Always with decimals: the loader skips a harmonic line of five characters.
        text += Line(key, ToChars(percent[k], std::chars_format::fixed, HarmonicDecimals));
    }
    return text;
}

std::string DriveSection(const DriveModel& model, const SimulatedEntry& entry) {
    std::string text = std::string("[DRIVE-START]") + LineEnd;
    text += Line("MDL=", model.name);
    text += Line("HPR=", Plain(model.motorHp));
    text += Line("VLT=", Plain(model.voltageClass));
    text += Line("SID=", std::to_string(model.applicationType));
    text += Line("ISC=", Plain(entry.isc));
    text += Line("BFR=", std::to_string(SupplyFrequency));
    text += Line("DCR=", model.integratedChoke ? "1" : "0");
    text += HarmonicLines(entry.steadyState.currentPercent);
    return text + "[DRIVE-END]" + LineEnd;
}

} // namespace

std::string DatabaseFileName(double voltageClass) {
    return "DRIVES" + Plain(voltageClass) + ".DRELM";
}

std::string ModelSectionsText(const SimulatedModel& model) {
    std::string text;
    for (const SimulatedEntry& entry : model.entries) {
        text += DriveSection(model.model, entry);
    }
    return text;
}

std::string DatabaseFileText(double voltageClass, std::span<const SimulatedModel> models) {
    std::string text =
        "Drive database, " + Plain(voltageClass) + " V class, written by drelm_drivedb." + LineEnd;
    text += std::string("Each spectrum is the simulated steady-state line current of a drive input stage.") +
            LineEnd;
    for (const SimulatedModel& model : models) {
        text += ModelSectionsText(model);
    }
    return text;
}

} // namespace drelm::drivedb
