#pragma once

#include "../engine/enginefixture.h"
#include "reports/energyreport.h"

#include <QTemporaryDir>
#include <vector>

namespace drelm::test {

/// The editor's side of the report: logs what the report asks and saves each chart as a small SVG of its
/// own colour (no text, so that the PDF's text is the report's alone).
class FakeReportEditor final : public reports::ReportEditor {
public:
    void Transfer_Record_To_System(int n) override;
    void ShowSystemGraphs() override { log.push_back(QStringLiteral("ShowSystemGraphs")); }
    bool SaveChartSvg(reports::ReportChart chart, const QString& fileName) override;

    /// The SVG saved for a chart when the system `system` is loaded.
    static QByteArray ChartSvg(reports::ReportChart chart, int system);

    std::vector<QString> log;
    int loadedSystem = 0;
    bool failSaving = false;
};

/// A project of systems calculated through the engine, with every report option on and the step-5 captions
/// of the editor.
class ReportTest : public EngineTest {
protected:
    ReportTest();

    /// Adds a 6-pulse drive system (and its database entry) and returns its number.
    int addDriveSystem(const char* identification, float hp, std::uint16_t quantity = 1);
    /// Recalculates the project as the editor does after a change; the systems print in tree order `order`
    /// (every system in number order when empty).
    void recalculate(std::vector<int> order = {});
    void setOption(const char* name, bool on) { editor[QString::fromLatin1(name)].checked = on; }
    reports::EnergyReportContext context();
    reports::PreparedReport prepare();

    FakeReportEditor reportEditor;
    reports::ReportRunState state;
    reports::ReportSetupTexts setup;
    QTemporaryDir pictures;
};

/// The template page of each prepared page, in order.
std::vector<QString> PageNames(const reports::PreparedReport& report);
/// The object of that name on the page, or nullptr.
const reports::PreparedObject* FindObject(const reports::PreparedPage& page, const QString& name);
/// Every text of the page, one per object, in print order.
QStringList PageTexts(const reports::PreparedPage& page);

} // namespace drelm::test
