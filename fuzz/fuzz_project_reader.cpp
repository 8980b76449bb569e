// Reads any bytes as a project file, in both modes; a file that read without a problem is written again and
// must read back without a problem too. Two known exceptions, both kept as the file format has them: a block
// without "MHP=" or "MEF=" reads with a power or efficiency of 0, which the writer writes as it is and the
// reader refuses; and a text
// field cut to its capacity may end up holding a section keyword (say a zip code "[SYSTEM ITEM START] x" cut
// to 20 characters), which the writer writes unchanged and the reader then takes for the keyword.
#include "fuzzsupport.h"
#include "model/projectfile.h"
#include "model/units.h"

#include <memory>
#include <QDir>
#include <QTemporaryDir>

namespace {

using namespace drelm::model;

class NotesHost final : public ProjectReaderHost {
public:
    void setNotes(const QString& text) override { notes = text; }
    void showPowerUnit(bool) override {}
    void storePowerUnit(bool) override {}

    QString notes;
};

/// The editor's fields as the editor would show the values just read.
TProjectEditorFields fieldsOf(const TProjectRecord& edit, const QString& notes) {
    TProjectEditorFields fields;
    fields.KVA_ISC = edit.TransformerSpecMode;
    fields.A101 = FloatToFixed(0, edit.UtilityKva);
    fields.A102 = FloatToFixed(0, edit.UtilityVoltage);
    fields.A103 = FloatToFixed(2, edit.UtilityImpedance);
    fields.A104 = FloatToFixed(0, edit.UtilityIsc);
    fields.A105 = FloatToFixed(0, edit.UserKva);
    fields.A106D = FloatToFixed(0, edit.UserVoltage);
    fields.A107 = FloatToFixed(2, edit.UserImpedance);
    fields.A108 = FloatToFixed(0, edit.UserIsc);
    fields.A111D = FloatToFixed(0, edit.SourceFrequency);
    fields.A114 = FloatToFixed(1, edit.ExistingVthd);
    fields.A115 = FloatToFixed(1, edit.ExistingIthd);
    fields.A116 = FloatToFixed(0, edit.ExistingIrms);
    fields.NotesDummy = notes;
    return fields;
}

bool everyPowerGiven(const ProjectGlobals& globals) {
    for (int n = 1; n <= globals.SystemCount; ++n) {
        if (globals.SystemRecords[n].PowerHP == 0.0f || globals.SystemRecords[n].PowerFactorOrEfficiency == 0.0f)
            return false;
    }
    return true;
}

/// Whether no text field, with its blanks trimmed, looks like a section keyword.
bool noTextLooksLikeAKeyword(const TProjectRecord& edit) {
    for (const QString& text :
         {edit.ProjectName.text(), edit.Contact.text(), edit.Company.text(), edit.Title.text(),
          edit.Address.text(), edit.City.text(), edit.State.text(), edit.Zip.text(), edit.Country.text(),
          edit.AreaCode.text(), edit.Telephone.text(), edit.Fax.text(), edit.Email.text(),
          edit.UtilityName.text()}) {
        const QString trimmed = text.trimmed();
        if (trimmed.startsWith(u'[') && trimmed.endsWith(u']'))
            return false;
    }
    return true;
}

void writeAndReadBack(ProjectGlobals& globals, NotesHost& host, MessageService& messages,
                      const QString& file) {
    globals.ProjectRecord = globals.ProjectEdit;
    globals.ProjectType = 1;
    for (int n = 1; n <= MaxSystems; ++n)
        globals.ReportSystemList[n] = n <= globals.SystemCount ? n : 0;
    if (!SaveProjectFile(
            globals, fieldsOf(globals.ProjectEdit, host.notes), [] {}, messages, file))
        __builtin_trap();
    if (!LoadProjectFile(globals, host, messages, file, ProjectLoadMode))
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const QTemporaryDir folder;
    static const QString input = folder.filePath(QStringLiteral("input.DRELMProj"));
    static const QString written = folder.filePath(QStringLiteral("written.DRELMProj"));
    static const auto globals = std::make_unique<ProjectGlobals>();
    drelm::fuzz::SilentMessageService messages;
    NotesHost host;

    drelm::fuzz::writeInput(input, data, size);
    if (LoadProjectFile(*globals, host, messages, input, ProjectCheckMode) &&
        LoadProjectFile(*globals, host, messages, input, ProjectLoadMode) && everyPowerGiven(*globals) &&
        noTextLooksLikeAKeyword(globals->ProjectEdit))
        writeAndReadBack(*globals, host, messages, written);
    return 0;
}
