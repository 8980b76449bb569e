#pragma once

#include "reporteditor.h"
#include "reportpreparation.h"

#include "engine/enginecontext.h"

#include <cstdint>
#include <functional>
#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

namespace drelm::shell {
class TCustomRegistry;
}

namespace drelm::reports {

/// The state of one report preparation; it lives as long as the editor window, and the data set's first
/// event (and the report commands) reset it.
struct ReportRunState {
    /// Systems loaded in this preparation; the data set ends when it reaches SystemCount.
    std::int32_t ReportRecordsPrinted = 0;
    /// The system last loaded; -1 none.
    std::int32_t ReportCachedSystem = -1;
    bool TotalGraphsPagePrinted = false;
    /// 1 to 4 of the per-system graphs are chosen.
    bool ReportPage4Visible = false;
    /// 3 or 4 of them are chosen.
    bool ReportPage5Visible = false;
    /// The editor controls this preparation read that the editor does not have (their cells stay empty);
    /// a window that lacks one the report prints is a fault the tests catch.
    QStringList MissingControls;
};

/// Program Setup's texts that the summary page prints.
struct ReportSetupTexts {
    QString CompanyInfo;
    QString PreparedBy;
    QString LogoFileName;
};

/// The texts as Program Setup stored them.
ReportSetupTexts ReadReportSetupTexts(const shell::TCustomRegistry& registry);

/// The file names of the chart pictures in the temporary folder: the project's total current and voltage
/// charts at PCC2, then the system's current and voltage charts at PCC1 and at PCC2.
inline constexpr const char* ChartPictureNames[] = {"001QV.svg", "002QV.svg", "003QV.svg",
                                                    "004QV.svg", "005QV.svg", "006QV.svg"};

/// Told before each system is prepared: its place in the report (from 0), the number of systems and the
/// system's caption; returns false to stop the preparation there.
using SystemProgress = std::function<bool(int index, int count, const QString& system)>;

/// Everything the report's events read and change.
struct EnergyReportContext {
    engine::EngineContext& engine;
    ReportEditor& editor;
    ReportRunState& state;
    ReportSetupTexts setup;
    /// The private temporary folder of the chart pictures; empty: no pictures are written or shown.
    QString pictureFolder;
    /// Empty: the preparation runs to its end.
    SystemProgress progress;
};

/// The project report's events: the data set ArrayDS with one record per reported system (in the order of
/// ReportSystemList), the value request that loads, calculates and answers each system, and the hook that
/// fills the summary page, loads the pictures and decides which pages run. The editor's options decide the
/// pages: PAGE_R1 (summary only) or PAGE_R2 with PAGE_R2B (system data), PAGE_R2C (chart pages), G1..G6.
class EnergyReport final : public ReportEvents {
public:
    explicit EnergyReport(EnergyReportContext context) : ctx_(std::move(context)) {}

    void First() override { ArrayDSFirst(); }
    bool CheckEof(const ReportRun& run) override { return ArrayDSCheckEOF(run) || stopRequested(run); }
    QString GetValue(const ReportRun& run, const QString& name) override {
        return EnergyReportGetValue(run, name);
    }
    void BeforePrint(ReportRun& run, TemplateObject& sender) override { EnergyReportBeforePrint(run, sender); }

    void ArrayDSFirst();
    bool ArrayDSCheckEOF(const ReportRun& run) const;
    QString EnergyReportGetValue(const ReportRun& run, const QString& VarName);
    void EnergyReportBeforePrint(ReportRun& run, TemplateObject& Sender);

    /// Saves the project's total current and voltage charts at PCC2 as "001QV.svg" and "002QV.svg".
    void SaveTotalSystemChartImages();
    /// Saves the system's four charts as "003QV.svg" to "006QV.svg".
    void SaveSystemChartImages();

private:
    /// Reports the record about to start; true when the user stopped the preparation.
    bool stopRequested(const ReportRun& run) const;
    void loadSystem(int n);
    QString fieldValue(int n, const QString& name) const;
    void fillSummaryPage(TemplateObject& sender);
    void loadFullReportPictures(TemplateObject& sender);
    void decideFullReportPages(ReportRun& run, const TemplateObject& sender);
    /// The chart files of the per-system graphs the report shows, in the order of the options.
    std::vector<int> chosenSystemCharts() const;
    /// Loads a chart picture into the object and shows it; hides it when the file exists but cannot be
    /// loaded. False when there is no such file.
    bool loadChart(TemplateObject& object, int chart) const;
    QString picturePath(int chart) const;
    /// Replaces the chart's file; failures are ignored.
    void saveChart(ReportChart chart, int file);
    bool option(const char* name) const;
    /// The caption or text of an editor control; a missing control is recorded and reads as empty.
    QString controlText(const char* name) const;
    bool controlVisible(const char* name) const;
    bool controlExists(const char* name) const;

    EnergyReportContext ctx_;
};

/// Prepares the project report from the stored template with the editor's options and results.
PreparedReport PrepareEnergyReport(const EnergyReportContext& context, QDate date = QDate::currentDate());

} // namespace drelm::reports
