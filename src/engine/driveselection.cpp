#include "driveselection.h"

#include "editnumbers.h"
#include "model/units.h"
#include "singlesystem.h"

using namespace Qt::Literals::StringLiterals;

namespace drelm::engine {

namespace {

/// Ratings of 9999 HP and more are never taken as the next larger rating.
constexpr double NoLargerRating = 9999.0;
constexpr float LinearLoadPowerFactor = 0.88f;

/// The requested power, or the next larger rating of the group when there is no exact one and it is at
/// most twice the request.
double matchedRating(const std::vector<DriveIndex::Entry>& group, double motorHp) {
    double larger = NoLargerRating;
    for (const DriveIndex::Entry& entry : group) {
        if (entry.Rating == motorHp)
            return motorHp;
        if (entry.Rating > motorHp && entry.Rating < larger)
            larger = entry.Rating;
    }
    return 2.0 * motorHp >= larger ? larger : motorHp;
}

void clearDriveChokeSelection(EditorControls& controls) {
    constexpr int No = 0;
    const int shown = controls.comboIndex("DCLINKBOX"_L1);
    if (shown == 1 || shown == 2)
        controls.setComboIndex("DCLINKBOX"_L1, No);
}

/// The motor power on the system page in HP.
double pageMotorHp(const EngineContext& ctx) {
    const double power = EditNumber(ctx.controls, "A109"_L1).value_or(0.0);
    return ctx.globals.MetricUnits ? model::KwToHp(power) : power;
}

bool lookupEnabled(const EngineContext& ctx) {
    return ctx.driveTable().DriveCount() > 0 && ctx.controls.isChecked("AutoSearch"_L1);
}

void lookupRefresh(EngineContext& ctx) {
    const double motorHp = pageMotorHp(ctx);
    const auto voltage = static_cast<std::uint16_t>(EditWholeNumber(ctx.controls, "A106D"_L1));
    const int frequency = EditWholeNumber(ctx.controls, "A111D"_L1);
    const std::int32_t type = ctx.operations.GetApplicationType();
    EditorControls& controls = ctx.controls;
    if (FindDrive(ctx, voltage, frequency, type, motorHp)) {
        const model::TDriveRecord& drive = ctx.driveTable()[ctx.calc.SelectedDrive];
        controls.setText("CatNumber"_L1, drive.Model);
        controls.setEnabled("CatNumber"_L1, false);
        controls.setVisible("NOT_FOUND"_L1, false);
        controls.setVisible("DCLINK_LABEL"_L1, drive.DcLinkFlag);
        return;
    }
    const bool linearLoad = type == model::apptype::Linear;
    controls.setVisible("DCLINK_LABEL"_L1, false);
    controls.setText("CatNumber"_L1, QString());
    // A linear load needs no drive, so it has nothing to type and nothing is missing.
    controls.setEnabled("CatNumber"_L1, !linearLoad);
    controls.setVisible("NOT_FOUND"_L1, !linearLoad);
}

} // namespace

std::int32_t VoltageClassOf(std::int32_t volts) noexcept {
    // clang-format off
    struct Range { std::int32_t low; std::int32_t high; std::int32_t voltageClass; };
    static constexpr Range ranges[] = {
        {176, 219, 208}, {220, 230, 230}, {231, 265, 240}, {340, 528, 480}, {529, 632, 575},
    };
    // clang-format on
    for (const Range& range : ranges) {
        if (volts >= range.low && volts <= range.high)
            return range.voltageClass;
    }
    return volts;
}

bool FindDrive(EngineContext& ctx, std::uint16_t Voltage, int /*Frequency*/, std::int32_t ApplicationType,
               double MotorHP) {
    model::TDriveCandidates& candidates = ctx.globals.DriveCandidates;
    candidates.clear();
    ctx.calc.SelectedDrive = 0;
    const model::TDriveTable& table = ctx.driveTable();
    const std::vector<DriveIndex::Entry>& group =
        ctx.calc.DriveSearchIndex.Group(table, ApplicationType, VoltageClassOf(Voltage));
    const double rating = matchedRating(group, MotorHP);
    int matches = 0;
    for (const DriveIndex::Entry& entry : group) {
        if (entry.Rating != rating)
            continue;
        ++matches;
        ctx.calc.SelectedDrive = entry.Number;
        if (matches <= model::MaxDriveCandidates) {
            candidates.DriveIndex[matches] = entry.Number;
            candidates.Key[matches] = table[entry.Number].Isc;
            candidates.Spectrum[matches] = table[entry.Number].Spectrum;
        }
    }
    if (matches == 0)
        return false;
    if (DcLinkChokeOf(ApplicationType) > 0 && table[ctx.calc.SelectedDrive].DcLinkFlag)
        clearDriveChokeSelection(ctx.controls);
    return true;
}

void VoltageClassChange(EngineContext& ctx) {
    if (lookupEnabled(ctx))
        lookupRefresh(ctx);
}

void VoltageClassChange2(EngineContext& ctx) {
    if (!lookupEnabled(ctx))
        return;
    lookupRefresh(ctx);
    if (!ctx.globals.KeepUserEfficiency)
        UpdateDefaultEfficiency(ctx);
}

void UpdateDefaultEfficiency(EngineContext& ctx) {
    // The six default efficiencies have the same two decimals in single and double precision.
    const float proposed = ctx.controls.isChecked("LINEARLOAD"_L1)
                               ? LinearLoadPowerFactor
                               : static_cast<float>(model::DefaultMotorEfficiency(pageMotorHp(ctx)));
    ctx.controls.setText("A112"_L1, model::FloatToFixed(2, proposed));
}

} // namespace drelm::engine
