#include "reportexport.h"

#include "htmlwriter.h"
#include "imageexport.h"
#include "model/messageservice.h"
#include "pdfwriter.h"
#include "rtfwriter.h"
#include "shell/filedialogservice.h"

#include <QApplication>
#include <QFileInfo>
#include <QInputDialog>
#include <QProgressDialog>

namespace drelm::reports {

std::optional<int> QtExportOptionPrompts::imageResolution(int proposed) {
    bool ok = false;
    const int value = QInputDialog::getInt(parent_, QStringLiteral("Export to Picture"),
                                           QStringLiteral("Resolution (dpi):"), proposed, MinimumImageDotsPerInch,
                                           MaximumImageDotsPerInch, 1, &ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

namespace {

/// The chosen file with the format's extension added when the user typed none.
QString withExtension(const QString& chosen, ExportFormat format) {
    return QFileInfo(chosen).suffix().isEmpty() ? chosen + ExportExtension(format) : chosen;
}

bool mayReplace(const QStringList& targets, model::MessageService& messages) {
    QStringList existing;
    for (const QString& target : targets)
        if (QFileInfo::exists(target))
            existing << QFileInfo(target).fileName();
    if (existing.isEmpty())
        return true;
    const QString text = existing.size() == 1
                             ? QStringLiteral("The file \"%1\" already exists.\rDo you want to replace it?")
                                   .arg(existing.front())
                             : QStringLiteral("%1 files of this export already exist, \"%2\" among them.\rDo you "
                                              "want to replace them?")
                                   .arg(existing.size())
                                   .arg(existing.front());
    return messages.show(model::MessageType::Confirmation, text, model::MessageButtons::YesNo) ==
           model::MessageAnswer::Yes;
}

QStringList targetsOf(ExportFormat format, const QString& path, int pageCount) {
    return IsImageFormat(format) ? ImageExportFiles(path, pageCount) : QStringList{path};
}

ExportOutcome writeExport(const PreparedReport& report, ExportFormat format, const QString& path, int dotsPerInch,
                          const PageProgress& progress) {
    switch (format) {
    case ExportFormat::Pdf: {
        ExportOutcome outcome;
        if (progress && !progress(0, static_cast<int>(report.pages.size()))) {
            outcome.cancelled = true;
            return outcome;
        }
        outcome.error = WritePdfFile(report, path);
        outcome.ok = outcome.error.isEmpty();
        if (outcome.ok)
            outcome.files << path;
        return outcome;
    }
    case ExportFormat::Rtf: return WriteRtfFile(report, path, progress);
    case ExportFormat::Html: return WriteHtmlFile(report, path, progress);
    case ExportFormat::Gif:
    case ExportFormat::Bmp:
    case ExportFormat::Jpeg:
    case ExportFormat::Tiff: return WriteImageFiles(report, format, path, dotsPerInch, progress);
    }
    return {};
}

} // namespace

ExportOutcome RunReportExport(const PreparedReport& report, ExportFormat format, const QString& baseName,
                              ExportServices& services) {
    ExportOutcome cancelled;
    cancelled.cancelled = true;

    int dotsPerInch = DefaultImageDotsPerInch;
    if (IsImageFormat(format)) {
        const std::optional<int> chosen = services.options.imageResolution(DefaultImageDotsPerInch);
        if (!chosen)
            return cancelled;
        dotsPerInch = *chosen;
    }
    const QString chosen =
        services.files.getSaveFileName(services.parent, QStringLiteral("Export Report"), QString(),
                                       baseName + ExportExtension(format), ExportFileFilter(format));
    if (chosen.isEmpty())
        return cancelled;
    const QString path = withExtension(chosen, format);
    const int pageCount = static_cast<int>(report.pages.size());
    if (!mayReplace(targetsOf(format, path, pageCount), services.messages))
        return cancelled;

    QProgressDialog progressDialog(QStringLiteral("Exporting the report..."), QStringLiteral("Cancel"), 0,
                                   pageCount, services.parent);
    progressDialog.setWindowTitle(QStringLiteral("Export Report"));
    progressDialog.setWindowModality(Qt::WindowModal);
    progressDialog.setMinimumDuration(500);
    const ExportOutcome outcome = writeExport(report, format, path, dotsPerInch, [&](int page, int count) {
        progressDialog.setLabelText(QStringLiteral("Exporting page %1 of %2...").arg(page + 1).arg(count));
        progressDialog.setValue(page);
        return !progressDialog.wasCanceled();
    });
    progressDialog.setValue(pageCount);

    if (outcome.ok && format == ExportFormat::Rtf && services.openFile)
        services.openFile(path);
    return outcome;
}

} // namespace drelm::reports
