#pragma once

#include <gtest/gtest.h>
#include <QApplication>
#include <QLocale>
#include <QTemporaryDir>

namespace drelm::test {

/// Runs every test under an application object of type App, with a fixed locale and configuration, runtime
/// and cache folders of its own, so that no test depends on the machine's settings or touches the user's, and
/// test programs running side by side never share the program's private files (the report's chart pictures).
template <typename App>
int RunAllTestsUnder(int argc, char* argv[]) {
    QTemporaryDir configFolder;
    QTemporaryDir runtimeFolder;
    QTemporaryDir cacheFolder;
    qputenv("XDG_CONFIG_HOME", configFolder.path().toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", runtimeFolder.path().toLocal8Bit());
    qputenv("XDG_CACHE_HOME", cacheFolder.path().toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QLocale::setDefault(QLocale::c());

    App app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("drelm-tests"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

} // namespace drelm::test
