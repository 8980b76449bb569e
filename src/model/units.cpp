#include "units.h"

#include "messageservice.h"
#include "numbertext.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>

namespace drelm::model {

namespace {

constexpr int SignificantDigits = 18;
constexpr int MaxDecimals = 60;

/// A non-negative value as decimal digits: value = 0.d1d2d3... x 10^(exponent + 1).
struct DecimalDigits {
    std::string digits;
    int exponent = 0;
};

/// The value's first 18 significant digits; the double nearest to the value is expanded exactly.
DecimalDigits significantDigits(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.*e", SignificantDigits - 1, value);
    const std::string s(text);
    const std::size_t e = s.find('e');
    DecimalDigits result;
    result.digits = s.substr(0, 1) + s.substr(2, e - 2);
    result.exponent = std::stoi(s.substr(e + 1));
    return result;
}

/// Rounds half up, away from zero, so that the last kept digit is the one of 10^-decimals.
void roundToDecimals(DecimalDigits& d, int decimals) {
    const int keep = d.exponent + 1 + decimals;
    if (keep >= static_cast<int>(d.digits.size()))
        return;
    if (keep < 0) {
        d.digits.clear();
        return;
    }
    const bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
    d.digits.resize(static_cast<std::size_t>(keep));
    if (!up)
        return;
    int i = keep - 1;
    while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9')
        d.digits[static_cast<std::size_t>(i--)] = '0';
    if (i >= 0) {
        ++d.digits[static_cast<std::size_t>(i)];
    } else {
        d.digits.insert(d.digits.begin(), '1');
        ++d.exponent;
    }
}

/// Digit of weight 10^power, 0 where the expansion holds none.
char digitOfWeight(const DecimalDigits& d, int power) {
    const int index = d.exponent - power;
    if (index < 0 || index >= static_cast<int>(d.digits.size()))
        return '0';
    return d.digits[static_cast<std::size_t>(index)];
}

struct FixedParts {
    QString integer;
    QString fraction;
};

FixedParts fixedParts(double magnitude, int decimals) {
    DecimalDigits d = significantDigits(magnitude);
    roundToDecimals(d, decimals);
    FixedParts parts;
    if (d.digits.empty() || d.exponent < 0) {
        parts.integer = QStringLiteral("0");
    } else {
        for (int power = d.exponent; power >= 0; --power)
            parts.integer += QChar::fromLatin1(digitOfWeight(d, power));
    }
    for (int power = -1; power >= -decimals; --power)
        parts.fraction += QChar::fromLatin1(digitOfWeight(d, power));
    return parts;
}

QString nonFiniteText(double value) {
    if (std::isnan(value))
        return QStringLiteral("NAN");
    return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

QString groupedThousands(const QString& integer, QChar separator) {
    QString grouped;
    const auto count = integer.size();
    for (qsizetype i = 0; i < count; ++i) {
        if (i > 0 && (count - i) % 3 == 0)
            grouped += separator;
        grouped += integer[i];
    }
    return grouped;
}

QString formatted(double value, int decimals, QChar decimalSep, const QChar* thousandSep) {
    if (!std::isfinite(value))
        return nonFiniteText(value);
    decimals = std::clamp(decimals, 0, MaxDecimals);
    const FixedParts parts = fixedParts(std::fabs(value), decimals);
    QString text = value < 0 ? QStringLiteral("-") : QString();
    text += thousandSep != nullptr ? groupedThousands(parts.integer, *thousandSep) : parts.integer;
    if (decimals > 0)
        text += decimalSep + parts.fraction;
    return text;
}

/// Result labels format thousands of single-precision values per recalculation, so floats with few
/// decimals take a shortcut that gives the same text without a decimal expansion: times 10^decimals a
/// float is exact in a double (24 + 14 bits), and no float lies so near a half that its first 18 digits
/// would round the other way.
constexpr int MaxShortcutDecimals = 4;
constexpr double ShortcutScale[MaxShortcutDecimals + 1] = {1, 10, 100, 1000, 10000};
constexpr double ShortcutLimit = 0x1p53;

bool hasShortcut(float value, int decimals) {
    return decimals >= 0 && decimals <= MaxShortcutDecimals &&
           std::fabs(static_cast<double>(value)) * ShortcutScale[decimals] < ShortcutLimit;
}

QString shortcutFormatted(float value, int decimals, const QChar* thousandSep) {
    const double scaled = std::fabs(static_cast<double>(value)) * ShortcutScale[decimals];
    double rounded = std::floor(scaled);
    if (scaled - rounded >= 0.5)
        rounded += 1.0; // half up, away from zero
    auto digits = static_cast<std::uint64_t>(rounded);
    char16_t text[40];
    char16_t* start = std::end(text);
    for (int i = 0; i < decimals; ++i, digits /= 10)
        *--start = static_cast<char16_t>(u'0' + digits % 10);
    if (decimals > 0)
        *--start = u'.';
    int integerDigits = 0;
    do {
        if (thousandSep != nullptr && integerDigits > 0 && integerDigits % 3 == 0)
            *--start = thousandSep->unicode();
        *--start = static_cast<char16_t>(u'0' + digits % 10);
        digits /= 10;
        ++integerDigits;
    } while (digits > 0);
    if (value < 0)
        *--start = u'-';
    return QString(reinterpret_cast<const QChar*>(start), std::end(text) - start);
}

QString floatFormatted(float value, int decimals, const QChar* thousandSep) {
    if (hasShortcut(value, decimals))
        return shortcutFormatted(value, decimals, thousandSep);
    return formatted(static_cast<double>(value), decimals, u'.', thousandSep);
}

/// Enough decimals for every value of a file (0.5 to 100000) to read back as the same 64-bit value.
constexpr int RoundTripDecimals = 17;

/// The value with at least minDecimals decimals and no more than it takes for readsBack to accept the text;
/// nothing when no text of the value is accepted.
template <typename ReadsBack>
std::optional<QString> shortestFixed(double value, int minDecimals, ReadsBack readsBack) {
    for (int decimals = minDecimals; decimals <= RoundTripDecimals; ++decimals) {
        QString text = formatted(value, decimals, u'.', nullptr);
        if (const std::optional<double> read = ParseNumber(text); read && readsBack(*read))
            return text;
    }
    return std::nullopt;
}

} // namespace

TMotorPowers MotorPowersOfFileText(double PowerHP, bool MetricUnits) {
    const auto hp = static_cast<float>(PowerHP);
    return {hp, static_cast<float>(HpToKw(MetricUnits ? PowerHP : static_cast<double>(hp)))};
}

QString MotorPowerFileText(const TSystemRecord& record, bool MetricUnits) {
    const auto readsBackAsRecord = [&record, MetricUnits](double written) {
        const TMotorPowers read = MotorPowersOfFileText(written, MetricUnits);
        return read.PowerHP == record.PowerHP && read.PowerkW == record.PowerkW;
    };
    // In kW the power typed is the kW: converted to HP without a rounding to 32 bits in between.
    const double hp = MetricUnits ? KwToHp(record.PowerkW) : static_cast<double>(record.PowerHP);
    if (std::optional<QString> text = shortestFixed(hp, 2, readsBackAsRecord))
        return *std::move(text);
    // Two powers that no text gives together: the HP is kept.
    return RoundTripFixed(2, record.PowerHP);
}

QString RoundTripFixed(int MinDecimals, float Value) {
    const auto readsBack = [Value](double written) { return static_cast<float>(written) == Value; };
    return shortestFixed(Value, MinDecimals, readsBack).value_or(FloatToFixed(MinDecimals, Value));
}

double HpToKw(double Value) {
    return Value * KwPerHp;
}

double KwToHp(double Value) {
    return Value / KwPerHp;
}

QString FloatToThousands(const TNumberSeparators& separators, int Decimals, float Value) {
    return floatFormatted(Value, Decimals, &separators.ThousandSep);
}

QString DoubleToThousands(const TNumberSeparators& separators, double Value) {
    return formatted(Value, 0, u'.', &separators.ThousandSep);
}

QString DoubleToLocalThousands(const TNumberSeparators& separators, int Decimals, double Value) {
    return formatted(Value, Decimals, separators.DecimalSep, &separators.ThousandSep);
}

QString FloatToFixed(int Decimals, float Value) {
    return floatFormatted(Value, Decimals, nullptr);
}

QString FileErrorText(int Code) {
    switch (Code) {
    case fileerror::NotAPlainFile:
        return QStringLiteral("This is not a plain file: it is a folder, a device or a pipe.");
    case fileerror::LinkLeadsNowhere:
        return QStringLiteral("This is a link that leads to no file, or back to itself.");
    case fileerror::TooLarge:
        return QStringLiteral("The file is far larger than any file of its kind and was not read.");
    case fileerror::Utf16Text:
        return QStringLiteral("The file is in UTF-16 text, which cannot be read. Save it as plain text "
                              "(ANSI or UTF-8) and try again.");
    case fileerror::BinaryData:
        return QStringLiteral("The file holds binary data: it is not a text file this program can read.");
    default:
        return QString::fromStdString(std::generic_category().message(Code));
    }
}

bool CheckIOError(MessageService& messages, int Code) {
    if (Code == 0)
        return false;
    messages.warning(FileErrorText(Code));
    return true;
}

} // namespace drelm::model
