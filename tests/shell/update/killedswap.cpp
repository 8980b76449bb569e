// Puts staged files into a program folder as an update does, and is killed just before a chosen rename, link
// or removal: the child process of the tests that kill a file swap.
//
//   drelm_update_killedswap <rename, link or removal to die at, from 0; -1 never> <program folder> <applied version>
//                           (<path> <staged copy> <sha256 in hex> <x or ->)...
#include "shell/update/filereplacement.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {
long stepsBeforeKill = -1;

void countStep() {
    if (stepsBeforeKill == 0)
        std::raise(SIGKILL);
    if (stepsBeforeKill > 0)
        --stepsBeforeKill;
}
} // namespace

/// Every rename, link and removal of this process comes here, the replacement's own ones included.
extern "C" int rename(const char* from, const char* to) noexcept {
    countStep();
    return ::renameat(AT_FDCWD, from, AT_FDCWD, to);
}

extern "C" int link(const char* from, const char* to) noexcept {
    countStep();
    return ::linkat(AT_FDCWD, from, AT_FDCWD, to, 0);
}

extern "C" int unlink(const char* name) noexcept {
    countStep();
    return ::unlinkat(AT_FDCWD, name, 0);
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
    stepsBeforeKill = std::strtol(argv[1], nullptr, 10);
    const drelm::update::ReplaceFailure failed = drelm::update::ReplaceProgramFiles(folder, files, applied);
    if (failed.failed())
        std::fprintf(stderr, "%s\n", qPrintable(failed.Text));
    return failed.failed() ? 1 : 0;
}
