#pragma once

#include "driverecords.h"
#include "parameterlists.h"

#include <QByteArray>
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

inline constexpr int HistoryFileCount = 4;

/// The state of the program around the open project: its folders, the recent files, the number separators,
/// the parameter lists and the drive database. One instance lives for the whole run; every part of the program
/// that needs it is handed it, so that each test can start from a fresh one.
struct ProgramState {
    QString ProgramDir;
    QString TempDir;
    QString HelpFile;
    OneBasedArray<QString, HistoryFileCount> HistoryFiles{};
    /// The file named on the command line, and whether it exists.
    QString StartFileName;
    bool OpenStartFile = false;
    TNumberSeparators Separators;
    TParameterLists Parameters;
    TDriveDatabase Drives;
};

/// The folder of the program file given by its path as the system holds it: never empty, "/" for a program
/// in the top folder, without a trailing separator otherwise.
QString ProgramFolderOf(const QByteArray& programFile);

/// Puts the program's state into its start-up values; ProgramDir is the running program's folder.
void ResetProgramState(ProgramState& state);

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
