#include "shell/app/failurehandler.h"

#include <gtest/gtest.h>
#include <QLocale>
#include <QTemporaryDir>

// The shell's tests run under the program's own application object, so that failures thrown in event
// handlers take the program's road; otherwise as every test program: its own settings, a fixed locale.
int main(int argc, char* argv[]) {
    QTemporaryDir configFolder;
    qputenv("XDG_CONFIG_HOME", configFolder.path().toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QLocale::setDefault(QLocale::c());

    drelm::shell::app::DrelmApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("drelm-tests"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
