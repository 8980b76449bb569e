#include "standinmailer.h"

#include <QDir>
#include <QFile>

namespace drelm::test {

namespace {

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

StandInMailer::StandInMailer(int exitStatus, std::chrono::seconds staysOpen) : oldPath_(qgetenv("PATH")) {
    const QString script = folder_.filePath(QStringLiteral("xdg-email"));
    QFile file(script);
    file.open(QIODevice::WriteOnly);
    const QByteArray dir = QFile::encodeName(folder_.path());
    file.write("#!/bin/sh\n"
               "record='" + dir + "/arguments'\n"
               ": > \"$record\"\n"
               "previous=\n"
               "for argument in \"$@\"; do\n"
               "  printf '%s\\0' \"$argument\" >> \"$record\"\n"
               "  if [ \"$previous\" = --attach ]; then cp \"$argument\" '" + dir + "/attachment'; fi\n"
               "  previous=$argument\n"
               "done\n"
               "ticks=0\n"
               "while [ $ticks -lt " + QByteArray::number(staysOpen.count() * 10) + " ] && "
               "[ -d '" + dir + "' ] && [ ! -e '" + dir + "/release' ]; do\n"
               "  sleep 0.1; ticks=$((ticks + 1))\n"
               "done\n"
               ": > '" + dir + "/ended'\n"
               "exit " + QByteArray::number(exitStatus) + "\n");
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("PATH", dir + ':' + oldPath_);
}

StandInMailer::~StandInMailer() { qputenv("PATH", oldPath_); }

void StandInMailer::release() {
    QFile file(folder_.filePath(QStringLiteral("release")));
    file.open(QIODevice::WriteOnly);
}

bool StandInMailer::running() const {
    return called() && !QFile::exists(folder_.filePath(QStringLiteral("ended")));
}

bool StandInMailer::called() const { return QFile::exists(folder_.filePath(QStringLiteral("arguments"))); }

QStringList StandInMailer::arguments() const {
    QStringList result;
    const QByteArray record = readAll(folder_.filePath(QStringLiteral("arguments")));
    for (const QByteArray& argument : record.split('\0'))
        result << QString::fromUtf8(argument);
    if (!result.isEmpty())
        result.removeLast(); // after the last separator
    return result;
}

QByteArray StandInMailer::attachment() const { return readAll(folder_.filePath(QStringLiteral("attachment"))); }

ThunderbirdDesktop::ThunderbirdDesktop() {
    const QDir root(folder_.path());
    for (const char* sub : {"bin", "home", "config", "data/applications", "system"})
        root.mkpath(QString::fromLatin1(sub));
    const QByteArray dir = QFile::encodeName(folder_.path());
    QFile program(root.filePath(QStringLiteral("bin/thunderbird")));
    program.open(QIODevice::WriteOnly);
    program.write("#!/bin/sh\n"
                  ": > '" + dir + "/arguments'\n"
                  "for argument in \"$@\"; do printf '%s\\0' \"$argument\" >> '" + dir + "/arguments'; done\n");
    program.close();
    program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile entry(root.filePath(QStringLiteral("data/applications/thunderbird.desktop")));
    entry.open(QIODevice::WriteOnly);
    entry.write("[Desktop Entry]\nType=Application\nName=Thunderbird\nExec=thunderbird %u\n"
                "MimeType=x-scheme-handler/mailto;\n");
    entry.close();
    QFile defaults(root.filePath(QStringLiteral("config/mimeapps.list")));
    defaults.open(QIODevice::WriteOnly);
    defaults.write("[Default Applications]\nx-scheme-handler/mailto=thunderbird.desktop\n");
    defaults.close();

    set("PATH", dir + "/bin:/usr/bin:/bin");
    set("HOME", dir + "/home");
    set("XDG_CONFIG_HOME", dir + "/config");
    set("XDG_CONFIG_DIRS", dir + "/system");
    set("XDG_DATA_HOME", dir + "/data");
    set("XDG_DATA_DIRS", dir + "/system");
    set("XDG_CURRENT_DESKTOP", "X-Generic");
    for (const char* name : {"MAILER", "BROWSER", "DISPLAY", "WAYLAND_DISPLAY", "KDE_FULL_SESSION",
                             "GNOME_DESKTOP_SESSION_ID", "MATE_DESKTOP_SESSION_ID", "DESKTOP_SESSION",
                             "XDG_UTILS_DEBUG_LEVEL"})
        set(name, {});
}

ThunderbirdDesktop::~ThunderbirdDesktop() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
        if (it->second)
            qputenv(it->first.constData(), *it->second);
        else
            qunsetenv(it->first.constData());
    }
}

void ThunderbirdDesktop::set(const char* name, const QByteArray& value) {
    saved_.emplace_back(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
    if (value.isEmpty())
        qunsetenv(name);
    else
        qputenv(name, value);
}

bool ThunderbirdDesktop::called() const { return QFile::exists(folder_.filePath(QStringLiteral("arguments"))); }

QStringList ThunderbirdDesktop::arguments() const {
    QStringList result;
    for (const QByteArray& argument : readAll(folder_.filePath(QStringLiteral("arguments"))).split('\0'))
        result << QString::fromUtf8(argument);
    if (!result.isEmpty())
        result.removeLast();
    return result;
}

NoMailerOnPath::NoMailerOnPath() : oldPath_(qgetenv("PATH")) { qputenv("PATH", QFile::encodeName(folder_.path())); }

NoMailerOnPath::~NoMailerOnPath() { qputenv("PATH", oldPath_); }

} // namespace drelm::test
