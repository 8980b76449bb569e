#pragma once

#include "findcontrol.h"
#include "reports/reporteditor.h"
#include "spectrumcharts.h"
#include "zeltreeview.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <QObject>
#include <QString>

class QTreeWidget;
class QTreeWidgetItem;

namespace drelm::editor {

class TFANFORM;

/// Step 3 of the editor (the systems tree and its tabs, the system page) and the chart panel. It places its
/// forms into the window when it is built and wires their controls; the window calls the operations below.
class SystemsController : public QObject {
    Q_OBJECT

public:
    /// How a check for systems or for a selected system reports a failure.
    enum class RequireMode { Silent, Message, Asking };

    explicit SystemsController(TFANFORM& form);
    ~SystemsController() override;
    SystemsController(const SystemsController&) = delete;
    SystemsController& operator=(const SystemsController&) = delete;

    // The list of systems and the tree.
    bool RebuildProjectTree();
    void RebuildSystemTree();
    /// The tree of the project's records, the last system highlighted, without showing any of them: a
    /// project just opened saves in its own order.
    bool RebuildSystemNodes();
    bool AddSystemNode(int n);
    void AddSystem();
    void EditSelectedSystem(bool Quiet);
    void UpdateSystem(int n);
    void UpdateSystemNode(int n);
    void RemoveSystem();
    bool RemoveSystemNode(int n);
    void SelectSystemNode(int n);
    void UpdateProjectNode();
    /// The systems in tree order into ReportSystemList, 0 after the last.
    void BuildSystemOrder();
    /// Numbers the records in the tree's order, so that the tree built again from them (the editor shown
    /// again) keeps the order the user gave it.
    void NumberRecordsInTreeOrder();
    void Update_System_Counter();
    /// Expands every node of the systems tree.
    void ExpandSystemTree();
    bool RequireSystems(RequireMode mode);
    bool RequireSelectedSystem(RequireMode mode);
    QString GetProjectCaption() const;
    /// The system number a tree item's reference names, -1 when it names none.
    int IndexOfSystemRecord(quintptr data) const;

    // The overview.
    void UpdateSystemsView();
    void UpdateMainSystemData(int n);
    void UpdateSystemsAggregates(int category);
    void SelectApplicationTypeUi(int category);
    void FillDefinedSystemsCombo();
    void cboDefinedSystemsChange();
    void tpcSystemsChange();

    // The system page.
    std::int32_t GetApplicationType();
    void Set_Application_Type(std::int32_t Code);
    void AppTypeChange2();
    void AppTypeChange();
    void VoltageClassChange4();
    void A109Enter();
    void A109Exit();
    void A110Exit();
    void A112Enter();
    void A112Exit();
    void bibAddSystemClick();

    // Buttons of the bars and of step 5.
    void UpdateSystemClick();
    void EditBarGoBackClick();
    void AddButtonClick(bool clearIdentification);
    void RemoveButtonClick();
    void btnStep5EditSystemClick();
    void btnStep5SystemCalculationClick();

    // Charts.
    void ShowSystemGraphs();
    void ShowProjectGraphs();
    SpectrumCharts& charts() noexcept { return *charts_; }
    /// The report's chart pictures: one chart as it is drawn now, as an SVG file. False on failure.
    bool SaveChartSvg(reports::ReportChart chart, const QString& fileName);

    TZelTreeView* SystemsTree() const noexcept { return SystemsTree_.get(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeForms();
    void connectOverview();
    void connectSystemPage();
    void connectBars();
    void connectTreeMouse();
    bool treeMouseEvent(QEvent* event);
    void startItemDrag();
    void goBackFromSystemPage();
    bool noDriveFoundQuestionKeepsPage();
    void showTabs(QWidget* active, std::initializer_list<QWidget*> alsoVisible);
    QString controlText(const char* name) const;
    void setControlText(const char* name, const QString& text);
    /// The motor power of the page in HP, as typed.
    double pageMotorHp() const;

    TFANFORM& form_;
    ControlCache controls_;
    QTreeWidget* tvwSystems_ = nullptr;
    std::unique_ptr<TZelTreeView> SystemsTree_;
    TZelImageList ImageProjectTree_;
    std::unique_ptr<SpectrumCharts> charts_;
    QPoint dragStart_;
};

/// The tree category of an application type: 0 linear load, 1 six-pulse, 2 twelve-pulse, 3 eighteen-pulse,
/// -1 for an unknown type.
int GetSystemCategory(std::int32_t ApplicationType);

} // namespace drelm::editor
