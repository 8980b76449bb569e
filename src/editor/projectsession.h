#pragma once

#include "engine/calculatedproject.h"
#include "model/messageservice.h"
#include "model/pcc1rule.h"
#include "model/programoptions.h"
#include "model/project.h"
#include "model/programstate.h"

namespace drelm::editor {

/// The open project with what keeps it whole: the program's options, the results that follow every change,
/// the rule of the PCC1 switch, and the failures of a calculation told to the user as they happen.
class ProjectSession final {
public:
    ProjectSession(const model::ProgramState& globals, model::MessageService& messages);
    ProjectSession(const ProjectSession&) = delete;
    ProjectSession& operator=(const ProjectSession&) = delete;

    model::Project project;
    model::ProgramSettings settings;
    engine::CalculatedProject calculated;

private:
    model::Pcc1Rule pcc1Rule_;
};

} // namespace drelm::editor
