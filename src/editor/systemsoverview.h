#pragma once

#include "findcontrol.h"
#include "reports/reporteditor.h"
#include "spectrumcharts.h"

#include <initializer_list>
#include <memory>
#include <QObject>
#include <QString>

class QTreeWidget;

namespace drelm::editor {

class SystemList;
class SystemPage;
class SystemSelection;
class TFANFORM;

/// The overview of step 3 and the charts: the tabs that show the highlighted node (a system's data, a
/// category's totals, the navigation help), the defined-systems combo of step 5 and the graph panel.
class SystemsOverview : public QObject {
    Q_OBJECT

public:
    SystemsOverview(TFANFORM& form, SystemList& list, SystemPage& page, SystemSelection& selection);
    ~SystemsOverview() override;
    SystemsOverview(const SystemsOverview&) = delete;
    SystemsOverview& operator=(const SystemsOverview&) = delete;

    /// Shows the node the tree highlights; its system becomes the current one.
    void UpdateSystemsView();
    void UpdateMainSystemData(int n);
    void UpdateSystemsAggregates(int category);
    void SelectApplicationTypeUi(int category);
    void FillDefinedSystemsCombo();
    void cboDefinedSystemsChange();
    void tpcSystemsChange();
    void btnStep5SystemCalculationClick();

    // Charts.
    void ShowSystemGraphs();
    void ShowProjectGraphs();
    SpectrumCharts& charts() noexcept { return *charts_; }
    /// The report's chart pictures: one chart as it is drawn now, as an SVG file. False on failure.
    bool SaveChartSvg(reports::ReportChart chart, const QString& fileName);

private:
    void connectTree();
    void connectButtons();
    void showTabs(QWidget* active, std::initializer_list<QWidget*> alsoVisible);

    TFANFORM& form_;
    SystemList& list_;
    SystemPage& page_;
    SystemSelection& selection_;
    ControlCache controls_;
    QTreeWidget* tvwSystems_ = nullptr;
    std::unique_ptr<SpectrumCharts> charts_;
};

} // namespace drelm::editor
