// Puts staged files into a program folder as an update does, and is killed just before a chosen rename:
// the child process of the tests that kill a file swap.
//
//   drelm_update_killedswap <rename to die at, from 0; -1 never> <program folder> <applied version>
//                           (<path> <staged copy> <sha256 in hex> <x or ->)...
#include "shell/update/filereplacement.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <vector>

namespace {
long renamesBeforeKill = -1;
} // namespace

/// Every rename of this process comes here, the replacement's own ones included.
extern "C" int rename(const char* from, const char* to) noexcept {
    if (renamesBeforeKill == 0)
        std::raise(SIGKILL);
    if (renamesBeforeKill > 0)
        --renamesBeforeKill;
    return ::renameat(AT_FDCWD, from, AT_FDCWD, to);
}

int main(int argc, char* argv[]) {
    if (argc < 4 || (argc - 4) % 4 != 0)
        return 2;
    std::vector<drelm::update::StagedFile> files;
    for (int i = 4; i < argc; i += 4)
        files.push_back({QString::fromLocal8Bit(argv[i]), QString::fromLocal8Bit(argv[i + 1]),
                         QByteArray::fromHex(argv[i + 2]), argv[i + 3][0] == 'x'});
    const QString folder = QString::fromLocal8Bit(argv[2]);
    const drelm::update::InstallationState applied{QString::fromLocal8Bit(argv[3]), {}};
    renamesBeforeKill = std::strtol(argv[1], nullptr, 10);
    const QString error = drelm::update::ReplaceProgramFiles(folder, files, applied);
    if (!error.isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(error));
    return error.isEmpty() ? 0 : 1;
}
