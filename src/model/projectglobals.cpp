/*
 * Puts the program-wide project state into its start-up values and answers small questions about
 * it: the project kind, whether a pre-existing load is set, a motor's default efficiency, the
 * temporary folder and the number separators. ResetProjectGlobals drives the rest. It finds the
 * program folder from the running program's path, builds the help file path from that folder,
 * takes the locale's separators and clears the systems, history, source data and flags. The
 * helpers in the unnamed namespace serve only the reset.
 */
#include "projectglobals.h"

#include <array>
#include <climits>
#include <cmath>
#include <QFile>
#include <unistd.h>
#include <QCoreApplication>
#include <QDir>

namespace drelm::model {

namespace {

// A lone "/" is kept, so the top folder never becomes empty; "/tmp/" becomes "/tmp".
QString withoutTrailingSeparator(QString folder) {
    if (folder.endsWith(u'/') && folder.size() > 1)
        folder.chop(1);
    return folder;
}

/// The running program's path byte for byte, so that a folder whose name cannot be decoded shows as one
/// that does not exist rather than as no folder at all.
QByteArray runningProgramFile() {
    std::array<char, PATH_MAX + 1> path{};
    // readlink adds no terminating NUL. The last byte stays free, and a result of 0 or -1 falls
    // back to Qt's path, encoded back to bytes.
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (length > 0)
        return QByteArray(path.data(), length);
    return QFile::encodeName(QCoreApplication::applicationFilePath());
}

void resetSystemRecords(ProjectGlobals& globals) {
    // Each default record's spectrum is the fundamental alone.
    globals.SystemRecords.fill(TSystemRecord{});
}

} // namespace

THarmonicSpectrum FundamentalOnlySpectrum() {
    THarmonicSpectrum spectrum{};
    spectrum[1] = 100.0f;
    return spectrum;
}

QString ProgramFolderOf(const QByteArray& programFile) {
    const qsizetype slash = programFile.lastIndexOf('/');
    // -1 means no slash and 0 means a program in the top folder; both give "/".
    // "/opt/drelm/bin/drelm" gives "/opt/drelm/bin".
    if (slash <= 0)
        return QStringLiteral("/");
    return QFile::decodeName(programFile.left(slash));
}

void ResetProjectGlobals(ProjectGlobals& globals) {
    // ProgramDir must be set first, because HelpFile is built from it.
    globals.ProgramDir = ProgramFolderOf(runningProgramFile());
    globals.HelpFile = QDir(globals.ProgramDir).filePath(QStringLiteral("DRELM.HLP"));
    InitLocaleSeparators(globals.Separators);
    globals.Parameters.ParameterCount = 0;
    globals.HistoryFiles.fill(QString());
    globals.KeepUserEfficiency = false;
    globals.OpenStartFile = false;
    globals.StartFileName.clear();
    resetSystemRecords(globals);
    globals.DriveCandidates.clear();
    globals.SystemCount = 0;
    globals.ProjectFileName.clear();
    globals.ProjectActive = false;
    globals.ProjectLoaded = false;
    globals.CurrentSystem = 0;
    // GetTempDirectory adds a trailing separator; it is taken off here.
    globals.TempDir = withoutTrailingSeparator(GetTempDirectory());
    globals.Drives.DriveTable.clear();
    globals.MotorPowerOnEnter = 0;
    globals.EfficiencyOnEnter = 0;
    globals.ProjectModified = false;
    globals.UtilityKva = globals.UtilityVoltage = globals.UtilityImpedance = globals.UtilityIsc = 0;
    globals.UserKva = globals.UserVoltage = globals.UserImpedance = globals.UserIsc = 0;
    globals.SourceFrequency = 0;
    globals.MetricUnits = false;
}

bool IsMultiProject(const ProjectGlobals& globals) {
    // Only 1 and 0 are recognised kinds; any other ProjectType, such as -1, is neither multi nor
    // single.
    return globals.ProjectType == 1;
}

bool IsSingleProject(const ProjectGlobals& globals) {
    return globals.ProjectType == 0;
}

bool PreExistingSystemDefined(const ProjectGlobals& globals) {
    // A single project never counts as having a pre-existing load, whatever the three lists hold.
    if (!IsMultiProject(globals))
        return false;
    const auto& table = globals.Parameters.ParameterTable;
    for (int list : {paramlist::PreExistingVthd, paramlist::PreExistingIthd, paramlist::PreExistingIrms}) {
        // Halves go to the even neighbour, so 0.5 counts as no load.
        if (std::nearbyint(static_cast<double>(table[list].Value)) != 0.0)
            return true;
    }
    return false;
}

double DefaultMotorEfficiency(double Power) {
    // clang-format off
    struct Row { double maxPower; double efficiency; };
    // Rows rise by maxPower, and the first bound the power does not exceed wins: 5 HP gives 0.879,
    // 10 HP gives 0.915, and anything above 200 HP gives 0.958.
    static constexpr Row rows[] = {
        {5, 0.879}, {15, 0.915}, {40, 0.936}, {100, 0.945}, {200, 0.952},
    };
    // clang-format on
    for (const Row& row : rows) {
        if (Power <= row.maxPower)
            return row.efficiency;
    }
    return 0.958;
}

QString GetTempDirectory() {
    QString folder = QDir::tempPath();
    if (!folder.endsWith(u'/'))
        folder += u'/';
    // A path longer than 255 characters is cut and may lose its trailing separator.
    return folder.left(255);
}

void InitLocaleSeparators(TNumberSeparators& separators, const QLocale& locale) {
    ApplySeparators(separators, locale.decimalPoint(), locale.groupSeparator());
}

void ApplySeparators(TNumberSeparators& separators, const QString& decimal, const QString& group) {
    if (decimal.size() == 1)
        separators.DecimalSep = decimal.front();
    if (group.size() == 1)
        separators.ThousandSep = group.front();
    // The check runs after both separators are applied. A separator kept from before can therefore
    // clash with the new one and also bring back the defaults.
    if (separators.DecimalSep == separators.ThousandSep) {
        separators.DecimalSep = u'.';
        separators.ThousandSep = u',';
    }
}

} // namespace drelm::model
