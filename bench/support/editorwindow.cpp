#include "editorwindow.h"

#include "model/parameterlists.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace drelm::bench {

EditorWindow::EditorWindow(const std::function<void(model::ProgramState&)>& loadDrives,
                           model::ProjectData project) {
    model::ResetProgramState(*program);
    model::DefineParameterLists(program->Parameters, messages);
    loadDrives(*program);
    session = std::make_unique<editor::ProjectSession>(*program, messages);
    model::TProgramOptions options = session->settings.options();
    options.Pcc1Enabled = true;
    session->settings.setOptions(options);
    session->project.open(std::move(project), QStringLiteral("/tmp/bench.DRELMProj"));
    form = std::make_unique<editor::TFANFORM>(editor::EditorContext{
        *program, session->project, session->settings, session->calculated, messages, host});
    form->show();
    form->activateWindow();
    // A field takes the focus, and is left, only in the active window.
    const QDeadlineTimer deadline(5000);
    while (!form->isActiveWindow() && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

EditorWindow::~EditorWindow() {
    form.reset();
}

QTreeWidgetItem* EditorWindow::systemNode(int n) const {
    auto* tree = form->findChild<QTreeWidget*>(QStringLiteral("tvwSystems"));
    for (QTreeWidgetItemIterator node(tree); *node != nullptr; ++node)
        if ((*node)->data(0, Qt::UserRole).value<quintptr>() == static_cast<quintptr>(n))
            return *node;
    return nullptr;
}

} // namespace drelm::bench
