#pragma once

#include "calculation.h"
#include "driveindex.h"
#include "projectresults.h"

#include <QObject>

namespace drelm::model {
class Project;
class ProgramSettings;
} // namespace drelm::model

namespace drelm::engine {

/// The open project's results, kept up to date: every change of the project's values or of the voltage
/// limits calculates it again, and every window that shows results listens here.
class CalculatedProject final : public QObject {
    Q_OBJECT

public:
    CalculatedProject(const model::Project& project, const model::TDriveTable& drives,
                      const model::ProgramSettings& settings, QObject* parent = nullptr);

    const ProjectResults& results() const noexcept { return results_; }
    /// The search over the same drive database, for the system page's drive lookup.
    DriveSearch drives() noexcept { return {drives_, index_}; }

    /// Calculates the project again and announces the results.
    void recalculate();

signals:
    /// New results; `Errors` names the steps that failed.
    void calculated();

private:
    const model::Project& project_;
    const model::TDriveTable& drives_;
    const model::ProgramSettings& settings_;
    DriveIndex index_;
    ProjectResults results_;
};

} // namespace drelm::engine
