#pragma once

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

/// The overview of step 3 and the charts: the tabs that show the highlighted node (a system's data and
/// results, a category's totals, the navigation help), the defined-systems list of step 5 and the graph panel.
class SystemsOverview : public QObject {
    Q_OBJECT

public:
    SystemsOverview(TFANFORM& form, SystemList& list, SystemPage& page, SystemSelection& selection);
    ~SystemsOverview() override;
    SystemsOverview(const SystemsOverview&) = delete;
    SystemsOverview& operator=(const SystemsOverview&) = delete;

    /// Shows the node the tree highlights; its system becomes the current one.
    void UpdateSystemsView();
    /// Shows system n's data and results.
    void UpdateMainSystemData(int n);
    void UpdateSystemsAggregates(int category);
    void SelectApplicationTypeUi(int category);
    void FillDefinedSystemsCombo();
    void cboDefinedSystemsChange();
    void tpcSystemsChange();
    void btnStep5SystemCalculationClick();
    /// New results: the system shown, the category's totals and the charts follow them.
    void showResults();

    SpectrumCharts& charts() noexcept { return *charts_; }

private:
    void connectTree();
    void connectButtons();
    void showTabs(QWidget* active, std::initializer_list<QWidget*> alsoVisible);
    void showSystemResults(const engine::SystemResults& system);

    TFANFORM& form_;
    SystemList& list_;
    SystemPage& page_;
    SystemSelection& selection_;
    QTreeWidget* tvwSystems_ = nullptr;
    /// The category whose totals show, -1 for none.
    int shownCategory_ = -1;
    std::unique_ptr<SpectrumCharts> charts_;
};

} // namespace drelm::editor
