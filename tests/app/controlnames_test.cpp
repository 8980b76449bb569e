#include "editor/reportpage.h"
#include "editor/tfanform.h"
#include "reports/reportpreview.h"
#include "shell/update/tupdateavailabledialog.h"
#include "shellfixture.h"
#include "support/controlnames.h"

#include <map>
#include <QStringList>

// The names tests find the program's controls by stay the windows' own: a control renamed, doubled or made of
// another class in a layout fails here, naming it, rather than as a lookup somewhere in a test.
namespace drelm::app::test {
namespace {

TEST_F(ShellTest, EveryListedControlExistsOnceWithItsClass) {
    editor::TFANFORM fanform{editorContext()};
    reports::PreparedReport report;
    report.pages.emplace_back();
    reports::ReportPreview preview(report, nullptr, &fanform);
    const std::unique_ptr<update::TUpdateAvailableDialog> updateWizard = update::CreateUpdateWizard(messages, &form);
    std::map<QString, const QWidget*> windows;
    for (const QWidget* window : std::initializer_list<const QWidget*>{
             &form, &fanform, &setup, &about, &logoWindow, &limits, &projectInfo, updateWizard.get(),
             &fanform.reportPage().EMAILREPORT(), &preview})
        windows[window->objectName()] = window;

    QStringList faults;
    for (const drelm::test::NamedControl& control : drelm::test::NamedControls()) {
        const QString where = QStringLiteral("%1 of %2").arg(QLatin1String(control.name), QLatin1String(control.window));
        const auto window = windows.find(QLatin1String(control.window));
        if (window == windows.end()) {
            faults << where + QStringLiteral(": no such window");
            continue;
        }
        if (const QString fault = drelm::test::ControlFault(*window->second, QLatin1String(control.name), control.className);
            !fault.isEmpty())
            faults << where + QStringLiteral(": ") + fault;
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

} // namespace
} // namespace drelm::app::test
