// Loads any bytes as the drive database, both passes. A NUL byte splits the input into two files, so that
// the parser state that one file hands to the next is fuzzed too.
#include "fuzzsupport.h"
#include "model/drivedatabase.h"
#include "model/programstate.h"

#include <cstring>
#include <memory>
#include <QDir>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace drelm::model;
    static const QTemporaryDir folder;
    static const auto globals = std::make_unique<ProgramState>();
    drelm::fuzz::SilentMessageService messages;

    const void* nul = std::memchr(data, 0, size);
    const std::size_t firstSize =
        nul != nullptr ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - data) : size;
    drelm::fuzz::writeInput(folder.filePath(QStringLiteral("a.DRELM")), data, firstSize);
    const std::size_t secondStart = std::min(size, firstSize + 1);
    drelm::fuzz::writeInput(folder.filePath(QStringLiteral("b.DRELM")), data + secondStart,
                            size - secondStart);

    globals->ProgramDir = folder.path();
    globals->Drives.DriveTable.clear();
    LoadDriveDatabase(*globals, messages);
    if (globals->Drives.DriveTable.DriveCount() > TDriveTable::Capacity)
        __builtin_trap();
    return 0;
}
