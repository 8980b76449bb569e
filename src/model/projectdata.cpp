/*
 * Holds the project-data rules that do not depend on the open Project: the tree category of an
 * application type, a system's caption, a new project's defaults, the voltage class of a customer
 * transformer, and the arrangement a read file is given. ArrangedAsOpened combines these, so the
 * systems vector is grouped by category before the project receives it.
 */
#include "projectdata.h"

#include "parameterlists.h"

#include <algorithm>
#include <cmath>

namespace drelm::model {

THarmonicSpectrum FundamentalOnlySpectrum() {
    // Value-initialized, so every harmonic other than the fundamental is 0.
    THarmonicSpectrum spectrum{};
    spectrum[1] = 100.0f;
    return spectrum;
}

int SystemCategory(std::int32_t ApplicationType) noexcept {
    if (ApplicationType == apptype::Linear)
        return 0;
    // Every code from SixPulse up to, but not including, TwelvePulse is a six-pulse category.
    if (ApplicationType >= apptype::SixPulse && ApplicationType < apptype::TwelvePulse)
        return 1;
    if (ApplicationType == apptype::TwelvePulse)
        return 2;
    if (ApplicationType == apptype::EighteenPulse)
        return 3;
    return -1;
}

QString SystemCaption(const ProjectSystem& system) {
    const QString& identification = system.Record.SystemIdentification;
    if (!identification.isEmpty())
        return identification;
    // Number 7 gives "Load System: 007". rightJustified does not truncate, so 1234 stays "Load
    // System: 1234".
    return QStringLiteral("Load System: ") + QString::number(system.Number).rightJustified(3, u'0');
}

ProjectData NewProjectData(bool MetricUnits) {
    ProjectData data;
    TProjectRecord& record = data.Record;
    const auto defaultOf = [](int list) { return BuiltInList(list).Default; };
    // Every field not set here keeps TProjectRecord's default, so the texts start empty.
    // MetricUnits is only stored; the list defaults do not depend on it.
    record.ProjectType = 1;
    record.UtilityKva = defaultOf(paramlist::UtilityKva);
    record.UtilityVoltage = defaultOf(paramlist::UtilityVoltage);
    record.UtilityImpedance = defaultOf(paramlist::UtilityImpedance);
    record.UtilityIsc = defaultOf(paramlist::UtilityIsc);
    record.UserKva = defaultOf(paramlist::UserKva);
    record.UserVoltage = defaultOf(paramlist::UserVoltage);
    record.UserImpedance = defaultOf(paramlist::UserImpedance);
    record.UserIsc = defaultOf(paramlist::UserIsc);
    record.SourceFrequency = defaultOf(paramlist::SourceFrequency);
    record.ExistingVthd = defaultOf(paramlist::PreExistingVthd);
    record.ExistingIthd = defaultOf(paramlist::PreExistingIthd);
    record.ExistingIrms = defaultOf(paramlist::PreExistingIrms);
    data.MetricUnits = MetricUnits;
    return data;
}

float VoltageClassVoltage(float Voltage) noexcept {
    // For example, 200 gives 208, 225 gives 230 and 250 gives 240. Any voltage outside these
    // bands, 232 or 100 included, is taken as 480.
    if (Voltage >= 176 && Voltage < 220)
        return 208;
    if (Voltage >= 220 && Voltage <= 230)
        return 230;
    if (Voltage >= 240 && Voltage <= 265)
        return 240;
    return 480;
}

ProjectData ArrangedAsOpened(ProjectData read) {
    TProjectRecord& record = read.Record;
    // A file without a project-type section keeps the -1 that ClearProjectEdit puts in and also
    // loses its pre-existing values.
    if (record.ProjectType != 1) {
        // Only a project of type 1 has a pre-existing load; any other keeps none, never the project before's.
        const ProjectData defaults = NewProjectData(read.MetricUnits);
        record.ExistingVthd = defaults.Record.ExistingVthd;
        record.ExistingIthd = defaults.Record.ExistingIthd;
        record.ExistingIrms = defaults.Record.ExistingIrms;
    }
    record.ProjectType = 1;
    record.UserVoltage = VoltageClassVoltage(record.UserVoltage);
    // The systems are numbered before sorting, so the numbers follow the file's order. Categories
    // [1, 0, 1] become systems 2, 1, 3 after the stable sort.
    for (std::size_t i = 0; i < read.Systems.size(); ++i)
        read.Systems[i].Number = static_cast<int>(i) + 1;
    std::stable_sort(read.Systems.begin(), read.Systems.end(), [](const ProjectSystem& a, const ProjectSystem& b) {
        return SystemCategory(a.Record.ApplicationType) < SystemCategory(b.Record.ApplicationType);
    });
    return read;
}

bool PreExistingSystemDefined(const TProjectRecord& record) noexcept {
    // Halves go to the even neighbour, so 0.5 counts as no load.
    return std::ranges::any_of(std::array{record.ExistingVthd, record.ExistingIthd, record.ExistingIrms},
                               [](float value) { return std::nearbyint(static_cast<double>(value)) != 0.0; });
}

} // namespace drelm::model
