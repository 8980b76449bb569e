/*
 * Runs a report export from the user's choices through to the written files. RunReportExport asks
 * for a resolution (picture formats only) and then a file name. It adds the format's extension and
 * confirms replacing any existing target. It then writes through writeExport under a window-modal
 * progress dialog whose Cancel stops the writer before the next page. Each declined step returns
 * an outcome marked cancelled, and a fully written RTF is opened afterwards when the services
 * provide an opener.
 */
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
#include <QLabel>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QUrl>

namespace drelm::reports {

// Returns the chosen resolution, which the dialog keeps between the minimum and maximum dots per
// inch, or nothing when the user cancels.
std::optional<int> QtExportOptionPrompts::imageResolution(int proposed) {
    QInputDialog dialog(parent_);
    dialog.setWindowTitle(QStringLiteral("Export to Picture"));
    dialog.setLabelText(QStringLiteral("Resolution (dpi):"));
    dialog.setInputMode(QInputDialog::IntInput);
    dialog.setIntRange(MinimumImageDotsPerInch, MaximumImageDotsPerInch);
    dialog.setIntValue(proposed);
    // The small dialog would be narrower than its title (with the program's name that the desktop adds),
    // which the window manager then cuts off; the room for the window's icon and buttons is a generous guess.
    constexpr int TitleBarExtras = 160;
    // The title as the desktop shows it, measured with the dialog's font to set the label's width.
    const QString title = dialog.windowTitle() + QStringLiteral(" \u2014 ") + QApplication::applicationDisplayName();
    // The dialog sizes itself to its layout, so the room goes to its label.
    if (auto* label = dialog.findChild<QLabel*>())
        label->setMinimumWidth(dialog.fontMetrics().horizontalAdvance(title) + TitleBarExtras);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.intValue();
}

namespace {

/// The chosen file, ending in one of the format's extensions (those of its file filter, "*.jpg *.jpeg"); a
/// name with a dot of its own ("Report.v2") gets the format's extension too.
QString withExtension(const QString& chosen, ExportFormat format) {
    // Picks each "*.ext" out of the filter, so "*.jpg *.jpeg" yields ".jpg" and ".jpeg". Matching
    // ignores case, so "Report.JPG" stays unchanged.
    static const QRegularExpression pattern(QStringLiteral("\\*(\\.\\w+)"));
    for (const QRegularExpressionMatch& match : pattern.globalMatch(ExportFileFilter(format)))
        if (chosen.endsWith(match.captured(1), Qt::CaseInsensitive))
            return chosen;
    return chosen + ExportExtension(format);
}

// Collects only the file names of existing targets. Any existing target leads to a single Yes/No
// question covering all of them.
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

/// Everything the export writes; an HTML export replaces its picture folder too.
QStringList targetsOf(ExportFormat format, const QString& path, int pageCount) {
    // Picture exports check every per-page file name, so replacing "Plant A_2.tif" is asked about
    // even when the chosen name itself is free.
    if (IsImageFormat(format))
        return ImageExportFiles(path, pageCount);
    if (format == ExportFormat::Html)
        return {path, HtmlPictureFolder(path)};
    return {path};
}

ExportOutcome writeExport(const PreparedReport& report, ExportFormat format, const QString& path, int dotsPerInch,
                          const PageProgress& progress) {
    switch (format) {
    // WritePdfFile reports a stop as an error text. The callback records the stop in
    // outcome.cancelled, so that text can be cleared and the stop reported as a cancel rather than
    // a failure.
    case ExportFormat::Pdf: {
        ExportOutcome outcome;
        outcome.error = WritePdfFile(report, path, {}, [&](int page, int count) {
            outcome.cancelled = progress && !progress(page, count);
            return !outcome.cancelled;
        });
        if (outcome.cancelled)
            outcome.error.clear();
        outcome.ok = outcome.error.isEmpty() && !outcome.cancelled;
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
    // Reached only for a value outside the listed formats, which gets a default-constructed
    // outcome.
    return {};
}

} // namespace

ExportOutcome RunReportExport(const PreparedReport& report, ExportFormat format, const QString& baseName,
                              ExportServices& services, const QString& folder) {
    ExportOutcome cancelled;
    cancelled.cancelled = true;

    // Formats that are not pictures ignore dotsPerInch, so the default merely fills the argument.
    int dotsPerInch = DefaultImageDotsPerInch;
    if (IsImageFormat(format)) {
        const std::optional<int> chosen = services.options.imageResolution(DefaultImageDotsPerInch);
        if (!chosen)
            return cancelled;
        dotsPerInch = *chosen;
    }
    const QString chosen =
        services.files.getSaveFileName(services.parent, QStringLiteral("Export Report"), folder,
                                       baseName + ExportExtension(format), ExportFileFilter(format));
    if (chosen.isEmpty())
        return cancelled;
    // Existence is checked on the final name with its extension, since that is the name that gets
    // written.
    const QString path = withExtension(chosen, format);
    const int pageCount = static_cast<int>(report.pages.size());
    if (!mayReplace(targetsOf(format, path, pageCount), services.messages))
        return cancelled;

    QProgressDialog progressDialog(QStringLiteral("Exporting the report..."), QStringLiteral("Cancel"), 0,
                                   pageCount, services.parent);
    progressDialog.setWindowTitle(QStringLiteral("Export Report"));
    progressDialog.setWindowModality(Qt::WindowModal);
    // The dialog appears only when the export is expected to run longer than 500 ms, so short
    // exports show no window.
    progressDialog.setMinimumDuration(500);
    const ExportOutcome outcome = writeExport(report, format, path, dotsPerInch, [&](int page, int count) {
        progressDialog.setLabelText(QStringLiteral("Exporting page %1 of %2...").arg(page + 1).arg(count));
        // On a window-modal dialog, setValue processes events, which is how a click on Cancel is
        // seen before wasCanceled is read.
        progressDialog.setValue(page);
        return !progressDialog.wasCanceled();
    });
    // Setting the maximum finishes the dialog after success, a stop or a failure alike.
    progressDialog.setValue(pageCount);

    // Only RTF is opened after the export, and only when it was written in full.
    if (outcome.ok && format == ExportFormat::Rtf && services.openFile)
        services.openFile(path);
    return outcome;
}

} // namespace drelm::reports
