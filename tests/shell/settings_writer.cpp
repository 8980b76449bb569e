#include "shell/reg.h"

#include <QCoreApplication>

// Usage: drelm_settings_writer <section> <name> <value>
int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 4)
        return 2;
    drelm::shell::TReg().WriteString(args[1], args[2], args[3]);
    return 0;
}
