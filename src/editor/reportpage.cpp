#include "reportpage.h"

#include "shell/optionkeys.h"
#include "tfanform.h"
#include "ui_step6.h"

#include <array>
#include <QAbstractButton>
#include <utility>

namespace drelm::editor {
namespace {

using shell::TOptionKey;

const std::array<std::pair<const char*, const TOptionKey*>, 10> ReportChoices{{
    {"G1", &shell::options::ReportChart1},
    {"G2", &shell::options::ReportChart2},
    {"G3", &shell::options::ReportChart3},
    {"G4", &shell::options::ReportChart4},
    {"G5", &shell::options::ReportChart5},
    {"G6", &shell::options::ReportChart6},
    {"PAGE_R1", &shell::options::ReportSummaryOnly},
    {"PAGE_R2", &shell::options::ReportFull},
    {"PAGE_R2B", &shell::options::ReportSystemData},
    {"PAGE_R2C", &shell::options::ReportChartPages},
}};

} // namespace

ReportPageController::ReportPageController(TFANFORM& form) : form_(form) {
    Ui::Step6 page;
    page.setupUi(form_.control("Step6"));
}

ReportPageController::~ReportPageController() = default;

void ReportPageController::LoadReportOptions() {
    for (const auto& [name, key] : ReportChoices)
        if (auto* box = form_.control<QAbstractButton>(name))
            box->setChecked(form_.REGIST().ReadBool(*key));
}

void ReportPageController::SaveReportOptions() {
    for (const auto& [name, key] : ReportChoices)
        if (auto* box = form_.control<QAbstractButton>(name))
            form_.REGIST().WriteBool(*key, box->isChecked());
}

} // namespace drelm::editor
