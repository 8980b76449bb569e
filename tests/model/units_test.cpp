/*
 * Tests the horsepower and kilowatt conversion, the motor power text stored in files, the fixed
 * and thousands-grouped number text, and the I/O error message. Motor power text goes out through
 * MotorPowerFileText and back through ParseNumber and MotorPowersOfFileText, and must rebuild both
 * stored powers exactly. FloatToThousands and FloatToFixed are checked against tables and then
 * against DoubleToLocalThousands on 50,000 seeded random values. CheckIOError is observed through
 * the messages it records in a ScriptedMessageService.
 */
#include "model/numbertext.h"
#include "model/units.h"
#include "support/scriptedmessageservice.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <random>

namespace drelm::model {
namespace {

// The first separator is the decimal one and the second groups thousands, as German's "1.234,50"
// shows.
const TNumberSeparators English{u'.', u','};
const TNumberSeparators German{u',', u'.'};

// 100 HP × 0.746 = 74.6 kW, and 7.5 kW / 0.746 = 10.0536 HP.
TEST(UnitConversion, UsesPoint746KilowattPerHorsepower) {
    EXPECT_DOUBLE_EQ(HpToKw(100), 74.6);
    EXPECT_DOUBLE_EQ(KwToHp(74.6), 100);
    EXPECT_NEAR(KwToHp(7.5), 10.0536, 1e-4);
    EXPECT_NEAR(KwToHp(HpToKw(37.3)), 37.3, 1e-12);
}

/// A system's powers as the system page stores a power typed in the unit: the other converted from it.
TSystemRecord typedPower(bool metricUnits, float power) {
    // The typed power is stored exactly, and the other one is converted from it and rounded to
    // float.
    TSystemRecord record;
    record.PowerkW = metricUnits ? power : static_cast<float>(HpToKw(power));
    record.PowerHP = metricUnits ? static_cast<float>(KwToHp(power)) : power;
    return record;
}

// Every motor power the system page takes (5 to 500 with two decimals) in either unit is written so that it
// reads back as both of the record's powers: typed in HP with its two decimals, typed in kW with a few more.
TEST(MotorPowerFileText, EveryTypedPowerReadsBackAsBothPowers) {
    // 49,501 values for each unit, from 5.00 to 500.00.
    for (const bool metricUnits : {false, true}) {
        int longest = 0;
        for (int hundredths = 500; hundredths <= 50000; ++hundredths) {
            // e.g. 7525 hundredths becomes 75.25f.
            const float typed = static_cast<float>(hundredths / 100.0);
            const TSystemRecord record = typedPower(metricUnits, typed);
            const QString text = MotorPowerFileText(record, metricUnits);
            // A text that does not parse reads as 0, which then fails the comparisons.
            const TMotorPowers read = MotorPowersOfFileText(ParseNumber(text).value_or(0), metricUnits);
            ASSERT_EQ(read.PowerHP, record.PowerHP) << text.toStdString();
            ASSERT_EQ(read.PowerkW, record.PowerkW) << text.toStdString();
            // Decimals are counted after the point, so the text must contain one.
            const qsizetype decimals = text.size() - text.indexOf(u'.') - 1;
            ASSERT_GE(decimals, 2) << text.toStdString();
            longest = std::max(longest, static_cast<int>(decimals));
        }
        // HP texts keep exactly two decimals, while kW texts may need up to 9 to read back the
        // same float.
        EXPECT_LE(longest, metricUnits ? 9 : 2) << (metricUnits ? "kW" : "HP");
    }
    EXPECT_EQ(MotorPowerFileText(typedPower(false, 75), false), QStringLiteral("75.00"));
    // A kW power whose HP has two exact decimals is written as that HP: 74.6 kW gives 100 HP,
    // "100.00".
    EXPECT_EQ(MotorPowerFileText(typedPower(true, 74.6f), true), QStringLiteral("100.00"));
}

TEST(MotorPowerFileText, TwoPowersThatDoNotBelongTogetherKeepTheHp) {
    TSystemRecord record;
    record.PowerHP = 75;
    record.PowerkW = 99;
    // When the pair does not convert into each other, both unit modes write the HP.
    EXPECT_EQ(MotorPowerFileText(record, true), QStringLiteral("75.00"));
    EXPECT_EQ(MotorPowerFileText(record, false), QStringLiteral("75.00"));
}

TEST(RoundTripFixed, TakesTheDecimalsTheValueNeeds) {
    // Three decimals at least, more when the float needs them to read back: 0.9125 needs four.
    EXPECT_EQ(RoundTripFixed(3, 0.955f), QStringLiteral("0.955"));
    EXPECT_EQ(RoundTripFixed(3, 0.5f), QStringLiteral("0.500"));
    EXPECT_EQ(RoundTripFixed(3, 0.9125f), QStringLiteral("0.9125"));
    const float third = 1.0f / 3.0f;
    EXPECT_EQ(static_cast<float>(ParseNumber(RoundTripFixed(3, third)).value_or(0)), third);
}

struct ThousandsCase {
    float value;
    int decimals;
    const char* text;
};

class FloatToThousandsTest : public ::testing::TestWithParam<ThousandsCase> {};

TEST_P(FloatToThousandsTest, FormatsToTheDigit) {
    EXPECT_EQ(FloatToThousands(English, GetParam().decimals, GetParam().value),
              QString::fromLatin1(GetParam().text));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, FloatToThousandsTest, ::testing::Values(
    ThousandsCase{999.5f,       2, "999.50"},
    ThousandsCase{1000.0f,      2, "1,000.00"},
    ThousandsCase{-1234.567f,   2, "-1,234.57"},
    ThousandsCase{0.0f,         2, "0.00"},
    ThousandsCase{1234.5f,      1, "1,234.5"},
    ThousandsCase{1234567.0f,   0, "1,234,567"},
    ThousandsCase{-0.001f,      2, "-0.00"},      // the sign stays
    ThousandsCase{0.125f,       2, "0.13"},       // half away from zero
    ThousandsCase{2.5f,         0, "3"},
    ThousandsCase{-2.5f,        0, "-3"},
    ThousandsCase{12.345f,      2, "12.35"},      // held as 12.34500027
    ThousandsCase{0.92f,        3, "0.920"},      // held as 0.9200000167
    ThousandsCase{85.25f,       1, "85.3"},
    ThousandsCase{0.004f,       2, "0.00"},
    ThousandsCase{0.006f,       2, "0.01"},
    ThousandsCase{0.6f,         0, "1"},
    // Separators by the digits of the rounded text, one every three digits.
    ThousandsCase{999.7f,       0, "1,000"},
    ThousandsCase{999999.7f,    0, "1,000,000"},
    ThousandsCase{999.996f,     2, "1,000.00"},
    ThousandsCase{100000.0f,    1, "100,000.0"}));
// clang-format on

TEST(DoubleToThousands, GroupsEveryThreeDigitsAndRoundsHalfUp) {
    // 999.5 rounds up to 1,000, and -1234.4 rounds toward zero to -1,234.
    EXPECT_EQ(DoubleToThousands(English, 1234567890123.0), QStringLiteral("1,234,567,890,123"));
    EXPECT_EQ(DoubleToThousands(English, 999.5), QStringLiteral("1,000"));
    EXPECT_EQ(DoubleToThousands(English, -1234.4), QStringLiteral("-1,234"));
    EXPECT_EQ(DoubleToThousands(German, 1234567.0), QStringLiteral("1.234.567"));
}

TEST(DoubleToLocalThousands, UsesTheLocalesDecimalSeparator) {
    EXPECT_EQ(DoubleToLocalThousands(German, 2, 1234.5), QStringLiteral("1.234,50"));
    // 97.98 at one decimal rounds to 98.0.
    EXPECT_EQ(DoubleToLocalThousands(English, 1, 97.98), QStringLiteral("98.0"));
    EXPECT_EQ(DoubleToLocalThousands(German, 0, 1234.5), QStringLiteral("1.235"));
}

TEST(FloatToThousands, AlwaysUsesThePointAsDecimalSeparator) {
    // Even with German separators the decimal stays a point, giving "1.234.5".
    EXPECT_EQ(FloatToThousands(German, 1, 1234.5f), QStringLiteral("1.234.5"));
}

struct FixedCase {
    float value;
    int decimals;
    const char* text;
};

class FloatToFixedTest : public ::testing::TestWithParam<FixedCase> {};

TEST_P(FloatToFixedTest, WritesPlainFixedPoint) {
    EXPECT_EQ(FloatToFixed(GetParam().decimals, GetParam().value), QString::fromLatin1(GetParam().text));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, FloatToFixedTest, ::testing::Values(
    FixedCase{100.0f,     2, "100.00"},
    FixedCase{0.125f,     2, "0.13"},
    FixedCase{12.345f,    2, "12.35"},
    FixedCase{0.955f,     3, "0.955"},
    FixedCase{75.0f,      2, "75.00"},
    FixedCase{31.25f,     2, "31.25"},
    FixedCase{123456.0f,  0, "123456"},
    FixedCase{-5.5f,      1, "-5.5"},
    FixedCase{0.884f,     2, "0.88"},
    FixedCase{0.886f,     2, "0.89"},
    // Only the first 18 significant digits of the expansion count.
    FixedCase{1e20f,      0, "100000002004087734000"}));
// clang-format on

TEST(FloatToThousands, EqualsTheFullDecimalExpansionOfTheValue) {
    // Single-precision labels take a shortcut; the double helpers always expand the value's digits.
    std::mt19937 random(1103);
    // Magnitudes range from 10^-7 to 10^17. The fixed seed makes each run check the same values.
    std::uniform_real_distribution<double> exponent(-7.0, 17.0);
    for (int i = 0; i < 50000; ++i) {
        const double magnitude = std::pow(10.0, exponent(random));
        // Every other value is a multiple of 1/256, on or near a half of the last shown decimal.
        const float value =
            static_cast<float>(i % 2 == 0 ? magnitude : std::round(magnitude * 256.0) / 256.0) *
            (i % 3 == 0 ? -1.0f : 1.0f);
        // Decimals cycle 0 to 4, and every third value is negative.
        const int decimals = i % 5;
        const QString expanded = DoubleToLocalThousands(English, decimals, static_cast<double>(value));
        ASSERT_EQ(FloatToThousands(English, decimals, value), expanded) << value << ", " << decimals;
        // Both float writers must match the full expansion, and FloatToFixed differs from it only
        // by having no grouping commas.
        ASSERT_EQ(FloatToFixed(decimals, value), QString(expanded).remove(u',')) << value << ", " << decimals;
    }
}

TEST(NumberText, NonFiniteValuesNeverLookLikeNumbers) {
    // NaN becomes "NAN" and negative infinity "-INF", with no digits that could be taken as a
    // value.
    EXPECT_EQ(FloatToFixed(2, std::numeric_limits<float>::quiet_NaN()), QStringLiteral("NAN"));
    EXPECT_EQ(FloatToThousands(English, 1, -std::numeric_limits<float>::infinity()), QStringLiteral("-INF"));
}

TEST(CheckIOError, ZeroShowsNothing) {
    test::ScriptedMessageService messages;
    // Zero returns false and records no message.
    EXPECT_FALSE(CheckIOError(messages, 0));
    EXPECT_TRUE(messages.messages().empty());
}

TEST(CheckIOError, ShowsTheSystemsMessageAsAWarning) {
    test::ScriptedMessageService messages;
    // ENOENT gives exactly one Warning with an Ok button whose text is the system's description of
    // that errno.
    EXPECT_TRUE(CheckIOError(messages, ENOENT));
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].type, MessageType::Warning);
    EXPECT_EQ(messages.messages()[0].buttons, MessageButtons::Ok);
    EXPECT_EQ(messages.messages()[0].text, QStringLiteral("No such file or directory"));
}

} // namespace
} // namespace drelm::model
