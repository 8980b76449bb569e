#include "numbertext.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <QList>
#include <QString>
#include <string>

namespace drelm::model {

namespace {

bool isDigit(QChar c) noexcept {
    return c >= u'0' && c <= u'9';
}

qsizetype skipBlanks(QStringView text, qsizetype at) noexcept {
    while (at < text.size() && text[at] == u' ')
        ++at;
    return at;
}

qsizetype skipDigits(QStringView text, qsizetype at) noexcept {
    while (at < text.size() && isDigit(text[at]))
        ++at;
    return at;
}

qsizetype skipSign(QStringView text, qsizetype at) noexcept {
    return at < text.size() && (text[at] == u'+' || text[at] == u'-') ? at + 1 : at;
}

/// End of the exponent that starts at `at`, or `at` itself when there is no complete exponent there.
qsizetype exponentEnd(QStringView text, qsizetype at) noexcept {
    if (at >= text.size() || (text[at] != u'e' && text[at] != u'E'))
        return at;
    const qsizetype digits = skipSign(text, at + 1);
    const qsizetype end = skipDigits(text, digits);
    return end > digits ? end : at;
}

/// The C library's conversion under the "C" locale, so that the user's decimal separator plays no part.
double convertValidatedNumber(const std::string& number) {
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t{});
    return strtod_l(number.c_str(), nullptr, cLocale);
}

} // namespace

std::optional<TNumberPrefix> ScanNumber(QStringView text) {
    const qsizetype start = skipBlanks(text, 0);
    const qsizetype integerStart = skipSign(text, start);
    qsizetype at = skipDigits(text, integerStart);
    qsizetype digitCount = at - integerStart;
    if (at < text.size() && text[at] == u'.') {
        const qsizetype fractionEnd = skipDigits(text, at + 1);
        digitCount += fractionEnd - (at + 1);
        at = fractionEnd;
    }
    if (digitCount == 0)
        return std::nullopt;
    at = exponentEnd(text, at);
    const std::string number = text.sliced(start, at - start).toLatin1().toStdString();
    return TNumberPrefix{convertValidatedNumber(number), at};
}

std::optional<QString> WithoutThousandSeparators(QStringView text, QChar separator) {
    if (separator == u'.' || !text.contains(separator))
        return std::nullopt;
    const qsizetype point = text.indexOf(u'.');
    const QStringView fraction = point < 0 ? QStringView() : text.sliced(point + 1);
    if (skipDigits(fraction, 0) != fraction.size())
        return std::nullopt;
    QString plain;
    const QList<QStringView> groups = (point < 0 ? text : text.first(point)).split(separator);
    for (qsizetype i = 0; i < groups.size(); ++i) {
        const QStringView group = groups[i];
        const bool sized = i == 0 ? !group.isEmpty() && group.size() <= 3 : group.size() == 3;
        if (!sized || skipDigits(group, 0) != group.size())
            return std::nullopt;
        plain += group;
    }
    if (point >= 0)
        plain += text.sliced(point);
    return plain;
}

std::optional<float> ToFloat(double value) noexcept {
    if (!(std::fabs(value) <= static_cast<double>(std::numeric_limits<float>::max())))
        return std::nullopt;
    return static_cast<float>(value);
}

std::optional<double> ParseNumber(QStringView text) {
    const std::optional<TNumberPrefix> number = ScanNumber(text);
    if (!number || number->length != text.size())
        return std::nullopt;
    return number->value;
}

std::optional<float> ParseFloatNumber(QStringView text) {
    const std::optional<double> number = ParseNumber(text);
    return number ? ToFloat(*number) : std::nullopt;
}

std::optional<std::int32_t> ParseWholeNumber(QStringView text) {
    const qsizetype start = skipBlanks(text, 0);
    const qsizetype digits = skipSign(text, start);
    const qsizetype end = skipDigits(text, digits);
    if (end == digits || end != text.size())
        return std::nullopt;
    bool ok = false;
    const std::int32_t value = text.sliced(start).toString().toInt(&ok, 10);
    return ok ? std::optional(value) : std::nullopt;
}

std::optional<int> HarmonicLineOrder(QStringView line) noexcept {
    if (line.size() < 6 || line[0] != u'H' || !isDigit(line[1]) || !isDigit(line[2]) || line[3] != u'=')
        return std::nullopt;
    return (line[1].unicode() - u'0') * 10 + (line[2].unicode() - u'0');
}

std::optional<std::int32_t> LeadingDigitsValue(QStringView text) noexcept {
    if (text.isEmpty() || !isDigit(text[0]))
        return std::nullopt;
    constexpr std::int64_t largest = std::numeric_limits<std::int32_t>::max();
    std::int64_t value = 0;
    for (qsizetype at = 0; at < text.size() && isDigit(text[at]); ++at)
        value = std::min(largest, value * 10 + (text[at].unicode() - u'0'));
    return static_cast<std::int32_t>(value);
}

} // namespace drelm::model
