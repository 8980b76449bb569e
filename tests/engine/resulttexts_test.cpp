/*
 * Checks the text helpers that turn results into label text. ApplicationTypeName maps a
 * configuration code and DC-link flag to a name, VerdictText and PowerUnitText give verdict words
 * and units, the number helpers apply a thousands separator, and SystemSummaryTexts lays out one
 * system's values PCC by PCC.
 */
#include "engine/resulttexts.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace drelm::engine {
namespace {

// One row of the table: configuration code, built-in DC-link flag, and the expected name.
struct TypeNameCase {
    std::int32_t code;
    bool dcLink;
    const char* name;
};

// Per the rows, the flag changes the name only for some codes (4 with and without it), code 0
// ignores it, and 12 and -1 give "N/A".
class ApplicationTypeNameTest : public ::testing::TestWithParam<TypeNameCase> {};

TEST_P(ApplicationTypeNameTest, NamesTheType) {
    EXPECT_EQ(ApplicationTypeName(GetParam().code, GetParam().dcLink), QString::fromLatin1(GetParam().name));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Codes, ApplicationTypeNameTest, ::testing::Values(
    TypeNameCase{0,  true,  "Linear System"},
    TypeNameCase{1,  true,  "6 Pulse System (Int. 3% DC-Link Choke)"},
    TypeNameCase{2,  true,  "6 Pulse System with 3% DC-Link Choke"},
    TypeNameCase{4,  true,  "6 Pulse System with 3% AC-Line Reactor (Int. 3% DC-Link Choke)"},
    TypeNameCase{4,  false, "6 Pulse System with 3% AC-Line Reactor"},
    TypeNameCase{6,  false, "6 Pulse System with 5% DC-Link Choke and 3% AC-Line Reactor"},
    TypeNameCase{7,  true,  "6 Pulse System with 5% AC-Line Reactor (Int. 3% DC-Link Choke)"},
    TypeNameCase{9,  false, "6 Pulse System with 5% DC-Link Choke and 5% AC-Line Reactor"},
    TypeNameCase{10, true,  "12 Pulse System"},
    TypeNameCase{11, false, "18 Pulse System"},
    TypeNameCase{12, false, "N/A"},
    TypeNameCase{-1, false, "N/A"}));
// clang-format on

TEST(ResultTexts, VerdictsAndUnits) {
    EXPECT_EQ(VerdictText(true), u"Yes"_s);
    EXPECT_EQ(VerdictText(false), u"No"_s);
    // A false second argument gives "N/A" whatever the first one is.
    EXPECT_EQ(VerdictText(true, false), u"N/A"_s);
    EXPECT_EQ(PowerUnitText(true), u"kW"_s);
    EXPECT_EQ(PowerUnitText(false), u"HP"_s);
}

// Result values take the locale's thousands separator and always the decimal point.
TEST(ResultTexts, NumbersTakeTheThousandsSeparatorGiven) {
    const model::TNumberSeparators english;
    // Only the thousands separator reaches the text: 1176.04 becomes "1.176.0" with a point still
    // before the decimal.
    const model::TNumberSeparators german{u',', u'.'};
    EXPECT_EQ(OneDecimalText(english, 1176.04f), u"1,176.0"_s);
    EXPECT_EQ(OneDecimalText(german, 1176.04f), u"1.176.0"_s);
    EXPECT_EQ(LoadPercentText(german, 85.25f), u"85.3 %"_s);
    EXPECT_EQ(TransformerLoadCaption(english, 1234.54f), u"Load: (1,234.5 %)"_s);
    // Installed power is rounded to whole units: 12345.6 gives 12346, shown as "12.346".
    EXPECT_EQ(InstalledPowerText(german, 12345.6f), u"12.346"_s);
}

// Three PCCs in the order PCC1, PCC2, PCC3; PCC3 shows what the calculation carries for it.
TEST(ResultTexts, SummaryTextsGoPccByPcc) {
    SystemResults system;
    system.Summary.FundamentalAmps = PccValues(4.78f, 137.4f);
    // PCC3 gets its own value, 99, so the third text proves it is read from PCC3 and not copied
    // from PCC2.
    system.Summary.FundamentalAmps[3] = 99.0f;
    system.Compliance.Verdicts.Iec = PccValues(true, false);
    // Default separators give a comma for thousands, and 4.78 rounds to "4.8".
    const SummaryTexts texts = SystemSummaryTexts({}, system);
    EXPECT_EQ(texts.FundamentalAmps, (SummaryTexts::PccTexts{u"4.8"_s, u"137.4"_s, u"99.0"_s}));
    EXPECT_EQ(texts.Iec, (SummaryTexts::PccTexts{u"Yes"_s, u"No"_s, u"No"_s}));
}

} // namespace
} // namespace drelm::engine
