#include "filereplacement.h"

#include "controlfile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace drelm::update {

namespace {

constexpr auto NewSuffix = ".update-new";
constexpr auto OldSuffix = ".update-old";

QString systemError(const QString& what, const QString& file) {
    return what + u' ' + file + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
}

bool renameFile(const QString& from, const QString& to) {
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

struct Replacement {
    QString Target;
    bool HadOld = false;
    bool Swapped = false;
};

/// Copies the staged file next to its target under the new-file name, with the old file's permissions.
QString prepare(const QString& programFolder, const StagedFile& file, Replacement& replacement) {
    if (!IsSafeRelativePath(file.Path))
        return QStringLiteral("unsafe file path ") + file.Path;
    if (FileSha256(file.StagedCopy) != file.Sha256)
        return QStringLiteral("downloaded file changed: ") + file.Path;
    replacement.Target = programFolder + u'/' + file.Path;
    const QFileInfo target(replacement.Target);
    if (target.isDir())
        return QStringLiteral("a folder stands in the place of ") + file.Path;
    replacement.HadOld = target.exists() || target.isSymLink();
    if (!QDir().mkpath(target.absolutePath()))
        return QStringLiteral("cannot create the folder of ") + file.Path;
    const QString fresh = replacement.Target + QLatin1String(NewSuffix);
    QFile::remove(fresh);
    if (!QFile::copy(file.StagedCopy, fresh))
        return QStringLiteral("cannot write ") + fresh;
    const QFileDevice::Permissions permissions =
        replacement.HadOld ? target.permissions()
                           : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                 QFileDevice::ReadOther;
    QFile::setPermissions(fresh, permissions);
    return {};
}

QString swap(Replacement& replacement) {
    const QString old = replacement.Target + QLatin1String(OldSuffix);
    if (replacement.HadOld) {
        QFile::remove(old);
        if (!renameFile(replacement.Target, old))
            return systemError(QStringLiteral("cannot move aside"), replacement.Target);
    }
    if (!renameFile(replacement.Target + QLatin1String(NewSuffix), replacement.Target)) {
        const QString error = systemError(QStringLiteral("cannot put in place"), replacement.Target);
        if (replacement.HadOld)
            renameFile(old, replacement.Target);
        return error;
    }
    replacement.Swapped = true;
    return {};
}

void undo(const Replacement& replacement) {
    if (replacement.Target.isEmpty())
        return;
    if (replacement.Swapped) {
        if (replacement.HadOld)
            renameFile(replacement.Target + QLatin1String(OldSuffix), replacement.Target);
        else
            QFile::remove(replacement.Target);
    }
    QFile::remove(replacement.Target + QLatin1String(NewSuffix));
}

} // namespace

QString ReplaceProgramFiles(const QString& ProgramFolder, const std::vector<StagedFile>& Files) {
    std::vector<Replacement> replacements(Files.size());
    QString error;
    std::size_t prepared = 0;
    for (; prepared < Files.size() && error.isEmpty(); ++prepared)
        error = prepare(ProgramFolder, Files[prepared], replacements[prepared]);
    for (std::size_t i = 0; i < replacements.size() && error.isEmpty(); ++i)
        error = swap(replacements[i]);
    if (!error.isEmpty()) {
        for (std::size_t i = prepared; i-- > 0;)
            undo(replacements[i]);
        return error;
    }
    for (const Replacement& replacement : replacements)
        if (replacement.HadOld)
            QFile::remove(replacement.Target + QLatin1String(OldSuffix));
    return {};
}

QByteArray FileSha256(const QString& FileName) {
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return {};
    return hash.result();
}

} // namespace drelm::update
