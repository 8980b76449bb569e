#pragma once

#include "../engine/enginefixture.h"
#include "engine/calculation.h"
#include "reports/energyreport.h"

#include <gtest/gtest.h>
#include <vector>

namespace drelm::test {

/// A project whose systems the calculation finds in a drive table of the test's own, printed with every
/// report option on and both points of coupling.
class ReportTest : public ::testing::Test {
protected:
    ReportTest();

    /// Adds a 6-pulse drive system (and its database entry) in the project's power unit and returns its
    /// number.
    int addDriveSystem(const char* identification, float hp, std::uint16_t quantity = 1);
    /// Adds a system at the end of the tree and returns its number.
    int addSystem(const model::TSystemRecord& record);
    /// The results of the project as it stands.
    void calculate();
    reports::EnergyReportInput input() const;
    /// Calculates the project and prepares its report.
    reports::PreparedReport prepare();

    model::ProjectData project = model::NewProjectData(false);
    model::TDriveTable drives;
    engine::DriveIndex driveIndex;
    engine::ProjectResults results;
    model::TProgramOptions options;
    model::TNumberSeparators separators;
    reports::ReportChoices choices;
    std::array<bool, reports::ChartPictureCount> chartMarks{};
    reports::ReportSetupTexts setup;
};

/// The template page of each prepared page, in order.
std::vector<QString> PageNames(const reports::PreparedReport& report);
/// The object of that name on the page, or nullptr.
const reports::PreparedObject* FindObject(const reports::PreparedPage& page, const QString& name);
/// Every text of the page, one per object, in print order.
QStringList PageTexts(const reports::PreparedPage& page);

} // namespace drelm::test
