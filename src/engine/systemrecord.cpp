#include "systemrecord.h"

#include "checkedmath.h"
#include "model/units.h"

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace drelm::engine {

namespace {

/// Keys above this are taken as "no short-circuit data" and never used as an upper candidate.
constexpr float HighestUpperKey = 1.0E9f;

struct Bracket {
    int lower = 0;
    int upper = 0;
};

/// Among the filled slots, the one with the largest key at or below T and the one with the smallest key at
/// or above T (that key not above 1.0E9); on equal keys the later slot.
Bracket bracketOf(const model::TDriveCandidates& candidates, int filled, float T) {
    Bracket bracket;
    for (int k = 1; k <= filled; ++k) {
        const float key = candidates.Key[k];
        if (key <= T && (bracket.lower == 0 || key >= candidates.Key[bracket.lower]))
            bracket.lower = k;
        if (key >= T && key <= HighestUpperKey &&
            (bracket.upper == 0 || key <= candidates.Key[bracket.upper]))
            bracket.upper = k;
    }
    return bracket;
}

const model::TDriveRecord& entryOf(const model::TDriveTable& table, std::int32_t number) {
    if (!table.contains(number))
        throw CalculationFailure("Drive entry out of range");
    return table[number];
}

void interpolate(const model::TDriveCandidates& candidates, const Bracket& bracket, float T,
                 model::THarmonicSpectrum& spectrum) {
    const auto& low = candidates.Spectrum[bracket.lower];
    const auto& high = candidates.Spectrum[bracket.upper];
    const double lowKey = candidates.Key[bracket.lower];
    const double keySpan = static_cast<double>(candidates.Key[bracket.upper]) - lowKey;
    const double fromLow = static_cast<double>(T) - lowKey;
    for (int h = 1; h <= model::HarmonicCount; ++h) {
        const double l = low[h];
        spectrum[h] =
            checked::Store(l + checked::Divide(fromLow * (static_cast<double>(high[h]) - l), keySpan));
    }
}

/// T limited to the span of the filled slots' keys. A fit holds only where its drive was measured; beyond
/// that a quadratic runs off into no distortion at all or into the 100 % limit.
float withinKeySpan(const model::TDriveCandidates& candidates, int filled, float T) {
    float lowest = candidates.Key[1];
    float highest = candidates.Key[1];
    for (int k = 2; k <= filled; ++k) {
        lowest = std::min(lowest, candidates.Key[k]);
        highest = std::max(highest, candidates.Key[k]);
    }
    return std::clamp(T, lowest, highest);
}

/// Scales orders 2 to 50 so that their root sum of squares is the current distortion the entry's fit gives
/// at T, limited to 0..100 %.
void rescale(const model::TDriveRecord& fitted, float T, model::THarmonicSpectrum& spectrum) {
    if (fitted.IxA == 0.0f && fitted.IxB == 0.0f && fitted.IxC == 0.0f)
        return;
    const double t = T;
    const double fit = static_cast<double>(fitted.IxA) * t * t + static_cast<double>(fitted.IxB) * t +
                       static_cast<double>(fitted.IxC);
    const double ithd = std::clamp(checked::Finite(fit), 0.0, 100.0);
    double sumOfSquares = 0;
    for (int h = 2; h <= model::HarmonicCount; ++h)
        sumOfSquares += static_cast<double>(spectrum[h]) * static_cast<double>(spectrum[h]);
    const double scale = checked::Divide(ithd * ithd, sumOfSquares);
    for (int h = 2; h <= model::HarmonicCount; ++h) {
        const double order = spectrum[h];
        spectrum[h] = checked::Store(checked::Root(scale * order * order));
    }
}

/// Whether the user changed what the change test compares.
bool changedByUser(const model::TSystemRecord& before, const model::TSystemRecord& after) {
    return before.SystemIdentification != after.SystemIdentification ||
           before.ApplicationType != after.ApplicationType || before.PowerHP != after.PowerHP ||
           before.PowerkW != after.PowerkW || before.PowerFactorOrEfficiency != after.PowerFactorOrEfficiency;
}

std::uint16_t quantityOf(float value) {
    const double rounded = std::nearbyint(static_cast<double>(value));
    if (!(std::fabs(rounded) < 0x1p63))
        throw CalculationFailure("Invalid floating point operation");
    // Kept in 16 bits as a 16-bit field keeps any whole number.
    return static_cast<std::uint16_t>(static_cast<std::int64_t>(rounded));
}

/// The motor power edit shows two decimals.
constexpr int MotorPowerDecimals = 2;

/// Whether the page's power is the record's own as the edit shows it. Converting that rounded figure would
/// move a power the user left alone: 6.04 HP shows as 4.51 kW, which is 6.05 HP.
bool showsStoredPower(bool metricUnits, const model::TSystemRecord& record, float power) {
    const float stored = metricUnits ? record.PowerkW : record.PowerHP;
    return model::FloatToFixed(MotorPowerDecimals, power) == model::FloatToFixed(MotorPowerDecimals, stored);
}

/// The power in the page's unit, and the other one converted from it.
void storePower(bool metricUnits, float power, model::TSystemRecord& record) {
    if (metricUnits) {
        record.PowerkW = power;
        record.PowerHP = checked::Store(model::KwToHp(power));
    } else {
        record.PowerHP = power;
        record.PowerkW = checked::Store(model::HpToKw(power));
    }
}

void copyPageIntoRecord(EngineContext& ctx, int n, model::TSystemRecord& record) {
    EditorControls& controls = ctx.controls;
    auto& parameters = ctx.globals.Parameters.ParameterTable;
    record.SystemIdentification = controls.text("SystemIndentification"_L1);
    if (record.SystemIdentification.isEmpty())
        record.SystemIdentification = GetSystemCaption(ctx.globals, n).value_or(QString());
    record.ApplicationType = ctx.operations.GetApplicationType();
    controls.setText("SystemIndentification"_L1, record.SystemIdentification);
    ctx.operations.Set_Application_Type(record.ApplicationType);

    const float power = parameters[model::paramlist::MotorPower].Value;
    if (!showsStoredPower(ctx.globals.MetricUnits, record, power))
        storePower(ctx.globals.MetricUnits, power, record);
    record.Quantity = quantityOf(parameters[model::paramlist::SystemQuantity].Value);
    if (record.Quantity == 0) {
        record.Quantity = 1;
        parameters[model::paramlist::SystemQuantity].Value = 1;
    }
    record.PowerFactorOrEfficiency = parameters[model::paramlist::Efficiency].Value;
    record.CatalogNumber = controls.text("CatNumber"_L1);
}

/// Runs one record update under its guard: set_fields, the snapshot, the given copy, the spectrum and the
/// change test. A failure ends it silently and keeps what was written.
template <typename CopyPage>
void updateRecord(EngineContext& ctx, int n, CopyPage copyPage) {
    if (!decltype(model::ProjectGlobals::SystemRecords)::contains(n))
        return;
    try {
        ctx.operations.set_fields(1);
        model::TSystemRecord& record = ctx.globals.SystemRecords[n];
        const model::TSystemRecord before = record;
        copyPage(record);
        BuildSystemSpectrum(ctx.driveTable(), ctx.globals.DriveCandidates, ctx.calc.SelectedDrive,
                            ctx.calc.TransformerResults.UserShortCircuitAmps, record);
        if (changedByUser(before, record))
            ctx.globals.ProjectModified = true;
    } catch (...) {
        // Any failure, the window's included, ends the update; what was written stays.
    }
}

} // namespace

bool IsValidSystemIndex(const model::ProjectGlobals& globals, int n) noexcept {
    return n >= 1 && n <= model::MaxSystems && n <= globals.SystemCount;
}

std::optional<QString> GetSystemCaption(const model::ProjectGlobals& globals, int n) {
    if (!IsValidSystemIndex(globals, n))
        return std::nullopt;
    const QString& identification = globals.SystemRecords[n].SystemIdentification;
    if (!identification.isEmpty())
        return identification;
    return u"Load System: "_s + QString::number(n).rightJustified(3, u'0');
}

void BuildSystemSpectrum(const model::TDriveTable& table, const model::TDriveCandidates& candidates,
                         std::int32_t SelectedDrive, float T, model::TSystemRecord& record) {
    model::THarmonicSpectrum& spectrum = record.Spectrum;
    spectrum.fill(0.0f);
    if (record.ApplicationType == model::apptype::Linear || SelectedDrive == 0)
        return;
    const model::TDriveRecord& selected = entryOf(table, SelectedDrive);
    record.CatalogNumber = selected.Model;
    record.DcLinkFlag = selected.DcLinkFlag;
    const int filled = candidates.filledCount();
    if (filled == 1) {
        spectrum = selected.Spectrum;
        return;
    }
    const Bracket bracket = bracketOf(candidates, filled, T);
    if (bracket.lower != 0 && bracket.upper != 0 && bracket.lower != bracket.upper)
        interpolate(candidates, bracket, T, spectrum);
    else if (bracket.lower != 0 || bracket.upper != 0)
        spectrum = candidates.Spectrum[bracket.lower != 0 ? bracket.lower : bracket.upper];
    else
        return; // every key lies above T and above 1.0E9: there is nothing to take a spectrum from
    const int fitted = bracket.lower != 0 ? bracket.lower : bracket.upper;
    rescale(entryOf(table, candidates.DriveIndex[fitted]), withinKeySpan(candidates, filled, T), spectrum);
}

void Update_Record_System(EngineContext& ctx, int n) {
    updateRecord(ctx, n, [&](model::TSystemRecord& record) { copyPageIntoRecord(ctx, n, record); });
}

void Update_Record_Spectrum(EngineContext& ctx, int n) {
    updateRecord(ctx, n, [](model::TSystemRecord&) {});
}

} // namespace drelm::engine
