#pragma once

#include "records.h"

#include <cstdint>
#include <QString>
#include <vector>

namespace drelm::model {

/// A system of the project with the number its default caption is built from: its place in the file it was
/// read from, or one more than the highest number in use when it was added. The number stays the system's own
/// while the project is open, wherever the system moves in the tree.
struct ProjectSystem {
    int Number = 0;
    TSystemRecord Record;

    friend bool operator==(const ProjectSystem&, const ProjectSystem&) = default;
};

/// Everything a project file keeps.
struct ProjectData {
    /// The texts, the supply and the pre-existing load. ProjectType is 1, as in every project the program
    /// holds; the customer transformer's voltage is one of the voltage classes its selector offers.
    TProjectRecord Record;
    /// The note lines joined by "\n", with no line break after the last.
    QString Notes;
    /// Motor powers are entered, shown and reported in kW rather than HP.
    bool MetricUnits = false;
    /// In the order of the systems tree, which is the order they are calculated, saved and printed in: grouped
    /// by category (linear loads, six-, twelve-, eighteen-pulse drives), each group in the user's order.
    std::vector<ProjectSystem> Systems;

    friend bool operator==(const ProjectData&, const ProjectData&) = default;
};

/// The category of an application type in the systems tree: 0 linear load, 1 six-pulse, 2 twelve-pulse,
/// 3 eighteen-pulse; -1 for a code that names no system.
int SystemCategory(std::int32_t ApplicationType) noexcept;

/// The system's name, or "Load System: " and its number with at least three digits ("Load System: 007").
QString SystemCaption(const ProjectSystem& system);

/// A new project: no texts, notes or systems, the parameter lists' defaults for the supply and no
/// pre-existing load.
ProjectData NewProjectData(bool MetricUnits);

/// The voltage class a customer transformer's secondary voltage is taken as: 208, 230, 240 or 480 V.
float VoltageClassVoltage(float Voltage) noexcept;

/// A project as read from a file becomes the open project's: its systems numbered in the file's order and
/// arranged in the tree's order, its voltage taken as its class, its pre-existing load kept only when the file
/// is of the project type that has one, and its project type the open project's.
ProjectData ArrangedAsOpened(ProjectData read);

/// Whether the pre-existing load has a value that rounds to a whole number other than 0.
bool PreExistingSystemDefined(const TProjectRecord& record) noexcept;

} // namespace drelm::model
