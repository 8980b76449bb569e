#include "model/numbertext.h"

#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <tuple>
#include <QString>

namespace drelm::model {
namespace {

struct FloatCase {
    const char* text;
    bool readable;
    float value;
};

class ParseFloatNumberTest : public ::testing::TestWithParam<FloatCase> {};

TEST_P(ParseFloatNumberTest, ReadsTheWholeTextOrNothing) {
    const std::optional<float> value = ParseFloatNumber(QString::fromLatin1(GetParam().text));
    ASSERT_EQ(value.has_value(), GetParam().readable);
    if (value) {
        EXPECT_EQ(*value, GetParam().value);
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, ParseFloatNumberTest, ::testing::Values(
    FloatCase{"75000",     true,  75000.0f},
    FloatCase{"  75000",   true,  75000.0f},     // leading blanks are skipped
    FloatCase{"75000 ",    false, 0},            // a trailing blank is a character after the number
    FloatCase{"\t5",       false, 0},            // only code 32 counts as a blank
    FloatCase{"-0.5",      true,  -0.5f},
    FloatCase{"+12.25",    true,  12.25f},
    FloatCase{"1.5e2",     true,  150.0f},
    FloatCase{"1E-2",      true,  0.01f},        // rounded to float like a 32-bit field
    FloatCase{".5",        true,  0.5f},
    FloatCase{"5.",        true,  5.0f},
    FloatCase{"1e",        false, 0},            // an exponent needs digits
    FloatCase{"1,5",       false, 0},            // ',' is never a decimal separator in the files
    FloatCase{"",          false, 0},
    FloatCase{".",         false, 0},
    FloatCase{"inf",       false, 0},
    FloatCase{"nan",       false, 0},
    FloatCase{"0x10",      false, 0},
    FloatCase{"1e39",      false, 0},            // beyond the float range: unreadable, never infinite
    FloatCase{"-1e39",     false, 0},
    FloatCase{"1e-50",     true,  0.0f}));       // too small for a float: zero
// clang-format on

TEST(ScanNumber, GivesTheValueAndLengthOfTheLeadingNumber) {
    const std::optional<TNumberPrefix> number = ScanNumber(u"  12.5x");
    ASSERT_TRUE(number.has_value());
    EXPECT_EQ(number->value, 12.5);
    EXPECT_EQ(number->length, 6);
    // An 'e' without exponent digits ends the number before it.
    EXPECT_EQ(ScanNumber(u"3e+").value().length, 1);
    EXPECT_FALSE(ScanNumber(u"x12").has_value());
}

TEST(WithoutThousandSeparators, TakesTheSeparatorsOnlyWhereTheProgramPrintsThem) {
    // clang-format off
    const std::tuple<const char16_t*, QChar, std::optional<QString>> cases[] = {
        {u"31,500",      u',',      QStringLiteral(u"31500")},
        {u"1,234,567.5", u',',      QStringLiteral(u"1234567.5")},
        {u"999,999.70",  u',',      QStringLiteral(u"999999.70")},
        {u"31\u00a0500", u'\u00a0', QStringLiteral(u"31500")},    // a locale that groups with a no-break space
        {u"31500",       u',',      std::nullopt},    // nothing to take away
        {u"3,15",        u',',      std::nullopt},    // a decimal comma, not a group
        {u"1234,567",    u',',      std::nullopt},
        {u",500",        u',',      std::nullopt},
        {u"31,500,",     u',',      std::nullopt},
        {u"1.5,000",     u',',      std::nullopt},
        {u"31,5a0",      u',',      std::nullopt},
        {u"31.500",      u'.',      std::nullopt},    // '.' is the decimal point of the edits
    };
    // clang-format on
    for (const auto& [text, separator, plain] : cases)
        EXPECT_EQ(WithoutThousandSeparators(text, separator), plain) << QString::fromUtf16(text).toStdString();
}

TEST(ParseWholeNumber, AcceptsSignAndDigitsThatFitIn32Bits) {
    EXPECT_EQ(ParseWholeNumber(u" -12"), -12);
    EXPECT_EQ(ParseWholeNumber(u"+7"), 7);
    EXPECT_EQ(ParseWholeNumber(u"2147483647"), std::numeric_limits<std::int32_t>::max());
    EXPECT_FALSE(ParseWholeNumber(u"2147483648").has_value());
    EXPECT_FALSE(ParseWholeNumber(u"1.0").has_value());
    EXPECT_FALSE(ParseWholeNumber(u"-").has_value());
    EXPECT_FALSE(ParseWholeNumber(u"").has_value());
}

TEST(LeadingDigitsValue, TakesTheDigitsBeforeAnythingElse) {
    EXPECT_EQ(LeadingDigitsValue(u"10x"), 10);
    EXPECT_EQ(LeadingDigitsValue(u"1.7"), 1);
    EXPECT_EQ(LeadingDigitsValue(u"99999999999999"), std::numeric_limits<std::int32_t>::max());
    EXPECT_FALSE(LeadingDigitsValue(u"-1").has_value());
    EXPECT_FALSE(LeadingDigitsValue(u" 1").has_value());
    EXPECT_FALSE(LeadingDigitsValue(u"").has_value());
}

TEST(HarmonicLineOrder, NeedsHTwoDigitsEqualsAndTwoValueCharacters) {
    EXPECT_EQ(HarmonicLineOrder(u"H05=5.0"), 5);
    EXPECT_EQ(HarmonicLineOrder(u"H00=12"), 0);
    EXPECT_EQ(HarmonicLineOrder(u"H99=12"), 99);
    EXPECT_FALSE(HarmonicLineOrder(u"H05=5").has_value());
    EXPECT_FALSE(HarmonicLineOrder(u"H5=5.0").has_value());
    EXPECT_FALSE(HarmonicLineOrder(u"H05:5.0").has_value());
    EXPECT_FALSE(HarmonicLineOrder(u"h05=5.0").has_value());
}

} // namespace
} // namespace drelm::model
