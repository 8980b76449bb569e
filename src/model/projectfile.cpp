#include "projectfile.h"

#include "messageservice.h"
#include "numbertext.h"
#include "textfile.h"
#include "units.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <QDate>
#include <QFileInfo>
#include <QLocale>
#include <QStringList>
#include <span>
#include <utility>

namespace drelm::model {

namespace {

// ---------------------------------------------------------------------------------------------------------
// The sections of the format, shared by the writer and the reader.

/// A section whose value line is one text of the project record.
struct TTextSection {
    const char* keyword;
    const QString& (*get)(const TProjectRecord&);
    void (*set)(TProjectRecord&, const QString&);
};

template <auto Field>
constexpr TTextSection textSection(const char* keyword) {
    return {keyword, [](const TProjectRecord& record) -> const QString& { return (record.*Field).text(); },
            [](TProjectRecord& record, const QString& text) { record.*Field = text; }};
}

// In the order the writer writes them; the project name stands apart, before the power unit.
constexpr TTextSection textSections[] = {
    textSection<&TProjectRecord::ProjectName>("[PROJECT]"),
    textSection<&TProjectRecord::Contact>("[CONTACT]"),
    textSection<&TProjectRecord::Company>("[COMPANY]"),
    textSection<&TProjectRecord::Title>("[TITLE]"),
    textSection<&TProjectRecord::Address>("[ADDRESS]"),
    textSection<&TProjectRecord::City>("[CITY]"),
    textSection<&TProjectRecord::State>("[STATE]"),
    textSection<&TProjectRecord::Zip>("[ZIP]"),
    textSection<&TProjectRecord::Country>("[COUNTRY]"),
    textSection<&TProjectRecord::AreaCode>("[TEL-AREA]"),
    textSection<&TProjectRecord::Telephone>("[TELNUM]"),
    textSection<&TProjectRecord::Fax>("[FAXNUM]"),
    textSection<&TProjectRecord::Email>("[EMAIL]"),
    textSection<&TProjectRecord::UtilityName>("[UTL]"),
};

/// A section whose value line is a number of the supply or the pre-existing load, read back with its list's
/// default and limits and written with the list's decimals, and more where the value needs them.
struct TValueSection {
    const char* keyword;
    float TProjectRecord::*field;
    int list;
    bool whole = false;

    int decimals() const { return ScaleDecimals(BuiltInList(list).Scale); }
};

// clang-format off
constexpr TValueSection valueSections[] = {
    {"[XK1]",  &TProjectRecord::UtilityKva,       paramlist::UtilityKva},
    {"[XV1]",  &TProjectRecord::UtilityVoltage,   paramlist::UtilityVoltage},
    {"[XZ1]",  &TProjectRecord::UtilityImpedance, paramlist::UtilityImpedance},
    {"[XS1]",  &TProjectRecord::UtilityIsc,       paramlist::UtilityIsc},
    {"[XK2]",  &TProjectRecord::UserKva,          paramlist::UserKva},
    {"[XV2]",  &TProjectRecord::UserVoltage,      paramlist::UserVoltage},
    {"[XZ2]",  &TProjectRecord::UserImpedance,    paramlist::UserImpedance},
    {"[XS2]",  &TProjectRecord::UserIsc,          paramlist::UserIsc},
    {"[FBS]",  &TProjectRecord::SourceFrequency,  paramlist::SourceFrequency, true},
    {"[VTHD]", &TProjectRecord::ExistingVthd,     paramlist::PreExistingVthd},
    {"[ITHD]", &TProjectRecord::ExistingIthd,     paramlist::PreExistingIthd},
    {"[XLDI]", &TProjectRecord::ExistingIrms,     paramlist::PreExistingIrms},
};
// clang-format on

const QString PowerKeyword = QStringLiteral("[POWER]");
const QString ProjectTypeKeyword = QStringLiteral("[PROJECT-TYPE]");
const QString TransformerSpecKeyword = QStringLiteral("[XFMR]");
const QString NotesKeyword = QStringLiteral("[NOTES]");
const QString ItemStart = QStringLiteral("[SYSTEM ITEM START]");
const QString ItemEnd = QStringLiteral("[SYSTEM ITEM END]");

/// A complete system block: APP=, ATP=, MHP=, MEF=, NSY= and the fifty harmonic lines.
constexpr int MaxItemLines = 55;

// ---------------------------------------------------------------------------------------------------------
// Writer

class ProjectFileText final {
public:
    void line(const QString& text) {
        text_ += text;
        text_ += QLatin1String("\r\n");
    }
    /// Windows-1252, as the format's single-byte readers take it, when every character has a byte there;
    /// otherwise UTF-8 with its byte-order mark, so that every script a user types reads back as typed.
    QByteArray bytes() const {
        if (std::optional<QByteArray> singleByte = ToWindows1252(text_))
            return *std::move(singleByte);
        return QByteArrayLiteral("\xEF\xBB\xBF") + text_.toUtf8();
    }

private:
    QString text_;
};

void writeHeader(ProjectFileText& file) {
    file.line(QStringLiteral("[FILE INFO]"));
    file.line({});
    file.line(QStringLiteral("FILE TYPE  : ") + QLatin1String(FileHeaderText) + QStringLiteral(" 1.1.0.0"));
    file.line(QStringLiteral("DATE       : ") +
              QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat));
    file.line({});
}

void writeProject(ProjectFileText& file, const ProjectData& project) {
    const TProjectRecord& record = project.Record;
    file.line(textSections[0].keyword);
    file.line(textSections[0].get(record));
    file.line(PowerKeyword);
    file.line({});
    file.line(project.MetricUnits ? QStringLiteral("KW") : QStringLiteral("HP"));
    file.line({});
    file.line(ProjectTypeKeyword);
    file.line(QString::number(record.ProjectType));
    for (const TTextSection& section : std::span(textSections).subspan(1)) {
        file.line(section.keyword);
        file.line(section.get(record));
    }
    file.line(TransformerSpecKeyword);
    file.line(QString::number(record.TransformerSpecMode));
    for (const TValueSection& section : valueSections) {
        file.line(section.keyword);
        file.line(RoundTripFixed(section.decimals(), record.*section.field));
    }
}

/// The notes with CR LF line breaks and one line end after them. The reader takes every line up to the next
/// section as one note line, so a text that ends with a line break reads back with the same empty last line
/// and saving again does not add another.
void writeNotes(ProjectFileText& file, const QString& notes) {
    file.line(NotesKeyword);
    // A carriage return ends a line when the file is read, so one inside the notes is written as the line
    // break it will read back as.
    QString text = notes;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    text.replace(u'\n', QLatin1String("\r\n"));
    file.line(text);
}

/// The powers and the efficiency take the decimals they need to read back as they are, so that a reopened
/// project calculates as it did before it was saved.
void writeSystem(ProjectFileText& file, const TSystemRecord& system, bool metricUnits) {
    file.line(ItemStart);
    file.line(QStringLiteral("APP=") + system.SystemIdentification.text());
    file.line(QStringLiteral("ATP=") + QString::number(system.ApplicationType));
    file.line(QStringLiteral("MHP=") + MotorPowerFileText(system, metricUnits));
    file.line(QStringLiteral("MEF=") + RoundTripFixed(3, system.PowerFactorOrEfficiency));
    file.line(QStringLiteral("NSY=") + QString::number(system.Quantity));
    for (int h = 1; h <= HarmonicCount; ++h)
        file.line(QStringLiteral("H%1=").arg(h, 2, 10, QChar(u'0')) + FloatToFixed(2, system.Spectrum[h]));
    file.line(ItemEnd);
    file.line({});
}

// ---------------------------------------------------------------------------------------------------------
// Reader

enum class SectionKind { None, Text, Value, Power, ProjectType, TransformerSpec, Notes };

struct TCurrentSection {
    SectionKind kind = SectionKind::None;
    const TTextSection* text = nullptr;
    const TValueSection* value = nullptr;
};

/// The section a whole trimmed line opens, or nothing when it is no section keyword.
std::optional<TCurrentSection> sectionOfKeyword(const QString& T) {
    for (const TTextSection& section : textSections) {
        if (T == QLatin1String(section.keyword))
            return TCurrentSection{SectionKind::Text, &section, nullptr};
    }
    for (const TValueSection& section : valueSections) {
        if (T == QLatin1String(section.keyword))
            return TCurrentSection{SectionKind::Value, nullptr, &section};
    }
    if (T == PowerKeyword)
        return TCurrentSection{SectionKind::Power};
    if (T == ProjectTypeKeyword)
        return TCurrentSection{SectionKind::ProjectType};
    if (T == TransformerSpecKeyword)
        return TCurrentSection{SectionKind::TransformerSpec};
    if (T == NotesKeyword)
        return TCurrentSection{SectionKind::Notes};
    return std::nullopt;
}

/// A number in the project record: unreadable gives the list's default, anything else is held to its limits.
float clampedValue(const QString& raw, const TValueSection& section) {
    const TBuiltInList& list = BuiltInList(section.list);
    const std::optional<float> number = ParseFloatNumber(raw);
    if (!number)
        return list.Default;
    const float value = std::clamp(*number, list.Min, list.Max);
    return section.whole ? std::nearbyint(value) : value;
}

/// The selector index, rounded with halves to the even neighbour; a value that is no whole number of 32 bits
/// gives the first choice.
std::int32_t transformerSpecMode(const QString& raw) {
    const std::optional<TNumberPrefix> number = ScanNumber(raw);
    if (!number)
        return 0;
    const double rounded = std::nearbyint(number->value);
    if (!(std::fabs(rounded) <= static_cast<double>(std::numeric_limits<std::int32_t>::max())))
        return 0;
    return static_cast<std::int32_t>(rounded);
}

/// The line without its leading and trailing blanks, as the reader compares it.
QString withoutBlanks(QString line) {
    TrimLeadingBlanks(line);
    TrimTrailingBlanks(line);
    return line;
}

/// One pass over a project file; each line is applied as it is read.
class ProjectFilePass final {
public:
    ProjectFilePass(ProjectData& read, MessageService& messages);

    /// Reads the whole file; false after the first problem, which has been shown.
    bool readFile(const QString& FileName);
    /// Shows why the file could not be read; always false.
    bool reportReadError(int code);
    /// Counts the systems of the rest of the file, so that the message says how many the file holds; always
    /// false.
    bool reportTooManySystems(TextFileReader& file, const QString& FileName);

    bool powerSeen() const noexcept { return PowerSeen; }
    int systemCounter() const noexcept { return SystemCounter; }
    QString notes() const { return notes_.join(u'\n'); }

private:
    enum class Outcome { Next, Error, Stop };

    Outcome ParseProjectLine(const QString& line);
    Outcome applySectionValue(const QString& raw, const QString& T);
    Outcome applyKeyLine(const QString& raw, const QString& T);
    Outcome applyHarmonicLine(const QString& T);
    Outcome blockEnd();
    Outcome error(const char* message) {
        error_ = QLatin1String(message);
        return Outcome::Error;
    }
    Outcome counted() {
        ++ItemLineCount;
        return Outcome::Next;
    }

    ProjectData& read_;
    TProjectRecord& edit_;
    MessageService& messages_;

    TCurrentSection section_;
    bool ItemsSeen = false;
    bool ItemOpen = false;
    bool PowerSeen = false;
    bool ForceSixPulse = false;
    int ItemLineCount = 0;
    int SystemCounter = 0;
    TSystemRecord SystemEdit;
    QStringList notes_;
    QString error_;
};

void ClearSystemEdit(TSystemRecord& SystemEdit) {
    SystemEdit = TSystemRecord{};
    SystemEdit.Quantity = 1;
}

ProjectFilePass::ProjectFilePass(ProjectData& read, MessageService& messages)
    : read_(read), edit_(read.Record), messages_(messages) {
    ClearSystemEdit(SystemEdit);
}

bool ProjectFilePass::reportReadError(int code) {
    if (code == fileerror::BinaryData) {
        messages_.warning(QStringLiteral("This file is not a project file: it holds binary data."));
        return false;
    }
    return !CheckIOError(messages_, code);
}

bool ProjectFilePass::readFile(const QString& FileName) {
    TextFileReader file(TextFileReader::EndOfFileMark::CtrlZ);
    if (const int code = file.open(FileName, ProjectFileSizeLimit); code != 0)
        return !CheckIOError(messages_, code);
    QString line;
    for (int lineNumber = 1;; ++lineNumber) {
        const TextFileReader::Status status = file.readLine(line);
        if (status == TextFileReader::Status::EndOfFile)
            break;
        if (status == TextFileReader::Status::Error)
            return reportReadError(file.error());
        const Outcome outcome = ParseProjectLine(line);
        if (outcome == Outcome::Stop)
            return reportTooManySystems(file, FileName);
        if (outcome == Outcome::Error) {
            // Line numbers above 99999 show their first five digits only, as the message has always had it.
            const QString LineText = (QStringLiteral("LINE ") + QString::number(lineNumber)).left(10);
            messages_.error(error_ + LineText + QStringLiteral(" !"));
            return false;
        }
    }
    if (const int code = file.close(); code != 0)
        return !CheckIOError(messages_, code);
    if (ItemOpen) {
        messages_.show(MessageType::Confirmation, QStringLiteral("ITEM NOT CLOSED ERROR !"),
                       MessageButtons::Ok);
        return false;
    }
    return true;
}

bool ProjectFilePass::reportTooManySystems(TextFileReader& file, const QString& FileName) {
    int systems = SystemCounter;
    QString line;
    TextFileReader::Status status = TextFileReader::Status::Line;
    while ((status = file.readLine(line)) == TextFileReader::Status::Line)
        if (withoutBlanks(line) == ItemEnd)
            ++systems;
    if (status == TextFileReader::Status::Error)
        return reportReadError(file.error());
    // Without a word the user would not know why nothing happened.
    messages_.error(
        QStringLiteral("\"%1\" cannot be opened: it holds %2 systems, and the program holds up to %3 "
                       "in a project.")
            .arg(QFileInfo(FileName).absoluteFilePath())
            .arg(systems)
            .arg(MaxSystems));
    return false;
}

ProjectFilePass::Outcome ProjectFilePass::ParseProjectLine(const QString& line) {
    const QString T = withoutBlanks(line);
    if (const std::optional<TCurrentSection> section = sectionOfKeyword(T)) {
        section_ = *section;
        return Outcome::Next;
    }
    if (T == ItemStart) {
        section_ = {};
        ItemsSeen = ItemOpen = true;
        ItemLineCount = 0;
        ClearSystemEdit(SystemEdit);
        return Outcome::Next;
    }
    if (T == ItemEnd) {
        section_ = {};
        ItemOpen = false;
        return blockEnd();
    }
    if (section_.kind != SectionKind::None)
        return applySectionValue(line, T);
    if (!ItemsSeen)
        return Outcome::Next;
    return applyKeyLine(line, T);
}

ProjectFilePass::Outcome ProjectFilePass::applySectionValue(const QString& raw, const QString& T) {
    if (section_.kind == SectionKind::Notes) {
        notes_.append(raw);
        return Outcome::Next;
    }
    if (T.isEmpty())
        return Outcome::Next;
    switch (section_.kind) {
    case SectionKind::Text:
        section_.text->set(edit_, raw);
        break;
    case SectionKind::Value:
        edit_.*section_.value->field = clampedValue(raw, *section_.value);
        break;
    case SectionKind::Power:
        if (T == QLatin1String("KW") || T == QLatin1String("HP")) {
            read_.MetricUnits = T == QLatin1String("KW");
            PowerSeen = true;
        }
        break;
    case SectionKind::ProjectType: {
        const std::optional<std::int32_t> type = LeadingDigitsValue(T);
        if (!type || *type > 1)
            return error("PROJECT TYPE ERROR : ");
        edit_.ProjectType = *type;
        break;
    }
    case SectionKind::TransformerSpec:
        edit_.TransformerSpecMode = transformerSpecMode(raw);
        break;
    case SectionKind::None:
    case SectionKind::Notes:
        break;
    }
    return Outcome::Next;
}

ProjectFilePass::Outcome ProjectFilePass::applyKeyLine(const QString& raw, const QString& T) {
    const QStringView key = QStringView(T).left(4);
    const QString V = T.mid(4);
    if (key == u"UNM=" || key == u"NTS=") {
        notes_.append(raw);
        return Outcome::Next;
    }
    if (key == u"BYR=") {
        ForceSixPulse = true;
        return Outcome::Next;
    }
    if (key == u"APP=") {
        SystemEdit.SystemIdentification = V;
        return counted();
    }
    const bool valueKey = key == u"ATP=" || key == u"MHP=" || key == u"MEF=" || key == u"NSY=";
    if (valueKey && V.isEmpty())
        return Outcome::Next;
    if (key == u"ATP=") {
        const std::optional<std::int32_t> type = LeadingDigitsValue(V);
        if (!type || *type > apptype::Highest)
            return error("SYSTEM TYPE ERROR : ");
        SystemEdit.ApplicationType = *type;
        return counted();
    }
    if (key == u"MHP=") {
        const std::optional<double> power = ParseNumber(V);
        const std::optional<float> stored = power ? ToFloat(*power) : std::nullopt;
        if (!stored || *stored > 2000.0f || *stored < 0.5f)
            return error("MOTOR POWER ERROR : ");
        // The unit of the file as far as it has said it; the writer puts it before the systems.
        const TMotorPowers powers = MotorPowersOfFileText(*power, PowerSeen && read_.MetricUnits);
        SystemEdit.PowerHP = powers.PowerHP;
        SystemEdit.PowerkW = powers.PowerkW;
        return counted();
    }
    if (key == u"MEF=") {
        const std::optional<float> efficiency = ParseFloatNumber(V);
        // Zero or less would give no or negative currents and loads in every calculation.
        if (!efficiency || *efficiency > 1.0f || *efficiency <= 0.0f)
            return error("MOTOR EFFICIENCY ERROR : ");
        SystemEdit.PowerFactorOrEfficiency = *efficiency;
        return counted();
    }
    if (key == u"NSY=") {
        // A negative count would wrap around in the 16-bit quantity and multiply the system's currents.
        const std::optional<std::int32_t> quantity = ParseWholeNumber(V);
        if (!quantity || *quantity > MaxSystems || *quantity < 0)
            return error("#SYSTEMS ERROR : ");
        SystemEdit.Quantity = static_cast<std::uint16_t>(*quantity);
        return counted();
    }
    return applyHarmonicLine(T);
}

ProjectFilePass::Outcome ProjectFilePass::applyHarmonicLine(const QString& T) {
    const std::optional<int> order = HarmonicLineOrder(T);
    if (!order)
        return Outcome::Next;
    if (*order < 1 || *order > HarmonicCount)
        return error("HARMONIC NUMBER OUT OF RANGE ERROR : ");
    // The value is taken as far as it reads as a number; one that no float holds is out of range too.
    const std::optional<TNumberPrefix> number = ScanNumber(QStringView(T).sliced(4));
    const std::optional<float> value = ToFloat(number ? number->value : 0.0);
    if (!value || *value > 100.0f)
        return error("HARMONIC PERCENTAGE OUT OF RANGE ERROR : ");
    SystemEdit.Spectrum[*order] = *value;
    return counted();
}

ProjectFilePass::Outcome ProjectFilePass::blockEnd() {
    if (++SystemCounter > MaxSystems)
        return Outcome::Stop;
    if (ItemLineCount > MaxItemLines)
        return error("ITEM INFORMATION ERROR : ");
    if (ForceSixPulse)
        SystemEdit.ApplicationType = apptype::SixPulse;
    read_.Systems.push_back({SystemCounter, SystemEdit});
    return Outcome::Next;
}

} // namespace

bool CheckProjectFile(MessageService& messages, const QString& FileName) {
    return ReadProjectFile(messages, FileName).has_value();
}

void ClearProjectEdit(TProjectRecord& ProjectEdit) {
    ProjectEdit = TProjectRecord{};
    ProjectEdit.ProjectType = -1;
    for (const TValueSection& section : valueSections)
        ProjectEdit.*section.field = BuiltInList(section.list).Default;
}

int WriteProjectFile(const ProjectData& project, const QString& FileName) {
    ProjectFileText file;
    writeHeader(file);
    writeProject(file, project);
    writeNotes(file, project.Notes);
    for (const ProjectSystem& system : project.Systems)
        writeSystem(file, system.Record, project.MetricUnits);
    return WriteFileAtomically(FileName, file.bytes());
}

bool SaveProjectFile(const ProjectData& project, MessageService& messages, const QString& FileName) {
    const int error = WriteProjectFile(project, FileName);
    if (error == 0)
        return true;
    // The system's own words ("Read-only file system") name neither the file nor a way out.
    messages.warning(ProjectWriteFailureText(FileName, error) +
                     QStringLiteral("\r\rNothing on the disk was changed, and the project keeps its changes. Save "
                                    "it in another folder or on another disk with Save As."));
    return false;
}

QString ProjectWriteFailureText(const QString& FileName, int Code) {
    // The failures a save meets in practice, in words that say what is wrong.
    constexpr const char* noPermission = "You may not write to this file or its folder (permission denied).";
    static constexpr std::pair<int, const char*> plainCauses[] = {
        {EACCES, noPermission},
        {EPERM, noPermission},
        {EROFS, "The disk or share that holds the folder can only be read (read-only file system)."},
        {ENOSPC, "The disk is full (no space left on device)."},
        {EDQUOT, "Your share of the disk is used up (disk quota exceeded)."},
        {EFBIG, "The file would be larger than this disk or your account allows (file too large)."},
    };
    const QFileInfo file(FileName);
    QString cause = FileErrorText(Code);
    if (Code == ENOENT)
        cause = QStringLiteral("The folder \"%1\" does not exist.").arg(file.absolutePath());
    else if (Code == ENOTDIR)
        cause = QStringLiteral("The folder \"%1\" does not exist: a file stands in its place or in its path.")
                    .arg(file.absolutePath());
    for (const auto& [code, text] : plainCauses)
        if (code == Code)
            cause = QLatin1String(text);
    return QStringLiteral("The project could not be saved as \"%1\".\r%2").arg(file.absoluteFilePath(), cause);
}

std::optional<ProjectData> ReadProjectFile(MessageService& messages, const QString& FileName) {
    ProjectData read;
    ClearProjectEdit(read.Record);
    try {
        ProjectFilePass pass(read, messages);
        if (!pass.readFile(FileName))
            return std::nullopt;
        read.Notes = pass.notes();
        if (!pass.powerSeen())
            read.MetricUnits = false;
    } catch (const std::bad_alloc&) {
        // Reported once what the pass held is given back.
        CheckIOError(messages, ENOMEM);
        return std::nullopt;
    }
    return read;
}

} // namespace drelm::model
