#pragma once

#include "preparedreport.h"
#include "reporttemplate.h"

#include <QDate>
#include <QString>

namespace drelm::reports {

class ReportRun;

/// The program's side of a preparation: the main data set's events, the value request and the hook that
/// runs before each object is printed.
class ReportEvents {
public:
    virtual ~ReportEvents() = default;

    /// The data set moves to its first record.
    virtual void First() = 0;
    /// Asked before each record: true when the data set has no record left.
    virtual bool CheckEof(const ReportRun& run) = 0;
    /// The value of a data-set field, or of a name that is neither a field nor a built-in value.
    virtual QString GetValue(const ReportRun& run, const QString& name) = 0;
    /// Runs before `sender` is printed; it may change the object and the visibility of any page.
    virtual void BeforePrint(ReportRun& run, TemplateObject& sender) = 0;
};

/// A running preparation as its events see it.
class ReportRun {
public:
    explicit ReportRun(ReportTemplate& working) : template_(working) {}

    /// The data set's record number, counted from 0.
    int recNo() const noexcept { return recNo_; }
    /// The page being printed.
    const TemplatePage& page() const { return *page_; }
    /// Shows or hides a page from its next start on; a page being printed is printed to its end.
    void setPageVisible(const QString& pageName, bool visible);
    bool isPageVisible(const QString& pageName) const;

private:
    friend class ReportPreparation;
    ReportTemplate& template_;
    const TemplatePage* page_ = nullptr;
    int recNo_ = 0;
};

/// Prepares a report from its template: every preparation starts from the template as given, so whatever
/// the events change lasts for that preparation only. With a data set the pages run in page order once per
/// record, each page that is visible when it is about to start; without one they run once. Before an object
/// is printed the hook runs, then the expressions of a text are evaluated: [Date] (the preparation's date),
/// [Page#], [TotalPages#] (known once every page is made), [DataSet."field"] and [Name] (the value
/// request). A record that starts no page ends the data set, so that a data set that never reports its end
/// cannot run forever.
PreparedReport PrepareReport(const ReportTemplate& report, ReportEvents& events,
                             QDate date = QDate::currentDate());

/// Gives the memory that a finished report freed back to the system. The allocator keeps what a large report
/// freed for the process otherwise: a 250-system report would leave the program 60 MB larger after it ends.
void ReturnFreedMemory();

} // namespace drelm::reports
