// Loads any bytes as a folder of drive database files, both passes. NUL bytes split the input into up to
// eight files; the first line of each part is its file name, taken byte for byte (so names that are not
// valid UTF-8 come up too) with ".DRELM" added unless the name ends in it, and a name starting with "DIR:"
// makes a folder of that name instead of a file.
#include "fuzzsupport.h"
#include "model/drivedatabase.h"
#include "model/programstate.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <QByteArray>
#include <QTemporaryDir>
#include <string>

namespace {

constexpr int MaxFiles = 8;

void makeEntry(const std::filesystem::path& folder, QByteArray part) {
    const qsizetype lineEnd = part.indexOf('\n');
    QByteArray name = lineEnd < 0 ? part : part.left(lineEnd);
    const QByteArray content = lineEnd < 0 ? QByteArray() : part.mid(lineEnd + 1);
    name.replace('/', '_');
    const bool isFolder = name.startsWith("DIR:");
    if (!name.endsWith(".DRELM"))
        name += ".DRELM";
    const std::filesystem::path entry = folder / std::string(name.left(200).constData(), name.left(200).size());
    std::error_code ignored;
    if (isFolder) {
        std::filesystem::create_directory(entry, ignored);
        return;
    }
    std::ofstream file(entry, std::ios::binary);
    file.write(content.constData(), content.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace drelm::model;
    static const QTemporaryDir top;
    static const auto globals = std::make_unique<ProgramState>();
    drelm::fuzz::SilentMessageService messages;

    const std::filesystem::path folder = std::filesystem::path(top.path().toStdString()) / "program";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directory(folder);
    const QList<QByteArray> parts =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)).split('\0');
    for (qsizetype i = 0; i < parts.size() && i < MaxFiles; ++i)
        makeEntry(folder, parts[i]);

    globals->ProgramDir = QString::fromStdString(folder.string());
    globals->Drives.DriveTable.clear();
    LoadDriveDatabase(*globals, messages);
    if (globals->Drives.DriveTable.DriveCount() > TDriveTable::Capacity)
        __builtin_trap();
    return 0;
}
