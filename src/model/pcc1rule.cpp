/*
 * Watches the program settings and, when PCC1 goes from on to off while a project is open, resets
 * that project's utility transformer to the defaults.
 */
#include "pcc1rule.h"

#include "programoptions.h"
#include "project.h"

namespace drelm::model {

Pcc1Rule::Pcc1Rule(const ProgramSettings& settings, Project& project, QObject* parent)
    : QObject(parent), enabled_(settings.options().Pcc1Enabled) {
    // Settings and project are captured by reference, so both must outlive this object; the
    // connection ends when this object is destroyed.
    connect(&settings, &ProgramSettings::changed, this, [this, &settings, &project] {
        const bool enabled = settings.options().Pcc1Enabled;
        // std::exchange returns the old value, so only an on-to-off switch acts; any other option
        // change, or switching on, leaves the project alone.
        if (std::exchange(enabled_, enabled) && !enabled && project.isActive())
            project.useDefaultUtilityTransformer();
    });
}

} // namespace drelm::model
