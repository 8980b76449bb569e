// Start-up time of the program: from starting the process to its main window shown, with the shipped drive
// database, on the offscreen platform. The main window's first showing writes the program's version into the
// settings, which is how the benchmark sees it.
#include <benchmark/benchmark.h>
#include <chrono>
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <thread>

namespace {

bool mainWindowShown(const QString& settingsFile) {
    QFile file(settingsFile);
    return file.open(QIODevice::ReadOnly) && file.readAll().contains("PROGRAMVERSION");
}

void StartToMainWindowShown(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir config;
        QTemporaryDir runtime;
        QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        const QString settingsFile = QDir(config.path()).filePath(QStringLiteral("Tamarel/DRELM.ini"));
        QProcess program;
        program.setProcessEnvironment(environment);
        program.setProgram(QStringLiteral(DRELM_PROGRAM));
        state.ResumeTiming();

        program.start();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!mainWindowShown(settingsFile) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::microseconds(500));

        state.PauseTiming();
        if (!mainWindowShown(settingsFile))
            state.SkipWithError("the main window was not shown within 20 s");
        program.kill();
        program.waitForFinished(5000);
        state.ResumeTiming();
    }
}
BENCHMARK(StartToMainWindowShown)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
