/*
 * Builds the session's calculated project over its own project, the program's drive table and its
 * settings, and shows each error of every finished calculation through the message service, which
 * must outlive the session.
 */
#include "projectsession.h"

namespace drelm::editor {

ProjectSession::ProjectSession(const model::ProgramState& globals, model::MessageService& messages)
    : calculated(project, globals.Drives.DriveTable, settings), pcc1Rule_(settings, project) {
    QObject::connect(&calculated, &engine::CalculatedProject::calculated, &calculated, [this, &messages] {
        for (const QString& failure : calculated.results().Errors)
            messages.error(failure);
    });
}

} // namespace drelm::editor
