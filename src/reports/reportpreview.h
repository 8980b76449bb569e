#pragma once

#include "preparedreport.h"

#include <memory>
#include <QDialog>

namespace Ui {
class ReportPreview;
}

namespace drelm::reports {

/// The print and export commands the preview's buttons run on the report it shows.
class ReportPreviewCommands {
public:
    virtual ~ReportPreviewCommands() = default;
    virtual void printReport(const PreparedReport& report) = 0;
    virtual void exportReport(const PreparedReport& report) = 0;
};

class PreviewPageView;

/// The preview window: the prepared pages one at a time, drawn by the same renderer as the PDF, with zoom,
/// page navigation (buttons, the page box, Page Up / Page Down, Home / End) and buttons that print or export
/// the shown report. Without commands the print and export buttons are hidden.
class ReportPreview final : public QDialog {
    Q_OBJECT
public:
    ReportPreview(PreparedReport report, ReportPreviewCommands* commands, QWidget* parent = nullptr);
    ~ReportPreview() override;
    ReportPreview(const ReportPreview&) = delete;
    ReportPreview& operator=(const ReportPreview&) = delete;

    /// The page shown, counted from 0.
    int currentPage() const noexcept { return page_; }
    void showPage(int page);
    /// 1.0 shows the page at its printed size.
    double zoom() const noexcept { return zoom_; }
    void setZoom(double zoom);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void zoomBy(int steps);
    void zoomChosen(int index);
    void updateControls();

    std::unique_ptr<Ui::ReportPreview> ui_;
    PreparedReport report_;
    ReportPreviewCommands* commands_;
    PreviewPageView* view_;
    int page_ = 0;
    double zoom_ = 1.0;
};

} // namespace drelm::reports
