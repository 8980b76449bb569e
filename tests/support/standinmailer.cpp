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

StandInMailer::StandInMailer(int exitStatus) : oldPath_(qgetenv("PATH")) {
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
               "exit " + QByteArray::number(exitStatus) + "\n");
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("PATH", dir + ':' + oldPath_);
}

StandInMailer::~StandInMailer() { qputenv("PATH", oldPath_); }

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

NoMailerOnPath::NoMailerOnPath() : oldPath_(qgetenv("PATH")) { qputenv("PATH", QFile::encodeName(folder_.path())); }

NoMailerOnPath::~NoMailerOnPath() { qputenv("PATH", oldPath_); }

} // namespace drelm::test
