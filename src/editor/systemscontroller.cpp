#include "systemscontroller.h"

#include "tfanform.h"
#include "ui_graphpanel.h"
#include "ui_step3.h"
#include "ui_systempage.h"

namespace drelm::editor {
namespace {

/// A form placed as a child covering its parent's area; the form's top-level name names the child.
template <typename Form>
QWidget* placeForm(QWidget* parent) {
    auto* host = new QWidget(parent);
    Form form;
    form.setupUi(host);
    host->setGeometry(parent->rect());
    return host;
}

} // namespace

SystemsController::SystemsController(TFANFORM& form) : form_(form) {
    QWidget* step3 = form_.control("Step3");
    placeForm<Ui::ProjectOverview>(step3);
    placeForm<Ui::SystemAddPage>(step3)->hide();
    QWidget* graphPanel = placeForm<Ui::GraphPanel2>(form_.control("MainPage"));
    graphPanel->setGeometry(form_.control("PageControl1")->geometry());
    graphPanel->hide();
}

SystemsController::~SystemsController() = default;

void SystemsController::RebuildSystemTree() {}
void SystemsController::Update_System_Counter() {}
void SystemsController::UpdateMainSystemData(int) {}
void SystemsController::VoltageClassChange4() {}
void SystemsController::AppTypeChange2() {}
std::int32_t SystemsController::GetApplicationType() { return 0; }
void SystemsController::Set_Application_Type(std::int32_t) {}
void SystemsController::ShowProjectGraphs() {}
void SystemsController::ExpandSystemTree() {}
void SystemsController::UpdateProjectNode() {}

} // namespace drelm::editor
