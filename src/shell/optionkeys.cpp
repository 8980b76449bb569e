#include "optionkeys.h"

namespace drelm::shell {

std::span<const TOptionKey> AllOptionKeys() {
    using namespace options;
    static constexpr TOptionKey all[] = {
        OpenFileActive,
        OpenFileName,
        OpenFileBringForward,
        ProgramPath,
        ProgramVersion,
        ProjectFolder,
        ShowWelcomeMessage,
        ShowIntroScreen,
        GraphsInAmpsVolts,
        GraphsIncludeFund,
        Pcc1Enabled,
        HiddenL6,
        ShowTransformerLoad,
        UpdateNotifyCopy,
        MetricUnits,
        History1,
        History2,
        History3,
        History4,
        LogoFileName,
        PreparedBy,
        CompanyInfo,
        VoltageLimitSpecial,
        VoltageLimitGeneral,
        VoltageLimitDedicated,
        Pcc1Resolution,
        Pcc2Resolution,
        ReportChart1,
        ReportChart2,
        ReportChart3,
        ReportChart4,
        ReportChart5,
        ReportChart6,
        ReportSummaryOnly,
        ReportFull,
        ReportSystemData,
        ReportChartPages,
        UpdateNotification,
        FirstTimeStartId,
        ProxyUse,
        ProxyAddress,
        ProxyPort,
        ProxyUser,
        ProxyPassword,
    };
    return all;
}

} // namespace drelm::shell
