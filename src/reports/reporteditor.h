#pragma once

#include <QString>

namespace drelm::reports {

/// The charts of the editor that the report shows as pictures.
enum class ReportChart {
    /// The project's total current spectrum at PCC2 (`PCC2_MAIN_ITHD_CHART_M1`).
    TotalCurrentPcc2,
    /// The project's total voltage spectrum at PCC2 (`PCC2_MAIN_VTHD_CHART_M1`).
    TotalVoltagePcc2,
    /// The system's current and voltage spectra at PCC1 and PCC2 (`PCC1_MAIN_ITHD_CHART`,
    /// `PCC1_MAIN_VTHD_CHART`, `PCC2_MAIN_ITHD_CHART`, `PCC2_MAIN_VTHD_CHART`).
    SystemCurrentPcc1,
    SystemVoltagePcc1,
    SystemCurrentPcc2,
    SystemVoltagePcc2,
};

/// What the report needs of the project editor beyond its controls (engine::EditorControls, by name) and its
/// operations (engine::EditorOperations): loading a system onto the system page, redrawing the system charts
/// and saving a chart as a picture. The editor window implements it; the report's tests use a fake.
class ReportEditor {
public:
    virtual ~ReportEditor() = default;

    /// Copies system record n into the system page's edits, parameters and type selectors.
    virtual void Transfer_Record_To_System(int n) = 0;
    /// Redraws the four system spectrum charts from the results of the system last calculated.
    virtual void ShowSystemGraphs() = 0;
    /// Saves the chart as it is drawn now as an SVG picture into the file (replacing it). False on failure.
    virtual bool SaveChartSvg(ReportChart chart, const QString& fileName) = 0;
};

} // namespace drelm::reports
