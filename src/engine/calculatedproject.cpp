/*
 * Keeps one ProjectResults current: the constructor calculates once and connects to project and
 * settings changes, and recalculate reruns CalculateProject on the project data, the drive table
 * with its index and the current limits, then emits calculated.
 */
#include "calculatedproject.h"

#include "model/programoptions.h"
#include "model/project.h"

namespace drelm::engine {

CalculatedProject::CalculatedProject(const model::Project& project, const model::TDriveTable& drives,
                                     const model::ProgramSettings& settings, QObject* parent)
    : QObject(parent), project_(project), drives_(drives), settings_(settings) {
    // Texts and notes take no part in any result.
    connect(&project_, &model::Project::changed, this, [this](model::Project::Part part) {
        if (part != model::Project::Part::Texts && part != model::Project::Part::Notes)
            recalculate();
    });
    connect(&settings_, &model::ProgramSettings::changed, this, [this] {
        // Results keep the limits they were computed with, so other settings changes cause no
        // recalculation.
        if (settings_.options().Limits != results_.Limits)
            recalculate();
    });
    results_ = CalculateProject(project_.data(), {drives_, index_}, settings_.options().Limits);
}

void CalculatedProject::recalculate() {
    results_ = CalculateProject(project_.data(), {drives_, index_}, settings_.options().Limits);
    emit calculated();
}

} // namespace drelm::engine
