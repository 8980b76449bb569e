// The file work of an update run in a child process: under the update lock, the probe of the folders for
// writing, then the swap of the staged files. It is killed, or stops itself, just before a chosen rename,
// link or removal: the child process of the tests that interrupt an update.
//
//   drelm_update_killedswap <kill or stop> <operation> <program folder> <applied version>
//                           (<path> <staged copy> <sha256 in hex> <x or ->)...
//
// The operation is a number, the rename, link or removal to act at counted from 0 (-1 never), or a named
// one: "rename:<name>", "link:<name>" or "unlink:<name>", the first such call on a file of that name (the
// new name of a rename or link). A child that stops says "stopped" on its output first.
#include "shell/update/filereplacement.h"
#include "shell/update/updatelock.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct Trigger {
    bool stop = false;
    long stepsBefore = -1;
    std::string call; ///< empty: by count
    std::string name;
    bool reached = false;
};
Trigger trigger;

bool due(const char* call, const char* path) {
    if (trigger.call.empty()) {
        if (trigger.stepsBefore > 0)
            --trigger.stepsBefore;
        else if (trigger.stepsBefore == 0)
            return true;
        return false;
    }
    const char* slash = std::strrchr(path, '/');
    if (trigger.reached || trigger.call != call || trigger.name != (slash ? slash + 1 : path))
        return false;
    trigger.reached = true;
    return true;
}

void reach(const char* call, const char* path) {
    if (!due(call, path))
        return;
    if (!trigger.stop)
        std::raise(SIGKILL);
    std::puts("stopped");
    std::fflush(stdout);
    std::raise(SIGSTOP);
}

void readTrigger(const char* action, const char* operation) {
    trigger.stop = std::strcmp(action, "stop") == 0;
    const char* colon = std::strchr(operation, ':');
    if (colon == nullptr) {
        trigger.stepsBefore = std::strtol(operation, nullptr, 10);
        return;
    }
    trigger.call.assign(operation, colon);
    trigger.name = colon + 1;
}

} // namespace

/// Every rename, link and removal of this process comes here, the replacement's own ones included.
extern "C" int rename(const char* from, const char* to) noexcept {
    reach("rename", to);
    return ::renameat(AT_FDCWD, from, AT_FDCWD, to);
}

extern "C" int link(const char* from, const char* to) noexcept {
    reach("link", to);
    return ::linkat(AT_FDCWD, from, AT_FDCWD, to, 0);
}

extern "C" int unlink(const char* name) noexcept {
    reach("unlink", name);
    return ::unlinkat(AT_FDCWD, name, 0);
}

int main(int argc, char* argv[]) {
    using namespace drelm::update;
    if (argc < 5 || (argc - 5) % 4 != 0)
        return 2;
    readTrigger(argv[1], argv[2]);
    const QString folder = QString::fromLocal8Bit(argv[3]);
    const InstallationState applied{QString::fromLocal8Bit(argv[4]), {}};
    std::vector<StagedFile> files;
    QStringList paths;
    for (int i = 5; i < argc; i += 4) {
        files.push_back({QString::fromLocal8Bit(argv[i]), QString::fromLocal8Bit(argv[i + 1]),
                         QByteArray::fromHex(argv[i + 2]), argv[i + 3][0] == 'x'});
        paths.append(files.back().Path);
    }
    const UpdateLock lock(folder);
    if (lock.state() != UpdateLock::State::Held)
        return 3;
    ReplaceFailure failed = CheckFolderTakesFiles(folder, paths, 0);
    if (!failed.failed())
        failed = ReplaceProgramFiles(folder, files, applied);
    if (failed.failed())
        std::fprintf(stderr, "%s\n", qPrintable(failed.Text));
    return failed.failed() ? 1 : 0;
}
