#include "model/projectglobals.h"
#include "shell/qtmessageservice.h"

#include <memory>
#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Tamarel Pelmox Quelvane"));

    auto globals = std::make_unique<drelm::model::ProjectGlobals>();
    drelm::model::ResetProjectGlobals(*globals);
    drelm::shell::QtMessageService messages;
    if (!drelm::model::DefineParameterLists(globals->Parameters, messages))
        return EXIT_FAILURE;

    QMainWindow window;
    window.setObjectName(QStringLiteral("Form1"));
    window.setWindowTitle(QStringLiteral("Tamarel Pelmox Quelvane"));
    window.resize(800, 600);
    window.show();
    return QApplication::exec();
}
