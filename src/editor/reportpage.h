#pragma once

#include <functional>
#include <memory>
#include <QString>

class QAbstractButton;
class QDialog;
class QLabel;
class QWidget;

namespace Ui {
class Step6;
}

namespace drelm::editor {

class TFANFORM;

/// Step 6 of the editor: the report options with their rules, and the report commands preview, print,
/// export and e-mail, with "Print Project" of step 3. It places its form into the window when it is built.
class ReportPageController final {
public:
    explicit ReportPageController(TFANFORM& form);
    ~ReportPageController();
    ReportPageController(const ReportPageController&) = delete;
    ReportPageController& operator=(const ReportPageController&) = delete;

    /// The report choices from the settings into their check boxes, each showing the page's reaction.
    void LoadReportOptions();
    /// The report choices into the settings.
    void SaveReportOptions();

    // The option rules; a state set in code runs them as a click does.
    void PAGE_R1Click();
    void PAGE_R2Click();
    void PAGE_R2BClick();
    void PAGE_R2CClick();
    void G3Click();

    // The commands.
    void PreviewReport();
    void PrintReport();
    void ExportButtonClick();
    void EmailbuttonClick();
    void PrintButtonClick();
    void EditReportButtonClick();



private:
    enum class Command { Preview, Print, Export, Email };

    void connectControls();
    bool Guards(Command command);
    bool checked(const char* name) const;
    void setChecked(const char* name, bool on);
    void setEnabled(std::initializer_list<const char*> names, bool enabled);
    bool anySystemGraph() const;
    void runKeepingTitle(const std::function<void()>& command);

    TFANFORM& form_;
    std::unique_ptr<Ui::Step6> ui_;
};

} // namespace drelm::editor
