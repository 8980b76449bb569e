// Reading the largest project file and drive database file the readers accept, and saving that project again:
// the time of one load or save and, as counters, the peak memory a load adds to the process (measured once in
// a child process of its own).

#include "model/drivedatabase.h"
#include "model/messageservice.h"
#include "model/programstate.h"
#include "model/projectfile.h"

#include <benchmark/benchmark.h>
#include <functional>
#include <memory>
#include <QFile>
#include <QTemporaryDir>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace drelm::model;

class SilentMessages final : public MessageService {
public:
    MessageAnswer show(MessageType, const QString&, MessageButtons) override { return MessageAnswer::Ok; }
    void endProgram() override {}
};

/// Fills content with lines up to just below the limit.
void fillTo(QByteArray& content, qint64 limit, const QByteArray& line) {
    while (content.size() + line.size() <= limit)
        content += line;
}

/// 250 systems of fifty harmonics each and notes of long lines up to the size limit.
QByteArray largestProject() {
    QByteArray content = "[PROJECT]\r\nLargest\r\n";
    for (int n = 1; n <= MaxSystems; ++n) {
        content += "[SYSTEM ITEM START]\r\nAPP=System " + QByteArray::number(n) +
                   "\r\nATP=1\r\nMHP=100.00\r\nMEF=0.950\r\nNSY=1\r\n";
        for (int h = 1; h <= HarmonicCount; ++h)
            content += "H" + QByteArray::number(h).rightJustified(2, '0') + "=12.34\r\n";
        content += "[SYSTEM ITEM END]\r\n\r\n";
    }
    content += "[NOTES]\r\n";
    fillTo(content, ProjectFileSizeLimit, QByteArray(78, 'n') + "\r\n");
    return content;
}

/// 2500 entries and comment lines up to the size limit.
QByteArray largestDatabase() {
    QByteArray content;
    for (int n = 1; n <= TDriveTable::Capacity; ++n) {
        content += "[DRIVE-START]\r\nMDL=M" + QByteArray::number(n) +
                   "\r\nSID=1\r\nHPR=" + QByteArray::number(n % 500 + 1) + "\r\nVLT=480\r\nISC=10000\r\n";
        for (int h = 2; h <= HarmonicCount; ++h)
            content += "H" + QByteArray::number(h).rightJustified(2, '0') + "=1.5\r\n";
        content += "[DRIVE-END]\r\n";
    }
    fillTo(content, DriveDatabaseFileSizeLimit, "// " + QByteArray(75, 'c') + "\r\n");
    return content;
}

/// The content as a file of that name in the folder; the benchmark is skipped when it cannot be written.
QString writtenFile(benchmark::State& state, const QTemporaryDir& folder, const char* name,
                    const QByteArray& content) {
    QFile out(folder.filePath(QLatin1String(name)));
    if (!out.open(QIODevice::WriteOnly) || out.write(content) != content.size())
        state.SkipWithError("cannot write the file");
    return out.fileName();
}

/// The resident memory of this process in kB.
long residentKb() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> pages = statm.readAll().split(' ');
    return pages.size() > 1 ? pages[1].toLong() * (::getpagesize() / 1024) : 0;
}

/// The peak resident memory in MB that one run of load adds, from a child process of its own. The child
/// measures its own starting memory: after fork its resident set is not the parent's (shared pages count
/// only once touched), so the parent's figure would make the difference meaningless.
double peakMemoryAddedMb(const std::function<void()>& load) {
    int channel[2];
    if (::pipe(channel) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        const long start = residentKb();
        load();
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        const long added = usage.ru_maxrss - start;
        const bool written = ::write(channel[1], &added, sizeof added) == static_cast<ssize_t>(sizeof added);
        ::_exit(written ? 0 : 1);
    }
    ::close(channel[1]);
    long added = -1024;
    const bool read =
        child > 0 && ::read(channel[0], &added, sizeof added) == static_cast<ssize_t>(sizeof added);
    ::close(channel[0]);
    int status = 0;
    if (child > 0)
        ::waitpid(child, &status, 0);
    return read ? static_cast<double>(added) / 1024.0 : -1;
}

void BM_LoadLargestProjectFile(benchmark::State& state) {
    const QTemporaryDir folder;
    const QString file = writtenFile(state, folder, "largest.DRELMProj", largestProject());
    SilentMessages messages;
    const auto load = [&] {
        if (!ReadProjectFile(messages, file))
            state.SkipWithError("the largest project file did not load");
    };
    // Measured first, before the timed loads leave freed memory in the heap for the next load to reuse.
    state.counters["peak_added_MB"] = peakMemoryAddedMb(load);
    for (auto _ : state)
        load();
    state.counters["file_MB"] = static_cast<double>(QFile(file).size()) / (1 << 20);
}
BENCHMARK(BM_LoadLargestProjectFile)->Unit(benchmark::kMillisecond);

void BM_LoadLargestDriveDatabaseFile(benchmark::State& state) {
    const QTemporaryDir folder;
    const QString file = writtenFile(state, folder, "largest.DRELM", largestDatabase());
    SilentMessages messages;
    const auto load = [&] {
        auto program = std::make_unique<ProgramState>();
        program->ProgramDir = folder.path();
        LoadDriveDatabase(*program, messages);
        if (!program->Drives.DriveDatabaseLoaded)
            state.SkipWithError("the largest database file did not load");
    };
    state.counters["peak_added_MB"] = peakMemoryAddedMb(load);
    for (auto _ : state)
        load();
    state.counters["file_MB"] = static_cast<double>(QFile(file).size()) / (1 << 20);
}
BENCHMARK(BM_LoadLargestDriveDatabaseFile)->Unit(benchmark::kMillisecond);

/// Saving the largest project file as it was read: every block and the notes written and the file replaced.
void BM_SaveLargestProjectFile(benchmark::State& state) {
    const QTemporaryDir folder;
    SilentMessages messages;
    const std::optional<ProjectData> project =
        ReadProjectFile(messages, writtenFile(state, folder, "largest.DRELMProj", largestProject()));
    if (!project)
        state.SkipWithError("the largest project file did not load");
    const QString saved = folder.filePath(QStringLiteral("saved.DRELMProj"));
    for (auto _ : state)
        if (project && WriteProjectFile(*project, saved) != 0)
            state.SkipWithError("the project could not be saved");
}
BENCHMARK(BM_SaveLargestProjectFile)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
