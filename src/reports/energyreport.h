#pragma once

#include "chartpicture.h"
#include "reportpreparation.h"

#include "engine/projectresults.h"
#include "model/programoptions.h"
#include "model/projectdata.h"
#include "model/programoptions.h"
#include "model/programstate.h"

#include <array>
#include <functional>
#include <QDate>
#include <QElapsedTimer>
#include <QHash>
#include <QString>
#include <utility>
#include <vector>

namespace drelm::shell {
class TCustomRegistry;
}

namespace drelm::reports {

/// Program Setup's texts that the summary page prints.
struct ReportSetupTexts {
    QString CompanyInfo;
    QString PreparedBy;
    QString LogoFileName;
};

/// The texts as Program Setup stored them.
ReportSetupTexts ReadReportSetupTexts(const shell::TCustomRegistry& registry);

/// What step 6 chose to print: the summary page alone (`PAGE_R1`), or else the full report with the systems'
/// data pages (`PAGE_R2B`), their chart pages (`PAGE_R2C`) and the graphs: the project's total current (`G1`)
/// and voltage (`G2`) at PCC2, then each system's current and voltage at PCC1 (`G3`, `G4`) and at PCC2 (`G5`,
/// `G6`).
struct ReportChoices {
    bool PAGE_R1 = false;
    bool PAGE_R2B = true;
    bool PAGE_R2C = true;
    bool G1 = true;
    bool G2 = true;
    bool G3 = true;
    bool G4 = true;
    bool G5 = true;
    bool G6 = true;
};

/// The report's chart pictures: the project's total current and voltage charts at PCC2, then each system's
/// current and voltage charts at PCC1 and at PCC2.
inline constexpr int ChartPictureCount = 6;

/// Told before each system is prepared: its place in the report (from 0), the number of systems and the
/// system's caption; returns false to stop the preparation there.
using SystemProgress = std::function<bool(int index, int count, const QString& system)>;

/// Everything a report is prepared from: the project, its results, the options and what step 6 chose.
struct EnergyReportInput {
    const model::ProjectData& project;
    /// The results of `project`; its systems, in the tree's order, are the systems the report prints.
    const engine::ProjectResults& results;
    model::TProgramOptions options;
    model::TNumberSeparators separators;
    ReportChoices choices;
    /// The chart pictures, in their order, that show each bar's value above it.
    std::array<bool, ChartPictureCount> chartMarks{};
    ReportSetupTexts setup;
    /// Empty: the preparation runs to its end.
    SystemProgress progress;
};

/// The customer block of the summary page: the contact, title, company and address each on its line when
/// given, then "City, State Zip" when a city is given.
QString CustomerBlock(const model::TProjectRecord& record);

/// The project report's events: the data set ArrayDS with one record per system of the results, the value
/// request that answers each system's fields, and the hook that fills the summary page, draws the chart
/// pictures and decides which pages run.
class EnergyReport final : public ReportEvents {
public:
    explicit EnergyReport(const EnergyReportInput& input);

    void First() override;
    bool CheckEof(const ReportRun& run) override;
    /// The field of the current record's system, its name compared ignoring letter case; empty for a name
    /// that is no field.
    QString GetValue(const ReportRun& run, const QString& name) override;
    void BeforePrint(ReportRun& run, TemplateObject& sender) override;

private:
    /// The state of one preparation.
    struct RunState {
        /// Systems loaded in this preparation; the data set ends when it reaches the number of systems.
        int ReportRecordsPrinted = 0;
        /// The place of the system last loaded; -1 none.
        int ReportCachedSystem = -1;
        bool TotalGraphsPagePrinted = false;
        /// 1 to 4 of the per-system graphs are chosen.
        bool ReportPage4Visible = false;
        /// 3 or 4 of them are chosen.
        bool ReportPage5Visible = false;
    };

    /// Lets the window repaint while a long report is prepared; the user's input waits, so that no command
    /// can start a second preparation in the middle of this one.
    void handlePendingMessages();
    int systemCount() const noexcept { return static_cast<int>(input_.results.Systems.size()); }
    QString systemCaption(int index) const;
    /// Reports the record about to start; true when the user stopped the preparation.
    bool stopRequested(const ReportRun& run) const;
    void loadSystem(int index);
    void fillSummaryPage(TemplateObject& sender) const;
    void loadFullReportPictures(TemplateObject& sender);
    void decideFullReportPages(ReportRun& run, const TemplateObject& sender);
    /// The chart pictures of the per-system graphs the report shows, in the order of the choices.
    std::vector<int> chosenSystemCharts() const;
    /// Shows the chart picture in the object.
    void loadChart(TemplateObject& object, int chart) const;
    /// Draws the system's four charts.
    void drawSystemCharts(const engine::SystemResults& system);
    void drawChart(int chart, const engine::TSpectraSlot& spectra, bool project, bool voltage, int pcc);

    const EnergyReportInput& input_;
    RunState state_;
    /// The summary page's texts by object name.
    QHash<QString, QString> summaryTexts_;
    /// The fields of the system loaded, by name.
    std::vector<std::pair<QString, QString>> systemFields_;
    ChartPictures charts_;
    /// The chart pictures as last drawn: the project's from the start, the system's when it is loaded.
    std::array<QByteArray, ChartPictureCount> pictures_;
    QElapsedTimer sinceMessages_;
};

/// Prepares the project report from the stored template.
PreparedReport PrepareEnergyReport(const EnergyReportInput& input, QDate date = QDate::currentDate());

} // namespace drelm::reports
