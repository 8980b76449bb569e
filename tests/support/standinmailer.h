#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace drelm::test {

/// Puts a stand-in xdg-email first on PATH for its lifetime. The stand-in records its arguments, copies the
/// file given with --attach as it found it, and ends with the chosen exit status.
class StandInMailer {
public:
    explicit StandInMailer(int exitStatus = 0);
    ~StandInMailer();
    StandInMailer(const StandInMailer&) = delete;
    StandInMailer& operator=(const StandInMailer&) = delete;

    bool called() const;
    QStringList arguments() const;
    /// The attachment's content at the time of the call; empty when there was none.
    QByteArray attachment() const;

private:
    QTemporaryDir folder_;
    QByteArray oldPath_;
};

/// Leaves only an empty folder on PATH for its lifetime, so that no xdg-email can be found.
class NoMailerOnPath {
public:
    NoMailerOnPath();
    ~NoMailerOnPath();
    NoMailerOnPath(const NoMailerOnPath&) = delete;
    NoMailerOnPath& operator=(const NoMailerOnPath&) = delete;

private:
    QTemporaryDir folder_;
    QByteArray oldPath_;
};

} // namespace drelm::test
