#pragma once

#include "programstate.h"

#include <QString>

namespace drelm::model {

class MessageService;

inline constexpr double KwPerHp = 0.746;

double HpToKw(double Value);
double KwToHp(double Value);

/// A system's two motor powers.
struct TMotorPowers {
    float PowerHP = 0;
    float PowerkW = 0;
};
/// The powers a project file's "MHP=" value gives: the HP in 32 bits and the kW converted from it. In a project
/// in kW the kW is converted from the written value itself, so that the kW typed comes back without the HP's
/// rounding in between.
TMotorPowers MotorPowersOfFileText(double PowerHP, bool MetricUnits);
/// The "MHP=" value of a system: its HP with at least two decimals and as many more as it takes for the
/// record's own HP and kW to read back; for a record whose two powers no text gives together, its HP.
QString MotorPowerFileText(const TSystemRecord& record, bool MetricUnits);
/// Plain fixed-point text with at least MinDecimals decimals and as many more as it takes to read back as the
/// same 32-bit value.
QString RoundTripFixed(int MinDecimals, float Value);

/// Text with thousands separators and '.' as decimal point; result labels and the report.
QString FloatToThousands(const TNumberSeparators& separators, int Decimals, float Value);
/// Text with thousands separators and no decimals.
QString DoubleToThousands(const TNumberSeparators& separators, double Value);
/// Text with thousands separators and the locale's decimal separator.
QString DoubleToLocalThousands(const TNumberSeparators& separators, int Decimals, double Value);
/// Plain fixed-point text: '.' as decimal point, no separators; files and edits.
QString FloatToFixed(int Decimals, float Value);

/// File failures of the program's own, passed and shown like errno values; all lie above every errno value.
namespace fileerror {
inline constexpr int NotAPlainFile = 100001;    ///< a folder, device, pipe or socket where a file belongs
inline constexpr int LinkLeadsNowhere = 100002; ///< a symbolic link to nothing, or a loop of links
inline constexpr int TooLarge = 100003;         ///< larger than any file of its kind can be
inline constexpr int Utf16Text = 100004;        ///< a text file in UTF-16, which the readers do not take
inline constexpr int BinaryData = 100005;       ///< NUL bytes that are no UTF-16 text: no text file at all
} // namespace fileerror

/// The operating system's message for a failed file operation (an errno value), or the program's own for a
/// `fileerror` value.
QString FileErrorText(int Code);
/// Shows FileErrorText in a warning box. True when Code is not 0.
bool CheckIOError(MessageService& messages, int Code);

} // namespace drelm::model
