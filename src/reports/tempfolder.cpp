#include "tempfolder.h"

#include <cerrno>
#include <cstring>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <sys/stat.h>
#include <unistd.h>

namespace drelm::reports {
namespace {

constexpr mode_t OthersRights = S_IRWXG | S_IRWXO;

QString SystemError(const QString& what, const QString& path) {
    return QStringLiteral("%1 %2: %3").arg(what, QDir::toNativeSeparators(path),
                                           QString::fromLocal8Bit(std::strerror(errno)));
}

/// A real folder of this user that no one else may enter.
bool IsPrivateFolder(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::geteuid() && (info.st_mode & OthersRights) == 0;
}

/// Creates the folder with mode 0700 or checks the one that exists; an existing folder of this user loses
/// the rights of others.
TempFolderResult MakePrivateFolder(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    if (::mkdir(name.constData(), S_IRWXU) != 0 && errno != EEXIST)
        return {{}, SystemError(QStringLiteral("Cannot create the temporary folder"), path)};
    struct stat info {};
    if (::lstat(name.constData(), &info) != 0)
        return {{}, SystemError(QStringLiteral("Cannot read the temporary folder"), path)};
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        return {{}, QStringLiteral("The temporary folder %1 is not a folder of this user.")
                        .arg(QDir::toNativeSeparators(path))};
    if ((info.st_mode & OthersRights) != 0 && ::chmod(name.constData(), S_IRWXU) != 0)
        return {{}, SystemError(QStringLiteral("Cannot protect the temporary folder"), path)};
    return {path, {}};
}

} // namespace

TempFolderResult PrivateTempFolder() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && IsPrivateFolder(runtime))
        return MakePrivateFolder(QDir::cleanPath(runtime) + QStringLiteral("/drelm"));

    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty() || QDir::cleanPath(cache) == QDir::cleanPath(QDir::tempPath()))
        return {{}, QStringLiteral("The user has no cache folder for temporary files.")};
    const QString program = QDir::cleanPath(cache) + QStringLiteral("/drelm");
    if (!QDir().mkpath(QDir::cleanPath(cache)))
        return {{}, SystemError(QStringLiteral("Cannot create the cache folder"), cache)};
    if (TempFolderResult parent = MakePrivateFolder(program); !parent.ok())
        return parent;
    return MakePrivateFolder(program + QStringLiteral("/tmp"));
}

} // namespace drelm::reports
