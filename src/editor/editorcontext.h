#pragma once

#include "engine/calculatedproject.h"
#include "model/messageservice.h"
#include "model/programoptions.h"
#include "model/project.h"
#include "model/programstate.h"

namespace drelm::editor {

class EditorHost;

/// What the project editor works with: the program's state (separators, parameter limits, drive database),
/// the open project, the options, the project's results and the services that tests replace.
struct EditorContext {
    model::ProgramState& globals;
    model::Project& project;
    model::ProgramSettings& settings;
    engine::CalculatedProject& calculated;
    model::MessageService& messages;
    EditorHost& host;
};

} // namespace drelm::editor
