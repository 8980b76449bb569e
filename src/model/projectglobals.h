#pragma once

#include "driverecords.h"
#include "parameterlists.h"
#include "programoptions.h"
#include "records.h"

#include <array>
#include <cstdint>
#include <QChar>
#include <QLocale>
#include <QString>

namespace drelm::model {

/// Separators of the number-to-text helpers; equal separators in the locale fall back to '.' and ','.
struct TNumberSeparators {
    QChar DecimalSep = u'.';
    QChar ThousandSep = u',';
};

/// The loaded drive database and whether both load passes succeeded.
struct TDriveDatabase {
    TDriveTable DriveTable;
    bool DriveDatabaseLoaded = false;
};

inline constexpr int ConverterLoadTotalsSize = 21;
inline constexpr int HistoryFileCount = 4;

/// The state of the one open project and of the program around it. One instance lives for the whole run;
/// every part of the program that needs it is handed it, so that each test can start from a fresh one.
struct ProjectGlobals {
    // Systems of the open project; records above SystemCount are leftovers and never read.
    OneBasedArray<TSystemRecord, MaxSystems> SystemRecords{};
    std::int32_t SystemCount = 0;
    /// 1..SystemCount the system shown; 0 none after the reset; -1 none while adding or while the tree shows
    /// the project or a category.
    std::int32_t CurrentSystem = 0;
    /// System numbers in tree order, 0 after the last.
    OneBasedArray<std::int32_t, MaxSystems> ReportSystemList{};

    TProjectRecord ProjectRecord;
    TProjectRecord ProjectEdit;
    std::int32_t ProjectType = 0;

    // Source data of the calculation, filled from the editor before each calculation.
    float UtilityKva = 0;
    float UtilityVoltage = 0;
    float UtilityImpedance = 0;
    float UtilityIsc = 0;
    float UserKva = 0;
    float UserVoltage = 0;
    float UserImpedance = 0;
    float UserIsc = 0;
    float SourceFrequency = 0;

    bool ProjectActive = false;
    bool ProjectModified = false;
    bool ProjectLoaded = false;
    QString ProjectFileName;
    /// Motor power is entered, shown and reported in kW rather than HP.
    bool MetricUnits = false;
    QString ProgramDir;
    QString TempDir;
    QString HelpFile;
    OneBasedArray<QString, HistoryFileCount> HistoryFiles{};
    QString StartFileName;
    bool OpenStartFile = false;
    TNumberSeparators Separators;

    float TotalProjectPower = 0;
    std::array<float, ConverterLoadTotalsSize> ConverterLoadTotals{};
    bool KeepUserEfficiency = false;
    float MotorPowerOnEnter = 0;
    float EfficiencyOnEnter = 0;

    TProgramOptions Options;
    TParameterLists Parameters;
    TDriveDatabase Drives;
    TDriveCandidates DriveCandidates;
};

/// The folder of the program file given by its path as the system holds it: never empty, "/" for a program
/// in the top folder, without a trailing separator otherwise.
QString ProgramFolderOf(const QByteArray& programFile);

/// Puts the project state into its start-up values; ProgramDir is the running program's folder.
void ResetProjectGlobals(ProjectGlobals& globals);

bool IsMultiProject(const ProjectGlobals& globals);
bool IsSingleProject(const ProjectGlobals& globals);
/// Whether the pre-existing load (lists 14 to 16) holds a value that rounds to a whole number other than 0.
bool PreExistingSystemDefined(const ProjectGlobals& globals);
/// Default efficiency of a motor of the given power in HP.
double DefaultMotorEfficiency(double Power);
/// The system's temporary folder with a trailing separator, at most 255 characters.
QString GetTempDirectory();
/// Takes the separators of the given locale; equal separators become '.' and ','.
void InitLocaleSeparators(TNumberSeparators& separators, const QLocale& locale = QLocale::system());
/// Takes the given separators; one that is not a single character keeps its previous value (a locale that
/// cannot be read), and equal separators become '.' and ','.
void ApplySeparators(TNumberSeparators& separators, const QString& decimal, const QString& group);

} // namespace drelm::model
