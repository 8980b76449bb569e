#pragma once

#include "driverecords.h"

#include <cstdint>
#include <functional>
#include <QString>

namespace drelm::model {

class MessageService;
struct ProgramState;

/// Modes of the drive database load: the checking pass validates every line and stores nothing, the loading
/// pass validates again and builds the table.
inline constexpr std::uint16_t DriveCheckMode = 0;
inline constexpr std::uint16_t DriveLoadMode = 1;

/// No drive database file comes near this size (2500 entries take about 3 MB); a larger file is refused
/// before it is read.
inline constexpr qint64 DriveDatabaseFileSizeLimit = 8 << 20;

/// What ParseDriveLine found on a line. The values are the loader's result codes.
enum class TDriveLineResult : int {
    Nothing = 0,
    Unmatched = 6, ///< a line in a drive or extended section that matches no key; ignored
    SectionOpened = 10,
    SystemIdError = 12,
    HpError = 13,
    VoltageError = 14,
    HarmonicNumberError = 15,
    HarmonicPercentageError = 16,
    DriveEnd = 20,
    IscError = 21,
    BaseFrequencyError = 22,
    DcLinkError = 23,
    IxAError = 24,
    IxBError = 25,
    IxCError = 26,
    VxAError = 27,
    VxBError = 28,
    VxCError = 29,
    BlockEnd = 30, ///< "[DRIVE-XEND]", "[NOTES]" or "[END]"
};

enum class TDriveSection { None, Drive, Extended, Notes };

/// The parser's state. It lives through every file and both passes, and only the rules of the format clear
/// parts of it: a file that leaves an extended section open hands it to the next file, and the presence marks
/// of the checking pass are still set when the loading pass starts.
struct TDriveParserState {
    TDriveSection Section = TDriveSection::None;
    /// Whether "IXA=", "IXB=" and "IXC=" were given since the last extended section started.
    bool IxAPresent = false;
    bool IxBPresent = false;
    bool IxCPresent = false;
    TDriveRecord DriveScratch;
    bool ErrorMark = false;
    int LineCounter = 0;

    void ClearDriveScratch() { DriveScratch = TDriveRecord{}; }
    void ClearDriveSectionFlags() noexcept { Section = TDriveSection::None; }
    /// Leaves a drive or notes section; an extended section stays open.
    void ClearDriveOpenFlags() noexcept;
};

/// Cuts a line at its first "/" (a comment) and removes every blank from what stays before it; a line without
/// "/" is left as it is.
void StripBlanksAndComment(QString& line);

/// Reads the drive database files of the program folder into the drive table.
class DriveDatabaseLoader final {
public:
    /// processPendingMessages runs once per line read, so that the windows stay responsive; by default it
    /// lets the application, when there is one, process its pending events every few milliseconds.
    DriveDatabaseLoader(ProgramState& globals, MessageService& messages, TDriveParserState& state,
                        std::function<void()> processPendingMessages = {});

    /// Reads every "*.DRELM" file of ProgramDir, sorted by name, also one whose name is not valid UTF-8. The
    /// number of files read, or 0 as soon as one fails, and 0 when there is none; a program folder that
    /// cannot be opened is reported.
    std::uint16_t LoadDriveDatabases(std::uint16_t Mode);
    /// Reads one file; true when every line passed. Running out of memory is reported like a read error.
    bool LoadDriveDatabaseFile(const QString& FileName, std::uint16_t Mode);
    /// Prepares and classifies one line; key values go into DriveScratch.
    TDriveLineResult ParseDriveLine(const QString& Line);

private:
    bool loadFile(const QByteArray& path, std::uint16_t Mode);
    bool readDatabaseFile(const QByteArray& path, std::uint16_t Mode);
    /// The message of the first failing check of the entry at "[DRIVE-END]", or nothing.
    const char* entryError() const;
    /// Checks the entry of the scratch at "[DRIVE-END]" and, in the loading pass, appends it.
    bool appendEntry(std::uint16_t Mode);
    bool applyExtendedBlock();
    void showLineError(const QString& message) const;

    ProgramState& globals_;
    MessageService& messages_;
    TDriveParserState& state_;
    std::function<void()> processPendingMessages_;
};

/// The start-up load: the checking pass over every file, then, when it succeeded, the loading pass.
/// DriveDatabaseLoaded tells whether both passes succeeded.
void LoadDriveDatabase(ProgramState& globals, MessageService& messages);

} // namespace drelm::model
