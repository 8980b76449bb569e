#pragma once

#include <cstdint>
#include <span>

namespace drelm::shell {

enum class OptionEncoding { Text, Boolean, Integer, Decimal };

/// One value of the program's settings: where it lives, how it is encoded and what a read gives when it is
/// missing or unreadable. Every reader takes its default from here.
struct TOptionKey {
    const char* Section;
    const char* Name;
    OptionEncoding Encoding;
    const char* Default;
};

/// The settings' base key; sections are below it.
inline constexpr const char* BaseKey = "SOFTWARE\\Tamarel\\DRELM\\SETUP";

namespace options {
using enum OptionEncoding;
// clang-format off
inline constexpr TOptionKey OpenFileActive       {"OpenFile", "Active",         Text,    ""};
inline constexpr TOptionKey OpenFileName         {"OpenFile", "FileName",       Text,    ""};
inline constexpr TOptionKey OpenFileBringForward {"OpenFile", "BringForward",   Text,    ""};
inline constexpr TOptionKey ProgramPath          {"PROGRAM",  "PROGRAMPATH",    Text,    ""};
inline constexpr TOptionKey ProgramVersion       {"PROGRAM",  "PROGRAMVERSION", Text,    ""};
inline constexpr TOptionKey ProjectFolder        {"PROGRAM",  "PROJECTFOLDER",  Text,    ""};
inline constexpr TOptionKey ShowWelcomeMessage   {"PROGRAM",  "L1",             Boolean, "1"};
inline constexpr TOptionKey ShowIntroScreen      {"PROGRAM",  "L2",             Boolean, "1"};
inline constexpr TOptionKey GraphsInAmpsVolts    {"PROGRAM",  "L3",             Boolean, "0"};
inline constexpr TOptionKey GraphsIncludeFund    {"PROGRAM",  "L4",             Boolean, "0"};
inline constexpr TOptionKey Pcc1Enabled          {"PROGRAM",  "L51",            Boolean, "1"};
inline constexpr TOptionKey HiddenL6             {"PROGRAM",  "L6",             Boolean, "0"};
inline constexpr TOptionKey ShowTransformerLoad  {"PROGRAM",  "L7",             Boolean, "1"};
inline constexpr TOptionKey UpdateNotifyCopy     {"PROGRAM",  "L50",            Boolean, "0"};
inline constexpr TOptionKey MetricUnits          {"PROGRAM",  "PS",             Boolean, "0"};
inline constexpr TOptionKey History1             {"FHIS",     "H1",             Text,    ""};
inline constexpr TOptionKey History2             {"FHIS",     "H2",             Text,    ""};
inline constexpr TOptionKey History3             {"FHIS",     "H3",             Text,    ""};
inline constexpr TOptionKey History4             {"FHIS",     "H4",             Text,    ""};
inline constexpr TOptionKey LogoFileName         {"CUSTOMREP", "LOGOFN",        Text,    ""};
inline constexpr TOptionKey PreparedBy           {"USER",     "PREP",           Text,    ""};
inline constexpr TOptionKey CompanyInfo          {"USER",     "CPINFO",         Text,    ""};
inline constexpr TOptionKey VoltageLimitSpecial  {"LIMITS",   "VL_SPECIAL",     Decimal, "3.0"};
inline constexpr TOptionKey VoltageLimitGeneral  {"LIMITS",   "VL_GENERAL",     Decimal, "5.0"};
inline constexpr TOptionKey VoltageLimitDedicated{"LIMITS",   "VL_DEDICATED",   Decimal, "10.0"};
inline constexpr TOptionKey Pcc1Resolution       {"GRAPHS",   "PCC1RES",        Integer, "0"};
inline constexpr TOptionKey Pcc2Resolution       {"GRAPHS",   "PCC2RES",        Integer, "0"};
inline constexpr TOptionKey ReportChart1         {"PRG",      "G1",             Boolean, "1"};
inline constexpr TOptionKey ReportChart2         {"PRG",      "G2",             Boolean, "1"};
inline constexpr TOptionKey ReportChart3         {"PRG",      "G3",             Boolean, "1"};
inline constexpr TOptionKey ReportChart4         {"PRG",      "G4",             Boolean, "1"};
inline constexpr TOptionKey ReportChart5         {"PRG",      "G5",             Boolean, "1"};
inline constexpr TOptionKey ReportChart6         {"PRG",      "G6",             Boolean, "1"};
inline constexpr TOptionKey ReportSummaryOnly    {"PRG",      "PR1",            Boolean, "0"};
inline constexpr TOptionKey ReportFull           {"PRG",      "PR2",            Boolean, "1"};
inline constexpr TOptionKey ReportSystemData     {"PRG",      "PR2B",           Boolean, "1"};
inline constexpr TOptionKey ReportChartPages     {"PRG",      "PR2C",           Boolean, "1"};
inline constexpr TOptionKey UpdateNotification   {"AutomaticUpdate\\UpdateNotification", "UpdateNotification", Boolean, "0"};
inline constexpr TOptionKey FirstTimeStartId     {"AutomaticUpdate\\UpdateNotification", "FirstTimeStartID",   Text,    ""};
inline constexpr TOptionKey ProxyUse             {"AutomaticUpdate\\ProxySettings",      "USE",                Boolean, "0"};
inline constexpr TOptionKey ProxyAddress         {"AutomaticUpdate\\ProxySettings",      "ADDR",               Text,    ""};
inline constexpr TOptionKey ProxyPort            {"AutomaticUpdate\\ProxySettings",      "PORT",               Integer, "8080"};
inline constexpr TOptionKey ProxyUser            {"AutomaticUpdate\\ProxySettings",      "UN",                 Text,    ""};
inline constexpr TOptionKey ProxyPassword        {"AutomaticUpdate\\ProxySettings",      "PW",                 Text,    ""};
// clang-format on
} // namespace options

/// Every value of the table above, for tools and tests that walk all of them.
std::span<const TOptionKey> AllOptionKeys();

} // namespace drelm::shell
