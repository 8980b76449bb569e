/*
 * Builds ProjectData for tests from the text values that the editor's supply fields hold. It can
 * also build it from a list of systems, or from a project file read and arranged the way the
 * program opens it. ProjectOf starts from a new project and applies SetSupply.
 */
#include "projectbuilder.h"

#include "model/numbertext.h"
#include "model/projectfile.h"

namespace drelm::test {

void SetSupply(model::ProjectData& project, const SupplyFields& fields) {
    model::TProjectRecord& record = project.Record;
    // Text the model's number parser rejects, such as "" or "abc", becomes 0.
    const auto number = [](const QString& text) { return model::ParseFloatNumber(text).value_or(0.0f); };
    record.TransformerSpecMode = fields.KVA_ISC;
    record.UtilityKva = number(fields.A101);
    record.UtilityVoltage = number(fields.A102);
    record.UtilityImpedance = number(fields.A103);
    record.UtilityIsc = number(fields.A104);
    record.UserKva = number(fields.A105);
    record.UserVoltage = number(fields.A106D);
    record.UserImpedance = number(fields.A107);
    record.UserIsc = number(fields.A108);
    record.SourceFrequency = number(fields.A111D);
    record.ExistingVthd = number(fields.A114);
    record.ExistingIthd = number(fields.A115);
    record.ExistingIrms = number(fields.A116);
    // The notes go to the project itself, not to its record.
    project.Notes = fields.Notes;
}

model::ProjectData ProjectOf(const std::vector<model::TSystemRecord>& systems, const SupplyFields& fields,
                             bool metricUnits) {
    // The new project's defaults cover everything SetSupply does not set.
    model::ProjectData project = model::NewProjectData(metricUnits);
    SetSupply(project, fields);
    int number = 0;
    for (const model::TSystemRecord& system : systems)
        project.Systems.push_back({++number, system});
    return project;
}

std::optional<model::ProjectData> ReadAsOpened(const QString& fileName, model::MessageService& messages) {
    std::optional<model::ProjectData> read = model::ReadProjectFile(messages, fileName);
    if (!read)
        return std::nullopt;
    // Tests thus compare against what the program shows after opening, not the raw file contents.
    return model::ArrangedAsOpened(std::move(*read));
}

} // namespace drelm::test
