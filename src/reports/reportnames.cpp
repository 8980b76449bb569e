#include "reportnames.h"

#include <QDir>
#include <QFileInfo>

namespace drelm::reports {

QString ExportBaseName(const QString& ProjectFileName) {
    QString name = QFileInfo(ProjectFileName).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot >= 0)
        name.truncate(dot);
    // A file named only by an extension would leave nothing to propose.
    return name.isEmpty() ? QStringLiteral("Quelvane Project") : name;
}

QString ReportAttachmentPath(const QString& folder, const QString& ProjectFileName) {
    return QDir(folder).filePath(ExportBaseName(ProjectFileName) + QStringLiteral(".pdf"));
}

} // namespace drelm::reports
