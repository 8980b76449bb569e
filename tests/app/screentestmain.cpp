#include "app/failurehandler.h"
#include "support/testmain.h"

#include <cmath>
#include <QFile>
#include <QTemporaryDir>

// The windows' tests on the smallest screen the program is made for: 1024 x 768 logical pixels, at the scale
// factor QT_SCALE_FACTOR gives (the offscreen platform's screen has as many more device pixels).
int main(int argc, char* argv[]) {
    const double scale =
        qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ? qgetenv("QT_SCALE_FACTOR").toDouble() : 1;
    QTemporaryDir folder;
    const QString configuration = folder.filePath(QStringLiteral("screen.json"));
    QFile file(configuration);
    if (!file.open(QIODevice::WriteOnly))
        return 2;
    file.write(
        QStringLiteral(R"({"screens": [{"name": "Screen1024x768", "x": 0, "y": 0, "width": %1, "height": %2,
                                  "logicalDpi": 96}]})")
            .arg(std::lround(1024 * scale))
            .arg(std::lround(768 * scale))
            .toUtf8());
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(configuration));
    return drelm::test::RunAllTestsUnder<drelm::app::DrelmApplication>(argc, argv);
}
