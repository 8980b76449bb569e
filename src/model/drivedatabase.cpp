#include "drivedatabase.h"

#include "messageservice.h"
#include "numbertext.h"
#include "programstate.h"
#include "textfile.h"
#include "units.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <new>
#include <QCoreApplication>
#include <dirent.h>
#include <QFile>
#include <system_error>
#include <vector>
#include <QElapsedTimer>

namespace drelm::model {

namespace {

using enum TDriveLineResult;

enum class ValueKind { Whole, Number, Flag, Text };

/// One key of a drive or extended section: where its value goes and the message when it is no number.
struct TDriveKey {
    const char* key;
    ValueKind kind;
    TDriveLineResult error;
    const char* message;
    float TDriveRecord::*number = nullptr;
    std::int32_t TDriveRecord::*whole = nullptr;
    bool TDriveParserState::*presence = nullptr;
};

// clang-format off
constexpr TDriveKey driveKeys[] = {
    {"SID=", ValueKind::Whole,  SystemIdError,      "SYSTEM ID ENTRY ERROR : ",        nullptr, &TDriveRecord::ApplicationType},
    {"HPR=", ValueKind::Number, HpError,            "HP ENTRY ERROR : ",               &TDriveRecord::PowerHP},
    {"VLT=", ValueKind::Number, VoltageError,       "VOLTAGE ENTRY ERROR : ",          &TDriveRecord::Voltage},
    {"ISC=", ValueKind::Number, IscError,           "ISC ENTRY ERROR : ",              &TDriveRecord::Isc},
    {"BFR=", ValueKind::Whole,  BaseFrequencyError, "SOURCE FREQUENCY ENTRY ERROR : ", nullptr, &TDriveRecord::BaseFrequency},
    {"DCR=", ValueKind::Flag,   DcLinkError,        "DC-LINK REACTOR ENTRY ERROR : "},
    {"IXA=", ValueKind::Number, IxAError,           "IXA ENTRY ERROR : ",              &TDriveRecord::IxA, nullptr, &TDriveParserState::IxAPresent},
    {"IXB=", ValueKind::Number, IxBError,           "IXB ENTRY ERROR : ",              &TDriveRecord::IxB, nullptr, &TDriveParserState::IxBPresent},
    {"IXC=", ValueKind::Number, IxCError,           "IXC ENTRY ERROR : ",              &TDriveRecord::IxC, nullptr, &TDriveParserState::IxCPresent},
    {"VXA=", ValueKind::Number, VxAError,           "VXA ENTRY ERROR : ",              &TDriveRecord::VxA},
    {"VXB=", ValueKind::Number, VxBError,           "VXB ENTRY ERROR : ",              &TDriveRecord::VxB},
    {"VXC=", ValueKind::Number, VxCError,           "VXC ENTRY ERROR : ",              &TDriveRecord::VxC},
    {"MDL=", ValueKind::Text,   Nothing,            nullptr},
};
// clang-format on

/// Drive entries may carry application types up to 12, one above the types a system can have.
constexpr std::int32_t HighestDriveApplicationType = 12;

/// The message of a line error, or nothing when the result is no error.
const char* lineErrorMessage(TDriveLineResult result) {
    if (result == HarmonicNumberError)
        return "HARMONIC NUMBER OUT OF RANGE ERROR : ";
    if (result == HarmonicPercentageError)
        return "HARMONIC PERCENTAGE OUT OF RANGE ERROR : ";
    for (const TDriveKey& key : driveKeys) {
        if (key.error == result)
            return key.message;
    }
    return nullptr;
}

/// Lets the application process its pending events, at most every few milliseconds: that keeps the windows
/// responsive, while a turn for each line would cost more than reading the line.
std::function<void()> applicationEventTurn() {
    constexpr qint64 IntervalMs = 15;
    return [sinceLastTurn = QElapsedTimer()]() mutable {
        if (QCoreApplication::instance() == nullptr)
            return;
        if (sinceLastTurn.isValid() && sinceLastTurn.elapsed() < IntervalMs)
            return;
        QCoreApplication::processEvents();
        sinceLastTurn.start();
    };
}

/// Stores a key's value into the scratch entry; the key's error when the value is no number of its kind.
TDriveLineResult storeKeyValue(TDriveParserState& state, const TDriveKey& key, const QString& value) {
    TDriveRecord& scratch = state.DriveScratch;
    if (key.kind == ValueKind::Text) {
        scratch.Model = value;
        return Nothing;
    }
    if (key.kind == ValueKind::Number) {
        const std::optional<float> number = ParseFloatNumber(value);
        if (!number)
            return key.error;
        scratch.*key.number = *number;
        if (key.presence != nullptr)
            state.*key.presence = true;
        return Nothing;
    }
    const std::optional<std::int32_t> whole = ParseWholeNumber(value);
    if (!whole)
        return key.error;
    if (key.kind == ValueKind::Flag)
        scratch.DcLinkFlag = *whole >= 1;
    else
        scratch.*key.whole = *whole;
    return Nothing;
}

/// A harmonic line of a drive or extended section. Order 00 names no element and is out of range like 51; a
/// value that is no number is reported like one above 100 rather than stored as anything.
TDriveLineResult storeHarmonicValue(TDriveRecord& scratch, const QString& line) {
    const std::optional<int> order = HarmonicLineOrder(line);
    if (!order)
        return Unmatched;
    if (*order < 1 || *order > HarmonicCount)
        return HarmonicNumberError;
    const std::optional<float> value = ParseFloatNumber(QStringView(line).sliced(4));
    if (!value || *value > 100.0f)
        return HarmonicPercentageError;
    scratch.Spectrum[*order] = *value;
    return Nothing;
}

void copyCoefficients(TDriveRecord& entry, const TDriveRecord& from) {
    entry.IxA = from.IxA;
    entry.IxB = from.IxB;
    entry.IxC = from.IxC;
    entry.VxA = from.VxA;
    entry.VxB = from.VxB;
    entry.VxC = from.VxC;
}

/// The names of the folder's database files, byte for byte (a name need not be valid UTF-8), sorted by their
/// bytes so that the order does not depend on the user's locale. Folders named like a database file are
/// listed too: reading one fails like an unreadable file. 0 or the errno value of the failure.
int databaseFileNames(const QByteArray& folder, std::vector<QByteArray>& names) {
    DIR* listing = ::opendir(folder.constData());
    if (listing == nullptr)
        return errno;
    while (const dirent* entry = ::readdir(listing)) {
        const QByteArray name(entry->d_name);
        if (name.endsWith(".DRELM") && name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(listing);
    std::sort(names.begin(), names.end());
    return 0;
}

} // namespace

void TDriveParserState::ClearDriveOpenFlags() noexcept {
    if (Section != TDriveSection::Extended)
        Section = TDriveSection::None;
}

void StripBlanksAndComment(QString& line) {
    const qsizetype comment = line.indexOf(u'/');
    if (comment < 0)
        return;
    line.truncate(comment);
    line.remove(u' ');
}

DriveDatabaseLoader::DriveDatabaseLoader(ProgramState& globals, MessageService& messages,
                                         TDriveParserState& state,
                                         std::function<void()> processPendingMessages)
    : globals_(globals), messages_(messages), state_(state),
      processPendingMessages_(processPendingMessages ? std::move(processPendingMessages)
                                                     : applicationEventTurn()) {}

std::uint16_t DriveDatabaseLoader::LoadDriveDatabases(std::uint16_t Mode) {
    const QByteArray folder = QFile::encodeName(globals_.ProgramDir);
    std::vector<QByteArray> names;
    if (const int error = databaseFileNames(folder, names); error != 0) {
        messages_.warning(QStringLiteral("The drive database cannot be read: the program folder \"") +
                          globals_.ProgramDir + QStringLiteral("\" cannot be opened (") +
                          QString::fromStdString(std::generic_category().message(error)) +
                          QStringLiteral(")."));
        return 0;
    }
    std::uint16_t count = 0;
    for (const QByteArray& name : names) {
        if (!loadFile(folder + '/' + name, Mode))
            return 0;
        ++count;
    }
    return count;
}

bool DriveDatabaseLoader::LoadDriveDatabaseFile(const QString& FileName, std::uint16_t Mode) {
    return loadFile(QFile::encodeName(FileName), Mode);
}

bool DriveDatabaseLoader::loadFile(const QByteArray& path, std::uint16_t Mode) {
    try {
        return readDatabaseFile(path, Mode);
    } catch (const std::bad_alloc&) {
        return !CheckIOError(messages_, ENOMEM);
    }
}

bool DriveDatabaseLoader::readDatabaseFile(const QByteArray& path, std::uint16_t Mode) {
    state_.ErrorMark = false;
    state_.ClearDriveOpenFlags();
    state_.LineCounter = 0;
    TextFileReader file;
    if (const int code = file.open(path, DriveDatabaseFileSizeLimit); code != 0)
        return !CheckIOError(messages_, code);
    QString line;
    for (;;) {
        processPendingMessages_();
        if (state_.ErrorMark)
            return false;
        const TextFileReader::Status status = file.readLine(line);
        if (status == TextFileReader::Status::EndOfFile)
            break;
        if (status == TextFileReader::Status::Error)
            return !CheckIOError(messages_, file.error());
        ++state_.LineCounter;
        const TDriveLineResult result = ParseDriveLine(line);
        if (const char* message = lineErrorMessage(result)) {
            showLineError(QLatin1String(message));
            state_.ErrorMark = true;
        } else if (result == DriveEnd) {
            state_.ErrorMark = !appendEntry(Mode);
        } else if (result == BlockEnd && Mode == DriveLoadMode && !applyExtendedBlock()) {
            return false;
        }
    }
    if (const int code = file.close(); code != 0)
        return !CheckIOError(messages_, code);
    return !state_.ErrorMark;
}

TDriveLineResult DriveDatabaseLoader::ParseDriveLine(const QString& Line) {
    QString line = Line;
    TrimLeadingBlanks(line);
    TrimTrailingBlanks(line);
    StripBlanksAndComment(line);
    if (line == u"[DRIVE-START]" || line == u"[DRIVE-XSTART]") {
        state_.ClearDriveScratch();
        state_.Section = TDriveSection::Drive;
        if (line == u"[DRIVE-XSTART]") {
            state_.IxAPresent = state_.IxBPresent = state_.IxCPresent = false;
            state_.Section = TDriveSection::Extended;
        }
        return SectionOpened;
    }
    if (line == u"[DRIVE-END]") {
        state_.ClearDriveSectionFlags();
        return DriveEnd;
    }
    if (line == u"[DRIVE-XEND]" || line == u"[END]" || line == u"[NOTES]") {
        state_.ClearDriveSectionFlags();
        if (line == u"[NOTES]")
            state_.Section = TDriveSection::Notes;
        return BlockEnd;
    }
    if (state_.Section != TDriveSection::Drive && state_.Section != TDriveSection::Extended)
        return Nothing;
    const QStringView key = QStringView(line).left(4);
    for (const TDriveKey& driveKey : driveKeys) {
        if (key == QLatin1String(driveKey.key))
            return storeKeyValue(state_, driveKey, line.mid(4));
    }
    return storeHarmonicValue(state_.DriveScratch, line);
}

const char* DriveDatabaseLoader::entryError() const {
    const TDriveRecord& entry = state_.DriveScratch;
    if (entry.PowerHP < 0.5f)
        return "MOTOR HP ENTRY ERROR: ";
    if (std::nearbyint(entry.Voltage) == 0.0f)
        return "MOTOR VOLTAGE NOT SPECIFIED ENTRY ERROR: ";
    if (entry.ApplicationType > HighestDriveApplicationType)
        return "SYSTEM ID ENTRY ERROR: ";
    return nullptr;
}

bool DriveDatabaseLoader::appendEntry(std::uint16_t Mode) {
    if (const char* message = entryError()) {
        showLineError(QLatin1String(message));
        return false;
    }
    if (Mode != DriveLoadMode)
        return true;
    TDriveTable& table = globals_.Drives.DriveTable;
    if (table.isFull()) {
        messages_.error(QStringLiteral("Maximum Number of Drives defined has reached maximum, only ") +
                        QString::number(TDriveTable::Capacity) +
                        QStringLiteral(" entries allowed in the database!"));
        return false;
    }
    table.append(state_.DriveScratch);
    return true;
}

bool DriveDatabaseLoader::applyExtendedBlock() {
    const char* missing = !state_.IxAPresent   ? "IXA MISSING ERROR : "
                          : !state_.IxBPresent ? "IXB MISSING ERROR : "
                          : !state_.IxCPresent ? "IXC MISSING ERROR : "
                                               : nullptr;
    if (missing != nullptr) {
        showLineError(QLatin1String(missing));
        return false;
    }
    const TDriveRecord& scratch = state_.DriveScratch;
    globals_.Drives.DriveTable.modifyEach([&scratch](TDriveRecord& entry) {
        if (entry.ApplicationType == scratch.ApplicationType && entry.Model == scratch.Model)
            copyCoefficients(entry, scratch);
    });
    return true;
}

void DriveDatabaseLoader::showLineError(const QString& message) const {
    messages_.error(message + QStringLiteral("LINE ") + QString::number(state_.LineCounter) +
                    QStringLiteral(" !"));
}

void LoadDriveDatabase(ProgramState& globals, MessageService& messages) {
    globals.Drives.DriveDatabaseLoaded = false;
    TDriveParserState state;
    DriveDatabaseLoader loader(globals, messages, state);
    globals.Drives.DriveDatabaseLoaded =
        loader.LoadDriveDatabases(DriveCheckMode) != 0 && loader.LoadDriveDatabases(DriveLoadMode) != 0;
}

} // namespace drelm::model
