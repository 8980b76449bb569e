/*
 * Derives the names and folders that report exports, Print to File and mail attachments propose,
 * all from the project's file name. ExportBaseName and ExportFolder are the two building blocks.
 * PrintFileProposal and ReportAttachmentPath join them into a full path, and the attachment path
 * first passes the name through SafeFileName.
 */
#include "reportnames.h"

#include <algorithm>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace drelm::reports {

QString ExportBaseName(const QString& ProjectFileName) {
    QString name = QFileInfo(ProjectFileName).fileName();
    // The last dot only, so "Site.v2.qvp" gives "Site.v2", and ".qvp" gives an empty name that
    // falls back to the default.
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot >= 0)
        name.truncate(dot);
    // A file named only by an extension would leave nothing to propose.
    return name.isEmpty() ? QStringLiteral("Quelvane Project") : name;
}

QString ExportFolder(const QString& ProjectFileName) {
    if (!ProjectFileName.isEmpty()) {
        const QFileInfo project(ProjectFileName);
        if (project.absoluteDir().exists())
            return project.absolutePath();
    }
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The documents location may be empty or missing on some desktops, which is why the home
    // folder is the last resort.
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

QString PrintFileProposal(const QString& ProjectFileName) {
    return QDir(ExportFolder(ProjectFileName))
        .filePath(ExportBaseName(ProjectFileName) + QStringLiteral(".pdf"));
}

// Traced: "Mix & Match (2).qvp" becomes "Mix_Match_2_.qvp", because the space, "&" and space
// collapse into one "_".
QString SafeFileName(const QString& name) {
    QString safe;
    for (const QChar c : name) {
        const bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                           c == u'-' || c == u'_' || c == u'.';
        if (plain)
            safe += c;
        else if (!safe.endsWith(u'_'))
            safe += u'_';
    }
    // A leading dot would hide the file, a leading dash make it look like an option.
    while (safe.startsWith(u'.') || safe.startsWith(u'-'))
        safe.remove(0, 1);
    // A name such as "._." ends as "_" here with no letter or digit left, so the default is used.
    const bool named = std::any_of(safe.begin(), safe.end(), [](QChar c) { return c.isLetterOrNumber(); });
    return named ? safe : QStringLiteral("Quelvane_Project");
}

QString ReportAttachmentPath(const QString& folder, const QString& ProjectFileName) {
    return QDir(folder).filePath(SafeFileName(ExportBaseName(ProjectFileName)) + QStringLiteral(".pdf"));
}

} // namespace drelm::reports
