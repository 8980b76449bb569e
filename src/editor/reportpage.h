#pragma once

namespace drelm::editor {

class TFANFORM;

/// Step 6 of the editor: the report options and commands. It places its form into the window when it is
/// built.
class ReportPageController {
public:
    explicit ReportPageController(TFANFORM& form);
    ~ReportPageController();
    ReportPageController(const ReportPageController&) = delete;
    ReportPageController& operator=(const ReportPageController&) = delete;

    /// The report choices from the settings into their check boxes, each showing the page's reaction.
    void LoadReportOptions();
    /// The report choices into the settings.
    void SaveReportOptions();

private:
    TFANFORM& form_;
};

} // namespace drelm::editor
