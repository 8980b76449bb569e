#pragma once

#include "exportformats.h"
#include "preparedreport.h"

#include <functional>
#include <optional>
#include <QString>

class QWidget;

namespace drelm::model {
class MessageService;
}
namespace drelm::shell {
class FileDialogService;
}

namespace drelm::reports {

/// The questions of an export's own dialog, behind an interface that tests answer.
class ExportOptionPrompts {
public:
    virtual ~ExportOptionPrompts() = default;
    /// The resolution of a picture export in dots per inch, proposing `proposed`; nothing when cancelled.
    virtual std::optional<int> imageResolution(int proposed) = 0;
};

/// The resolution asked in a small modal dialog over the parent window.
class QtExportOptionPrompts final : public ExportOptionPrompts {
public:
    explicit QtExportOptionPrompts(QWidget* parent = nullptr) noexcept : parent_(parent) {}
    std::optional<int> imageResolution(int proposed) override;

private:
    QWidget* parent_;
};

/// Everything an export needs from the desktop.
struct ExportServices {
    shell::FileDialogService& files;
    model::MessageService& messages;
    ExportOptionPrompts& options;
    /// Opens a written file in the desktop's program for it (the RTF export does so).
    std::function<void(const QString&)> openFile;
    /// Parent of the file and progress dialogs.
    QWidget* parent = nullptr;
};

/// One export of a prepared report: the format's options (the resolution of pictures), the file dialog
/// proposing `baseName` in the format's extension, the question before any existing file is replaced, then
/// the pages written under a progress dialog that can stop them. The outcome says whether the user
/// cancelled, what was written, or what failed; reporting a failure is the caller's.
ExportOutcome RunReportExport(const PreparedReport& report, ExportFormat format, const QString& baseName,
                              ExportServices& services, const QString& folder = {});

} // namespace drelm::reports
