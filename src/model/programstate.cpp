/*
 * Builds the start-up ProgramState: the program folder from the running executable's path, the
 * help file beside it, the temporary folder, the locale's number separators, and empty recent
 * files, parameter count and drive table. The folder and separator helpers are public, so each
 * rule can be used and tested on its own.
 */
#include "programstate.h"

#include <array>
#include <climits>
#include <cmath>
#include <QFile>
#include <unistd.h>
#include <QCoreApplication>
#include <QDir>

namespace drelm::model {

namespace {

QString withoutTrailingSeparator(QString folder) {
    // A lone "/" is kept, so the top folder never becomes empty.
    if (folder.endsWith(u'/') && folder.size() > 1)
        folder.chop(1);
    return folder;
}

/// The running program's path byte for byte, so that a folder whose name cannot be decoded shows as one
/// that does not exist rather than as no folder at all.
QByteArray runningProgramFile() {
    std::array<char, PATH_MAX + 1> path{};
    // readlink adds no terminating zero, so the returned length alone marks the end. On -1 or an
    // empty result, Qt's path for the program is encoded instead.
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (length > 0)
        return QByteArray(path.data(), length);
    return QFile::encodeName(QCoreApplication::applicationFilePath());
}


} // namespace


QString ProgramFolderOf(const QByteArray& programFile) {
    const qsizetype slash = programFile.lastIndexOf('/');
    // -1 (no slash) and 0 ("/drelm") both give "/"; "/opt/drelm/drelm" gives "/opt/drelm".
    if (slash <= 0)
        return QStringLiteral("/");
    return QFile::decodeName(programFile.left(slash));
}

void ResetProgramState(ProgramState& state) {
    // ProgramDir is set first because HelpFile is built from it.
    state.ProgramDir = ProgramFolderOf(runningProgramFile());
    state.HelpFile = QDir(state.ProgramDir).filePath(QStringLiteral("DRELM.HLP"));
    InitLocaleSeparators(state.Separators);
    state.Parameters.ParameterCount = 0;
    state.HistoryFiles.fill(QString());
    state.OpenStartFile = false;
    state.StartFileName.clear();
    // GetTempDirectory adds a separator that is taken off again here: "/tmp" becomes "/tmp/", then
    // "/tmp".
    state.TempDir = withoutTrailingSeparator(GetTempDirectory());
    state.Drives.DriveTable.clear();
}

double DefaultMotorEfficiency(double Power) {
    // clang-format off
    struct Row { double maxPower; double efficiency; };
    static constexpr Row rows[] = {
        {5, 0.879}, {15, 0.915}, {40, 0.936}, {100, 0.945}, {200, 0.952},
    };
    // clang-format on
    for (const Row& row : rows) {
        // The rows ascend, so the first bound at or above the power wins: 10 gives 0.915, exactly
        // 5 gives 0.879, and 250 passes every row and gets 0.958.
        if (Power <= row.maxPower)
            return row.efficiency;
    }
    return 0.958;
}

QString GetTempDirectory() {
    QString folder = QDir::tempPath();
    if (!folder.endsWith(u'/'))
        folder += u'/';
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
    // Checked after both are taken, so a locale giving ',' for both ends up with '.' and ','.
    if (separators.DecimalSep == separators.ThousandSep) {
        separators.DecimalSep = u'.';
        separators.ThousandSep = u',';
    }
}

} // namespace drelm::model
