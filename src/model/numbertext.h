#pragma once

#include <cstdint>
#include <optional>
#include <QString>
#include <QStringView>

namespace drelm::model {

/// A decimal number at the start of a text and the number of characters it takes, blanks before it included.
struct TNumberPrefix {
    double value = 0;
    qsizetype length = 0;
};

/// Reads a number the way the files write it, whatever the user's locale: leading blanks (code 32), an
/// optional sign, digits with an optional '.' and fraction (at least one digit in all), an optional exponent.
/// Returns nothing when the text does not start with a number.
std::optional<TNumberPrefix> ScanNumber(QStringView text);

/// The whole text is a number (leading blanks allowed, nothing after it).
std::optional<double> ParseNumber(QStringView text);

/// The whole text is a number (leading blanks allowed, nothing after it) that a 32-bit float can hold. A
/// value beyond the float range counts as unreadable rather than becoming infinite in a field the engine
/// divides by.
std::optional<float> ParseFloatNumber(QStringView text);

/// The whole text is an optional sign and decimal digits (leading blanks allowed, nothing after them) whose
/// value fits in 32 bits.
std::optional<std::int32_t> ParseWholeNumber(QStringView text);

/// The value of the decimal digits the text starts with, for values the files take without a conversion check
/// ("10x" gives 10), at most the largest 32-bit value; nothing when the text does not start with a digit.
std::optional<std::int32_t> LeadingDigitsValue(QStringView text) noexcept;

/// The order of a harmonic line of the files, "H", two digits, "=" and a value of at least two characters
/// ("H05=5" is too short to count); nothing when the line has not that shape. The order is not checked.
std::optional<int> HarmonicLineOrder(QStringView line) noexcept;

/// A number as the program prints it with thousands separators ("31,500", "1,234.5" with ','), without them;
/// nothing when the text holds no separator or holds one where the program puts none: digits in groups of
/// three after a first group of one to three, then perhaps '.' and digits. A separator '.' is the decimal
/// point of the plain numbers and never counts.
std::optional<QString> WithoutThousandSeparators(QStringView text, QChar separator);

/// The value as a 32-bit float, or nothing when it lies beyond the float range.
std::optional<float> ToFloat(double value) noexcept;

} // namespace drelm::model
