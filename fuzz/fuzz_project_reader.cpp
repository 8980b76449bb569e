// Reads any bytes as a project file. A file that reads without a problem is opened as the program opens it
// and saved; the saved file must read back without a problem, and saving what it reads back must write the
// same file again, so that a project does not change from save to save. Known exceptions, each kept as the
// file format has them: a block without "MHP=" or "MEF=" reads with a power or efficiency of 0, which the
// writer writes as it is and the reader refuses; a text field cut to its capacity may end up holding a
// section keyword (say a zip code "[SYSTEM ITEM START] x" cut to 20 characters), which the writer writes
// unchanged and the reader then takes for the keyword; a text of blanks only is written and read back as no
// text, and a system name cut to end in a blank loses the blank, as the reader trims the lines of a block.
#include "fuzzsupport.h"
#include "model/projectfile.h"

#include <QTemporaryDir>

namespace {

using namespace drelm::model;

bool everyPowerGiven(const ProjectData& project) {
    for (const ProjectSystem& system : project.Systems)
        if (system.Record.PowerHP == 0.0f || system.Record.PowerFactorOrEfficiency == 0.0f)
            return false;
    return true;
}

/// Whether every text reads back as it is written: none, with its blanks trimmed, looks like a section
/// keyword or is empty without being empty, and no system name ends in a blank.
bool everyTextReadsBack(const ProjectData& project) {
    const TProjectRecord& record = project.Record;
    for (const QString& text :
         {record.ProjectName.text(), record.Contact.text(), record.Company.text(), record.Title.text(),
          record.Address.text(), record.City.text(), record.State.text(), record.Zip.text(),
          record.Country.text(), record.AreaCode.text(), record.Telephone.text(), record.Fax.text(),
          record.Email.text(), record.UtilityName.text()}) {
        const QString trimmed = text.trimmed();
        if ((trimmed.startsWith(u'[') && trimmed.endsWith(u']')) || (trimmed.isEmpty() && !text.isEmpty()))
            return false;
    }
    for (const ProjectSystem& system : project.Systems)
        if (system.Record.SystemIdentification.text().endsWith(u' '))
            return false;
    return true;
}

/// The file without its date line, which is the day's.
QByteArray withoutDate(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        __builtin_trap();
    QByteArray bytes = file.readAll();
    const qsizetype date = bytes.indexOf("DATE       : ");
    return date < 0 ? bytes : bytes.remove(date, bytes.indexOf("\r\n", date) - date);
}

/// Saves the project as the program saves an opened one and reads the file back.
ProjectData savedAndRead(const ProjectData& project, MessageService& messages, const QString& file) {
    if (!SaveProjectFile(project, messages, file))
        __builtin_trap();
    std::optional<ProjectData> read = ReadProjectFile(messages, file);
    if (!read)
        __builtin_trap();
    return ArrangedAsOpened(*std::move(read));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const QTemporaryDir folder;
    static const QString input = folder.filePath(QStringLiteral("input.DRELMProj"));
    static const QString first = folder.filePath(QStringLiteral("first.DRELMProj"));
    static const QString second = folder.filePath(QStringLiteral("second.DRELMProj"));
    drelm::fuzz::SilentMessageService messages;

    drelm::fuzz::writeInput(input, data, size);
    const bool checked = CheckProjectFile(messages, input);
    const std::optional<ProjectData> read = ReadProjectFile(messages, input);
    if (checked != read.has_value())
        __builtin_trap();
    if (!read)
        return 0;
    const ProjectData opened = ArrangedAsOpened(*read);
    if (!everyPowerGiven(opened) || !everyTextReadsBack(opened))
        return 0;
    const ProjectData reopened = savedAndRead(opened, messages, first);
    savedAndRead(reopened, messages, second);
    if (withoutDate(first) != withoutDate(second))
        __builtin_trap();
    return 0;
}
