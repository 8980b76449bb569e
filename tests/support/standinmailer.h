#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <chrono>
#include <optional>
#include <utility>
#include <vector>

namespace drelm::test {

/// Puts a stand-in xdg-email first on PATH for its lifetime. The stand-in records its arguments, copies the
/// file given with --attach as it found it, stays open for the chosen time (as a mail program started for
/// the message does until the user quits it) or until released, and ends with the chosen exit status. It
/// ends at the latest when this object ends.
class StandInMailer {
public:
    explicit StandInMailer(int exitStatus = 0, std::chrono::seconds staysOpen = {});
    ~StandInMailer();
    StandInMailer(const StandInMailer&) = delete;
    StandInMailer& operator=(const StandInMailer&) = delete;

    /// Lets a stand-in that stays open end now.
    void release();
    /// Called and not yet ended.
    bool running() const;
    bool called() const;
    QStringList arguments() const;
    /// The attachment's content at the time of the call; empty when there was none.
    QByteArray attachment() const;

private:
    QTemporaryDir folder_;
    QByteArray oldPath_;
};

/// A private desktop for the real xdg-email script: HOME and the XDG folders in a temporary folder, the
/// desktop "X-Generic", and as its default mail program a stand-in named thunderbird (xdg-email builds a
/// Thunderbird command line of its own for it) that records the arguments it receives. Restores the
/// environment when it ends.
class ThunderbirdDesktop {
public:
    ThunderbirdDesktop();
    ~ThunderbirdDesktop();
    ThunderbirdDesktop(const ThunderbirdDesktop&) = delete;
    ThunderbirdDesktop& operator=(const ThunderbirdDesktop&) = delete;

    bool called() const;
    /// The arguments of the last call.
    QStringList arguments() const;

private:
    void set(const char* name, const QByteArray& value);

    QTemporaryDir folder_;
    std::vector<std::pair<QByteArray, std::optional<QByteArray>>> saved_;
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
