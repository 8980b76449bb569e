#pragma once

#include "projectdata.h"
#include "projectglobals.h"

#include <cstdint>
#include <functional>
#include <QString>

namespace drelm::model {

class MessageService;

/// The project editor's fields that a project file stores, with the texts the editor shows (numbers with
/// '.' as decimal point and the decimals of their parameter list). The editor fills it before each save.
struct TProjectEditorFields {
    /// Selected index of the transformer data selector `KVA_ISC`: 0 kVA, voltage and %Z given; 1 voltage,
    /// %Z and short-circuit current given.
    int KVA_ISC = 0;
    QString A101;  ///< utility transformer kVA
    QString A102;  ///< utility transformer secondary voltage
    QString A103;  ///< utility transformer %Z
    QString A104;  ///< utility transformer short-circuit current
    QString A105;  ///< customer transformer kVA
    QString A106D; ///< customer transformer secondary voltage, as its selector shows it
    QString A107;  ///< customer transformer %Z
    QString A108;  ///< customer transformer short-circuit current
    QString A111D; ///< source frequency, as its selector shows it
    QString A114;  ///< pre-existing voltage THD
    QString A115;  ///< pre-existing current THD
    QString A116;  ///< pre-existing RMS current
    /// The notes of the hidden field `NotesDummy`, lines separated by "\n" (each written as CR LF).
    QString NotesDummy;
};

/// What the project file reader hands to other windows: the notes go to the editor, the power unit to
/// Program Setup and to the settings. The shell implements it (the settings value with `TReg` and
/// `options::MetricUnits`); tests use a fake.
class ProjectReaderHost {
public:
    virtual ~ProjectReaderHost() = default;

    /// The notes read in the latest pass, for the editor's hidden field `NotesDummy`: the note lines joined
    /// by "\n", with no line break after the last. Called at the end of every pass, also a failed one.
    virtual void setNotes(const QString& notes) = 0;
    /// Program Setup's radio buttons: both cleared, then `KW` set when MetricUnits, else `HP`.
    virtual void showPowerUnit(bool MetricUnits) = 0;
    /// The settings value PROGRAM\PS := MetricUnits.
    virtual void storePowerUnit(bool MetricUnits) = 0;
};

/// What the header line of every project file names it.
inline constexpr const char* FileHeaderText = "TAMAREL HARMONICS SYSTEMS FILE";

/// No project file comes near this size (250 systems with long notes take well under 1 MB); a larger file
/// is refused before it is read.
inline constexpr qint64 ProjectFileSizeLimit = 4 << 20;

/// Modes of LoadProjectFile: the load pass stores the systems, any other value only checks.
inline constexpr std::uint16_t ProjectCheckMode = 0;
inline constexpr std::uint16_t ProjectLoadMode = 1;

/// Writes a project to FileName, replacing any file of that name. The file is replaced only when it was written
/// whole; on failure the old file stays as it was. Returns 0, or the errno or fileerror value of the failure.
int WriteProjectFile(const ProjectData& project, const QString& FileName);
/// The open project as the editor holds it: the texts of ProjectRecord, the power unit, ProjectType, the
/// editor's fields and the systems in the order of ReportSystemList.
ProjectData EditorProjectData(const ProjectGlobals& globals, const TProjectEditorFields& fields);
/// Writes the open project as the editor holds it; BuildSystemOrder rebuilds ReportSystemList from the systems
/// tree first.
int WriteProjectFile(ProjectGlobals& globals, const TProjectEditorFields& fields,
                     const std::function<void()>& BuildSystemOrder, const QString& FileName);
/// WriteProjectFile, with a failure shown in a warning box that names the file, says why and what to do
/// instead; the result is then false, so that the caller keeps the project marked as modified.
bool SaveProjectFile(ProjectGlobals& globals, const TProjectEditorFields& fields,
                     const std::function<void()>& BuildSystemOrder, MessageService& messages,
                     const QString& FileName);
/// Why the project could not be written to FileName, in words a user acts on: the file, then the cause.
QString ProjectWriteFailureText(const QString& FileName, int Code);

/// One pass over a project file: fills ProjectEdit, the notes and MetricUnits, and in the load mode the
/// system records and SystemCount. Reports the first problem with its line number and stops there; true
/// when the whole file was read without a problem.
bool LoadProjectFile(ProjectGlobals& globals, ProjectReaderHost& host, MessageService& messages,
                     const QString& FileName, std::uint16_t Mode);

/// The check pass over a project file on state of its own: a problem is shown as the pass shows it, and the
/// open project (its record, notes, power unit and systems) is left as it was. True when the file can be
/// opened.
bool CheckProjectFile(MessageService& messages, const QString& FileName);

/// ProjectEdit's start values: empty texts, ProjectType -1 (none given) and the parameter lists' defaults.
void ClearProjectEdit(TProjectRecord& ProjectEdit);

} // namespace drelm::model
