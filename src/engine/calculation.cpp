#include "calculation.h"

#include "checkedmath.h"
#include "compliance.h"

#include "model/numbertext.h"
#include "model/programstate.h"
#include "model/units.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace drelm::engine {

namespace {

using checked::Divide;
using checked::Root;
using checked::Store;

constexpr double PerUnit = 0.01;
/// Drive systems: the drive's efficiency and its input power factor, on top of the motor's efficiency.
constexpr double DriveEfficiency = 0.95;
constexpr double DriveInputPowerFactor = 0.97;
/// Ratings of 9999 HP and more are never taken as the next larger rating.
constexpr double NoLargerRating = 9999.0;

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

const QString SystemFailure = QStringLiteral("Calculation Error Code: 0003");
const QString ProjectFailure = QStringLiteral("Calculation Error Code: 0001");
const QString LoadingFailure = QStringLiteral("Calculation Error Code: 0002");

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

/// What the calculation works with besides the project's values.
struct Work {
    const model::ProjectData& project;
    DriveSearch drives;
    ProjectResults& results;

    /// A step failed that the verdicts depend on.
    void fail(const QString& text) const {
        report(text);
        results.VerdictsKnown = false;
    }
    /// A step failed that the verdicts do not depend on.
    void report(const QString& text) const {
        if (!results.Errors.contains(text))
            results.Errors << text;
    }
};

// ---------------------------------------------------------------------------------------------------------
// Transformers

/// Microhenry per phase of a transformer of this secondary voltage and short-circuit current.
float inductanceOf(float voltage, float shortCircuitAmps, float frequency) {
    return Store(Divide(static_cast<double>(voltage) * 1'000'000.0,
                        std::numbers::sqrt3 * shortCircuitAmps * 2.0 * std::numbers::pi * frequency));
}

void computeTransformers(const model::TProjectRecord& record, ProjectResults& results) {
    SupplyResults& s = results.Supply;
    TTransformerResults& t = results.Transformers;
    s = {record.UtilityKva, record.UtilityVoltage, record.UtilityImpedance, record.UserKva,
         record.UserVoltage, record.UserImpedance, record.SourceFrequency};
    if (record.TransformerSpecMode == 0) {
        t.UtilityRatedAmps = Store(Divide(s.UtilityKva * 1000.0, std::numbers::sqrt3 * s.UtilityVoltage));
        t.UtilityShortCircuitAmps = Store(Divide(t.UtilityRatedAmps, PerUnit * s.UtilityImpedance));
        t.UserRatedAmps = Store(Divide(s.UserKva * 1000.0, std::numbers::sqrt3 * s.UserVoltage));
        t.UserShortCircuitAmps = Store(Divide(t.UserRatedAmps, PerUnit * s.UserImpedance));
        t.UserInductance = inductanceOf(s.UserVoltage, t.UserShortCircuitAmps, s.SourceFrequency);
        return;
    }
    t.UtilityShortCircuitAmps = record.UtilityIsc;
    t.UtilityRatedAmps = Store(PerUnit * s.UtilityImpedance * t.UtilityShortCircuitAmps);
    t.UserShortCircuitAmps = record.UserIsc;
    t.UserRatedAmps = Store(PerUnit * s.UserImpedance * t.UserShortCircuitAmps);
    t.UserInductance = inductanceOf(s.UserVoltage, t.UserShortCircuitAmps, s.SourceFrequency);
    s.UtilityKva = Store(std::numbers::sqrt3 * s.UtilityVoltage * t.UtilityRatedAmps / 1000.0);
    s.UserKva = Store(std::numbers::sqrt3 * s.UserVoltage * t.UserRatedAmps / 1000.0);
}

/// The current a transformer carries at full heating by a load of this K-factor, in A.
double deratedCurrent(float kva, float kFactor, float ratedAmps) {
    const double eddyLoss = EddyLossFactor(kva);
    const double derating = Root(Divide(1.0 + eddyLoss, 1.0 + kFactor * eddyLoss));
    return derating * ratedAmps;
}

void loadTransformers(ProjectResults& r) {
    const double utilityMax = deratedCurrent(r.Supply.UtilityKva, r.KFactor[1], r.Transformers.UtilityRatedAmps);
    const double userMax = deratedCurrent(r.Supply.UserKva, r.KFactor[2], r.Transformers.UserRatedAmps);
    r.UtilityLoadPercent = Store(Divide(r.FundamentalAmps[1], utilityMax) * 100.0);
    r.UserLoadPercent = Store(Divide(r.FundamentalAmps[2], userMax) * 100.0);
}

QString transformerError(const ProjectResults& r) {
    if (r.Supply.UtilityKva < r.Supply.UserKva)
        return QStringLiteral("The user transformer is sized incorrectly compared to the utility transformer!");
    if (r.UtilityLoadPercent > 100.0f)
        return QStringLiteral("Utility transformer is overloaded to support defined systems.");
    if (r.UserLoadPercent > 100.0f)
        return QStringLiteral("User transformer is overloaded to support defined systems.");
    return {};
}

// ---------------------------------------------------------------------------------------------------------
// Voltages and compliance

/// Fills the voltage spectra of a slot from its currents: order 1 the supply's phase voltage (100 %), each
/// harmonic the drop its current causes across the customer transformer's inductance, referred to PCC1
/// through the squared voltage ratio. Returns each PCC's voltage distortion in %.
PccArray<float> fillHarmonicVoltages(const ProjectResults& r, TSpectraSlot& slot) {
    const double ratio = r.VoltageRatio;
    const double omega = 2.0 * std::numbers::pi * r.Supply.SourceFrequency;
    const double inductance = r.Transformers.UserInductance;
    const double referral[] = {ratio * ratio, 1.0};
    const PccArray<float> phaseVoltage = PccValues(Store(r.Supply.UtilityVoltage / std::numbers::sqrt3),
                                                   Store(r.Supply.UserVoltage / std::numbers::sqrt3));
    for (int p = 1; p <= 2; ++p) {
        slot.VoltageVolts[p][1] = phaseVoltage[p];
        slot.VoltagePercent[p][1] = 100.0f;
        for (int h = 2; h <= model::HarmonicCount; ++h) {
            slot.VoltageVolts[p][h] =
                Store(Divide(slot.CurrentAmps[p][h] * omega * h * inductance * 1e-6, referral[p - 1]));
            slot.VoltagePercent[p][h] = Store(Divide(100.0 * slot.VoltageVolts[p][h], phaseVoltage[p]));
        }
    }
    // The voltage ratio cancels in the percents, so PCC1 takes PCC2's: computed apart they would differ in
    // the last bits of single precision, and their distortion with them.
    slot.VoltagePercent[1] = slot.VoltagePercent[2];
    // PCC3 carries PCC2's currents, so its voltages are PCC2's.
    slot.VoltageVolts[3] = slot.VoltageVolts[2];
    slot.VoltagePercent[3] = slot.VoltagePercent[2];
    double sum = 0;
    for (int h = 2; h <= model::HarmonicCount; ++h)
        sum += static_cast<double>(slot.VoltagePercent[2][h]) * slot.VoltagePercent[2][h];
    const float distortion = Store(Root(sum));
    return PccValues(distortion, distortion);
}

PccArray<float> shortCircuitCurrents(const TTransformerResults& t) {
    return PccValues(t.UtilityShortCircuitAmps, t.UserShortCircuitAmps);
}

double sumOfSquares(const THarmonicSpectrum& spectrum, int from) {
    double sum = 0;
    for (int h = from; h <= model::HarmonicCount; ++h)
        sum += static_cast<double>(spectrum[h]) * spectrum[h];
    return sum;
}

/// Orders 1 to 50 in % of the given fundamental current, with their weighted squares.
void fillPercent(const THarmonicSpectrum& amps, float fundamental, THarmonicSpectrum& percent,
                 THarmonicSpectrum& pwhcTerms) {
    for (int h = 1; h <= model::HarmonicCount; ++h) {
        percent[h] = Store(Divide(amps[h], fundamental) * 100.0);
        pwhcTerms[h] = Store(static_cast<double>(h) * percent[h] * percent[h]);
    }
}

// ---------------------------------------------------------------------------------------------------------
// One system

/// Fundamental current at PCC2 in A.
float fundamentalCurrent(const ProjectResults& r, const model::TSystemRecord& record) {
    const double phaseFactor = std::numbers::sqrt3 * r.Supply.UserVoltage;
    if (record.ApplicationType == model::apptype::Linear) {
        const double motorEfficiency = model::DefaultMotorEfficiency(model::KwToHp(record.PowerkW));
        const float inputKw = Store(Divide(record.PowerkW, motorEfficiency) * record.Quantity);
        return Store(Divide(inputKw * 1000.0, phaseFactor * record.PowerFactorOrEfficiency));
    }
    const float inputKw = Store(Divide(record.PowerkW, record.PowerFactorOrEfficiency) * record.Quantity);
    return Store(Divide(inputKw * 1000.0, phaseFactor * DriveEfficiency * DriveInputPowerFactor));
}

/// Current results of one PCC over orders 2 to 50.
struct CurrentSums {
    double amps = 0;
    double percent = 0;
};

/// Orders 1 to 50 of the currents, percents and weighted squares; PCC2 and PCC3 from the spectrum, PCC1
/// through the voltage ratio.
PccArray<CurrentSums> fillCurrents(float ratio, const THarmonicSpectrum& spectrum, float fundamental,
                                   TSpectraSlot& slot) {
    slot.CurrentAmps[1][1] = Store(static_cast<double>(ratio) * fundamental);
    slot.CurrentAmps[2][1] = slot.CurrentAmps[3][1] = fundamental;
    for (int p = 1; p <= PccCount; ++p)
        slot.CurrentPercent[p][1] = slot.PwhcTerms[p][1] = 100.0f;

    PccArray<CurrentSums> sums{};
    for (int h = 2; h <= model::HarmonicCount; ++h) {
        const float amps = Store(static_cast<double>(spectrum[h]) * fundamental / 100.0);
        const float weighted = Store(static_cast<double>(h) * spectrum[h] * spectrum[h]);
        for (int p = 2; p <= PccCount; ++p) {
            slot.CurrentAmps[p][h] = amps;
            slot.CurrentPercent[p][h] = spectrum[h];
            slot.PwhcTerms[p][h] = weighted;
            sums[p].amps += static_cast<double>(amps) * amps;
            sums[p].percent += static_cast<double>(spectrum[h]) * spectrum[h];
        }
        const float pcc1Amps = Store(static_cast<double>(ratio) * amps);
        const float pcc1Percent = Store(Divide(100.0 * pcc1Amps, slot.CurrentAmps[1][1]));
        slot.CurrentAmps[1][h] = pcc1Amps;
        slot.CurrentPercent[1][h] = pcc1Percent;
        slot.PwhcTerms[1][h] = Store(static_cast<double>(h) * pcc1Percent * pcc1Percent);
        sums[1].amps += static_cast<double>(pcc1Amps) * pcc1Amps;
        sums[1].percent += static_cast<double>(pcc1Percent) * pcc1Percent;
    }
    return sums;
}

bool hasHarmonics(const THarmonicSpectrum& spectrum) {
    for (int h = 2; h <= model::HarmonicCount; ++h)
        if (spectrum[h] != 0.0f)
            return true;
    return false;
}

/// The record with the drive the database has for it: its spectrum at the customer transformer's
/// short-circuit current, catalogue number and integrated choke. A rescale that meets a spectrum without
/// harmonics leaves the record as far as it was built.
void takeDrive(const Work& work, SystemResults& system) {
    const model::TSystemRecord& record = system.Record;
    const DriveLookup lookup = LookUpDrive(work.drives, static_cast<std::uint16_t>(work.results.Supply.UserVoltage),
                                           record.ApplicationType, record.PowerHP);
    const bool linear = record.ApplicationType == model::apptype::Linear;
    system.Drive = linear ? DriveMatch::NotNeeded : lookup.found() ? DriveMatch::Found : DriveMatch::Missing;
    if (!lookup.found()) {
        system.Known = linear || hasHarmonics(record.Spectrum);
        return;
    }
    try {
        BuildSystemSpectrum(work.drives.Table, lookup.Candidates, lookup.Selected,
                            work.results.Transformers.UserShortCircuitAmps, system.Record);
    } catch (const CalculationFailure&) {
        // What was built stays, as the database's entry gives nothing to scale.
    }
}

void checkSystemCompliance(const VoltageLimits& limits, const PccArray<float>& thc, SystemResults& system) {
    const TSpectraSlot& slot = system.Spectra;
    const TSystemSummary& summary = system.Summary;
    PccArray<TIeee519Inputs> ieee519{};
    PccArray<TIecInputs> iec{};
    for (int p = 1; p <= PccCount; ++p) {
        ieee519[p] = {&slot.CurrentPercent[p], summary.CurrentTdd[p], summary.VoltageThd[p], summary.IscToLoad[p]};
        iec[p] = {&slot.CurrentPercent[p], &slot.PwhcTerms[p], thc[p], summary.IscToLoad[p]};
    }
    RunComplianceTests(limits, ieee519, iec, system.Compliance.Counters, system.Compliance.Verdicts);
}

void calculateSystem(const ProjectResults& r, SystemResults& system) {
    const float fundamental = fundamentalCurrent(r, system.Record);
    TSpectraSlot& slot = system.Spectra;
    const PccArray<CurrentSums> sums = fillCurrents(r.VoltageRatio, system.Record.Spectrum, fundamental, slot);
    PccArray<float> harmonicAmps{};
    PccArray<float> tdd{};
    PccArray<float> thc{};
    for (int p = 1; p <= PccCount; ++p) {
        harmonicAmps[p] = Store(Root(sums[p].amps));
        tdd[p] = Store(Divide(100.0 * harmonicAmps[p], slot.CurrentAmps[p][1]));
        thc[p] = Store(Root(sums[p].percent));
    }
    const PccArray<float> vthd = fillHarmonicVoltages(r, slot);
    const TTransformerResults& t = r.Transformers;
    TSystemSummary& summary = system.Summary;
    for (int p = 1; p <= PccCount; ++p)
        summary.FundamentalAmps[p] = slot.CurrentAmps[p][1];
    summary.HarmonicAmps = harmonicAmps;
    summary.CurrentTdd = tdd;
    summary.VoltageThd = vthd;
    summary.IscToLoad = PccValues(Store(Divide(t.UtilityShortCircuitAmps, slot.CurrentAmps[1][1])),
                                  Store(Divide(t.UserShortCircuitAmps, slot.CurrentAmps[2][1])));
    checkSystemCompliance(r.Limits, thc, system);
}

/// Quantity times power, in kW or HP as the project shows power.
double installedPower(bool metricUnits, const model::TSystemRecord& record) {
    return static_cast<double>(record.Quantity) * (metricUnits ? record.PowerkW : record.PowerHP);
}

SystemResults systemResults(const Work& work, const model::ProjectSystem& system) {
    SystemResults result;
    result.Number = system.Number;
    result.Record = system.Record;
    takeDrive(work, result);
    result.InstalledPower = Store(installedPower(work.project.MetricUnits, result.Record));
    try {
        calculateSystem(work.results, result);
    } catch (const std::exception&) {
        work.fail(SystemFailure);
        result.Known = false;
    }
    if (!result.Known)
        work.results.VerdictsKnown = false;
    return result;
}

// ---------------------------------------------------------------------------------------------------------
// The project

/// A number as its field shows it, read as the decimal number it is: the calculation takes a typed 12.3 %,
/// not the nearest single-precision value.
double shownValue(float value, int decimals) {
    return model::ParseNumber(model::RoundTripFixed(decimals, value)).value_or(0.0);
}

void calculatePreExistingLoad(const Work& work) {
    const model::TProjectRecord& record = work.project.Record;
    TPreExistingResults& load = work.results.PreExisting;
    load.RmsAmps = shownValue(record.ExistingIrms, 0);
    load.CurrentThd = shownValue(record.ExistingIthd, 1);
    load.VoltageThd = shownValue(record.ExistingVthd, 1);
    // The fundamental comes first: a THD above 100 % fails here and keeps the previous harmonic current.
    const double harmonicAmps = load.CurrentThd / 100.0 * load.RmsAmps;
    load.FundamentalAmps = Root(load.RmsAmps * load.RmsAmps - harmonicAmps * harmonicAmps);
    load.HarmonicAmps = harmonicAmps;
    load.Kva = std::numbers::sqrt3 * load.FundamentalAmps * work.results.Supply.UserVoltage / 1000.0;
    load.Hp = model::KwToHp(load.Kva);
}

/// The converter configuration a system's power counts for: a six-pulse drive without a DC-link choke
/// whose drive has one built in counts as the same drive with a 3 % choke.
int converterIndexOf(const model::TSystemRecord& record) {
    const bool builtInChoke = record.DcLinkFlag && model::DcLinkChokeOf(record.ApplicationType) == 0;
    return builtInChoke ? record.ApplicationType + 1 : record.ApplicationType;
}

void addSystem(const Work& work, const SystemResults& system) {
    ProjectResults& r = work.results;
    const model::TSystemRecord& record = system.Record;
    const double power = work.project.MetricUnits ? record.PowerkW : record.PowerHP;
    const int index = converterIndexOf(record);
    // A type code beyond the configurations (only a damaged file holds one) counts for no configuration.
    if (index >= 0 && index < static_cast<int>(r.ConverterLoadTotals.size())) {
        float& total = r.ConverterLoadTotals[static_cast<std::size_t>(index)];
        total = Store(total + record.Quantity * power);
    }
    for (int p = 1; p <= PccCount; ++p) {
        for (int h = 1; h <= model::HarmonicCount; ++h)
            r.Totals.CurrentAmps[p][h] = Store(r.Totals.CurrentAmps[p][h] + system.Spectra.CurrentAmps[p][h]);
    }
}

/// The K-factor of a current spectrum.
float kFactorOf(const THarmonicSpectrum& amps) {
    double weighted = 0;
    double plain = 0;
    for (int h = 1; h <= model::HarmonicCount; ++h) {
        const double relative = Divide(amps[h], amps[1]);
        weighted += (h * relative) * (h * relative);
        plain += relative * relative;
    }
    return Store(Divide(weighted, plain));
}

/// Project fundamental, harmonic and total currents, percent spectra, distortion, K-factor and Isc/IL.
void computeTotals(ProjectResults& r) {
    TSpectraSlot& totals = r.Totals;
    const TPreExistingResults& load = r.PreExisting;
    const double ratio = r.VoltageRatio;
    const PccArray<double> preExistingFactor = PccValues(ratio, 1.0);
    const PccArray<float> shortCircuitAmps = shortCircuitCurrents(r.Transformers);
    for (int p = 1; p <= PccCount; ++p)
        r.FundamentalAmps[p] = Store(totals.CurrentAmps[p][1] + load.FundamentalAmps * preExistingFactor[p]);
    for (int p = 1; p <= PccCount; ++p) {
        const THarmonicSpectrum& amps = totals.CurrentAmps[p];
        fillPercent(amps, r.FundamentalAmps[p], totals.CurrentPercent[p], totals.PwhcTerms[p]);
        const double preExistingHarmonics = load.HarmonicAmps * preExistingFactor[p];
        r.HarmonicAmps[p] = Store(Root(sumOfSquares(amps, 2) + preExistingHarmonics * preExistingHarmonics));
        r.TotalAmps[p] = Store(Root(static_cast<double>(r.FundamentalAmps[p]) * r.FundamentalAmps[p] +
                                    static_cast<double>(r.HarmonicAmps[p]) * r.HarmonicAmps[p]));
        r.CurrentTdd[p] = Store(Root(sumOfSquares(totals.CurrentPercent[p], 2) + load.CurrentThd * load.CurrentThd));
    }
    for (int p = 1; p <= 2; ++p)
        r.KFactor[p] = kFactorOf(totals.CurrentAmps[p]);
    r.SystemsVoltageThd = fillHarmonicVoltages(r, totals);
    for (int p = 1; p <= PccCount; ++p)
        r.IscToLoad[p] = Store(Divide(shortCircuitAmps[p], r.FundamentalAmps[p]));
}

/// The voltage distortion shown and compared: the systems' and the pre-existing load's together.
void combineVoltageDistortion(const Work& work) {
    ProjectResults& r = work.results;
    const double preExisting = work.project.Record.ExistingVthd;
    for (int p = 1; p <= PccCount; ++p) {
        const double systems = r.SystemsVoltageThd[p];
        r.VoltageThd[p] = Store(Root(systems * systems + preExisting * preExisting));
    }
}

/// The systems' percent spectra and what the IEC test compares, each in % of the systems' own fundamental:
/// the pre-existing load takes no part in IEC compliance.
struct SystemsOnlyIec {
    PccArray<THarmonicSpectrum> percent{};
    PccArray<THarmonicSpectrum> pwhcTerms{};
    PccArray<TIecInputs> inputs{};
};

void checkProjectCompliance(ProjectResults& r) {
    PccArray<TIeee519Inputs> ieee519{};
    for (int p = 1; p <= PccCount; ++p)
        ieee519[p] = {&r.Totals.CurrentPercent[p], r.CurrentTdd[p], r.VoltageThd[p], r.IscToLoad[p]};
    SystemsOnlyIec iec;
    const PccArray<float> shortCircuitAmps = shortCircuitCurrents(r.Transformers);
    for (int p = 1; p <= PccCount; ++p) {
        const float fundamental = r.Totals.CurrentAmps[p][1];
        fillPercent(r.Totals.CurrentAmps[p], fundamental, iec.percent[p], iec.pwhcTerms[p]);
        iec.inputs[p] = {&iec.percent[p], &iec.pwhcTerms[p], Store(Root(sumOfSquares(iec.percent[p], 2))),
                          Store(Divide(shortCircuitAmps[p], fundamental))};
    }
    RunComplianceTests(r.Limits, ieee519, iec.inputs, r.Counters, r.Verdicts);
    r.Ieee519Band = Ieee519BandOf(r.IscToLoad[2]);
}

void calculateLoading(const Work& work) {
    try {
        loadTransformers(work.results);
    } catch (const CalculationFailure&) {
        // The loads are the transformers' share of the kVA; the distortion and its verdicts stand without them.
        work.report(LoadingFailure);
    }
}

void sumInstalledPower(const Work& work) {
    double total = 0;
    for (const SystemResults& system : work.results.Systems)
        total += installedPower(work.project.MetricUnits, system.Record);
    total += work.project.MetricUnits ? work.results.PreExisting.Kva : work.results.PreExisting.Hp;
    work.results.TotalProjectPower = Store(total);
}

void calculateTotals(const Work& work) {
    calculatePreExistingLoad(work);
    for (const SystemResults& system : work.results.Systems)
        addSystem(work, system);
    computeTotals(work.results);
    combineVoltageDistortion(work);
    calculateLoading(work);
    sumInstalledPower(work);
    checkProjectCompliance(work.results);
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

ProjectResults CalculateProject(const model::ProjectData& project, DriveSearch drives, const VoltageLimits& limits) {
    ProjectResults results;
    results.Limits = limits;
    const Work work{project, drives, results};
    try {
        computeTransformers(project.Record, results);
        results.VoltageRatio = Store(Divide(results.Supply.UserVoltage, results.Supply.UtilityVoltage));
    } catch (const CalculationFailure& failure) {
        work.fail(QStringLiteral("The project cannot be calculated with the values entered (%1).\r\r"
                                 "Please check the utility and transformer data.")
                      .arg(QString::fromUtf8(failure.what())));
        return results;
    }
    // A project without systems has no results: no pre-existing load, no transformer load, and the values
    // and verdicts of no load at all.
    for (const model::ProjectSystem& system : project.Systems)
        results.Systems.push_back(systemResults(work, system));
    if (!project.Systems.empty()) {
        try {
            calculateTotals(work);
        } catch (const CalculationFailure&) {
            work.fail(ProjectFailure);
        }
    }
    results.TransformerError = transformerError(results);
    return results;
}

DriveLookup LookUpDrive(DriveSearch drives, std::uint16_t Voltage, std::int32_t ApplicationType, double MotorHP) {
    DriveLookup lookup;
    const std::vector<DriveIndex::Entry>& group =
        drives.Index.Group(drives.Table, ApplicationType, VoltageClassOf(Voltage));
    const double rating = matchedRating(group, MotorHP);
    int matches = 0;
    for (const DriveIndex::Entry& entry : group) {
        if (entry.Rating != rating)
            continue;
        ++matches;
        lookup.Selected = entry.Number;
        if (matches <= model::MaxDriveCandidates) {
            lookup.Candidates.DriveIndex[matches] = entry.Number;
            lookup.Candidates.Key[matches] = drives.Table[entry.Number].Isc;
            lookup.Candidates.Spectrum[matches] = drives.Table[entry.Number].Spectrum;
        }
    }
    return lookup;
}

bool ChokeBuiltIntoDrive(const model::TDriveTable& table, const DriveLookup& lookup, std::int32_t ApplicationType) {
    return lookup.found() && model::DcLinkChokeOf(ApplicationType) > 0 && table[lookup.Selected].DcLinkFlag;
}

model::ProjectData AsCalculated(const model::ProjectData& project, const ProjectResults& results) {
    model::ProjectData calculated = project;
    for (model::ProjectSystem& system : calculated.Systems)
        if (const SystemResults* result = results.system(system.Number))
            system.Record = result->Record;
    return calculated;
}

const SystemResults* ProjectResults::system(int number) const noexcept {
    const auto found = std::ranges::find(Systems, number, &SystemResults::Number);
    return found == Systems.end() ? nullptr : &*found;
}

} // namespace drelm::engine
