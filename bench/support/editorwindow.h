#pragma once

#include "editor/projectsession.h"
#include "editor/tfanform.h"
#include "model/programstate.h"
#include "quietwindows.h"

#include <functional>
#include <memory>

class QTreeWidgetItem;

namespace drelm::bench {

/// The editor window over an open project, made as the program makes it: the program's state with the
/// parameter lists and a drive database, a project session with PCC1 specified, the window shown and active.
/// Every message is answered Yes.
class EditorWindow final {
public:
    EditorWindow(const std::function<void(model::ProgramState&)>& loadDrives, model::ProjectData project);
    ~EditorWindow();
    EditorWindow(const EditorWindow&) = delete;
    EditorWindow& operator=(const EditorWindow&) = delete;

    model::Project& project() { return session->project; }
    /// The systems tree's node of system n, or null.
    QTreeWidgetItem* systemNode(int n) const;
    /// The first system in the tree's order.
    int firstSystem() { return project().systems().front().Number; }

    std::unique_ptr<model::ProgramState> program = std::make_unique<model::ProgramState>();
    QuietMessages messages{model::MessageAnswer::Yes};
    QuietHost host;
    std::unique_ptr<editor::ProjectSession> session;
    std::unique_ptr<editor::TFANFORM> form;
};

} // namespace drelm::bench
