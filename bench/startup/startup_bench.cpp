// Start-up time of the program: from starting the process to its main window shown, with the shipped drive
// database, on the offscreen platform. The main window's first showing writes the program's version into the
// settings, which is how the benchmark sees it. The second run has automatic update checks on and an update
// server that accepts the connection and never answers; it also makes sure that the program, once its window
// is shown, answers (consumes the single-instance flag its timer polls) while the server keeps it waiting.
// The third run adds a desktop keyring that never answers and a settings file of an older version that still
// holds the update server's and the proxy's passwords, which the program moves into the keyring.
#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QSettings>
#include <QStringList>
#include <QTcpServer>
#include <QTemporaryDir>
#include <thread>
#ifdef DRELM_STANDIN_KEYRING
#include "support/standinkeyring.h"
#endif

namespace {

bool mainWindowShown(const QString& settingsFile) {
    QFile file(settingsFile);
    return file.open(QIODevice::ReadOnly) && file.readAll().contains("PROGRAMVERSION");
}

/// Settings of a user who closed the first-start notice and checks for updates at every start, on this server.
void writeUpdateSettings(const QString& settingsFile, const QString& server) {
    QSettings settings(settingsFile, QSettings::IniFormat);
    settings.setValue(QStringLiteral("SOFTWARE/Tamarel/DRELM/SETUP/AutomaticUpdate/UpdateNotification/UpdateNotification"),
                      QStringLiteral("1"));
    settings.setValue(QStringLiteral("SOFTWARE/Tamarel/DRELM/SETUP/AutomaticUpdate/UpdateNotification/FirstTimeStartID"),
                      QStringLiteral("DRELM_01"));
    settings.setValue(QStringLiteral("SOFTWARE/Tamarel/DRELM/SETUP/AutomaticUpdate/Server/ADDR"), server);
    settings.setValue(QStringLiteral("SOFTWARE/Tamarel/DRELM/SETUP/OpenFile/Active"), QStringLiteral("2"));
}

/// The program's event loop runs: its timer consumed the flag written before the start.
bool programAnswers(const QString& settingsFile) {
    return QSettings(settingsFile, QSettings::IniFormat)
               .value(QStringLiteral("SOFTWARE/Tamarel/DRELM/SETUP/OpenFile/Active"))
               .toString() == QStringLiteral("0");
}

bool waitFor(const std::function<bool()>& condition, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    return condition();
}

/// An older settings file: the server asks for a user name and password, both passwords still in the file.
void writeOldPasswords(const QString& settingsFile) {
    QSettings settings(settingsFile, QSettings::IniFormat);
    settings.setValue(QStringLiteral("SOFTWARE/Tamarel/DRELM/SETUP/AutomaticUpdate/Server/UN"), QStringLiteral("UPDATE_USER"));
    settings.setValue(QStringLiteral("SOFTWARE/Tamarel/DRELM/SETUP/AutomaticUpdate/Server/PW"), QStringLiteral("UPDATE_PASS"));
    settings.setValue(QStringLiteral("SOFTWARE/Tamarel/DRELM/SETUP/AutomaticUpdate/ProxySettings/PW"), QStringLiteral("PROXY_PASS"));
}

void startToMainWindowShown(benchmark::State& state, QTcpServer* silentServer, const QStringList& keyring = {}) {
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
        if (silentServer)
            writeUpdateSettings(settingsFile, QStringLiteral("http://127.0.0.1:%1").arg(silentServer->serverPort()));
        for (const char* desktop : {"DBUS_SESSION_BUS_ADDRESS", "XDG_CURRENT_DESKTOP", "KDE_SESSION_VERSION"})
            environment.remove(QLatin1String(desktop));
        if (!keyring.isEmpty())
            writeOldPasswords(settingsFile);
        for (const QString& pair : keyring)
            environment.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
        QProcess program;
        program.setProcessEnvironment(environment);
        program.setProgram(QStringLiteral(DRELM_PROGRAM));
        state.ResumeTiming();

        program.start();
        const bool shown = waitFor([&] { return mainWindowShown(settingsFile); }, std::chrono::seconds(20));

        state.PauseTiming();
        const char* error = nullptr;
        if (!shown)
            error = "the main window was not shown within 20 s";
        else if (silentServer && !waitFor([&] { return programAnswers(settingsFile); }, std::chrono::seconds(5)))
            error = "the program did not answer within 5 s of showing its window";
        else if (silentServer && !silentServer->waitForNewConnection(20000))
            error = "the program did not ask the update server"; // so nothing kept it waiting
        program.kill();
        program.waitForFinished(5000);
        if (error) {
            state.SkipWithError(error);
            break;
        }
        state.ResumeTiming();
    }
}

void StartToMainWindowShown(benchmark::State& state) { startToMainWindowShown(state, nullptr); }
BENCHMARK(StartToMainWindowShown)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

void StartToMainWindowShownWithASilentUpdateServer(benchmark::State& state) {
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0)) {
        state.SkipWithError("no loopback port");
        return;
    }
    startToMainWindowShown(state, &server);
}
BENCHMARK(StartToMainWindowShownWithASilentUpdateServer)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

#ifdef DRELM_STANDIN_KEYRING
void StartToMainWindowShownWithASilentKeyring(benchmark::State& state) {
    QTcpServer server;
    const drelm::test::StandInKeyring keyring(QStringLiteral(DRELM_STANDIN_KEYRING));
    if (!server.listen(QHostAddress::LocalHost, 0) || keyring.busAddress().isEmpty()) {
        state.SkipWithError("no loopback port, or no private session bus with the stand-in keyring");
        return;
    }
    startToMainWindowShown(state, &server, keyring.environment());
}
BENCHMARK(StartToMainWindowShownWithASilentKeyring)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
#endif

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
