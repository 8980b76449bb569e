#pragma once

#include "projectglobals.h"

#include <QString>

namespace drelm::model {

class MessageService;

inline constexpr double KwPerHp = 0.746;

double HpToKw(double Value);
double KwToHp(double Value);

/// Text with thousands separators and '.' as decimal point; result labels and the report.
QString FloatToThousands(const TNumberSeparators& separators, int Decimals, float Value);
/// Text with thousands separators and no decimals.
QString DoubleToThousands(const TNumberSeparators& separators, double Value);
/// Text with thousands separators and the locale's decimal separator.
QString DoubleToLocalThousands(const TNumberSeparators& separators, int Decimals, double Value);
/// Plain fixed-point text: '.' as decimal point, no separators; files and edits.
QString FloatToFixed(int Decimals, float Value);

/// Shows the operating system's message for a failed file operation (an errno value) in a warning box.
/// True when Code is not 0.
bool CheckIOError(MessageService& messages, int Code);

} // namespace drelm::model
