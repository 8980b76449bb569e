#pragma once

#include <memory>
#include <QProcess>
#include <QString>

namespace drelm::test {

/// A folder that is a file system of its own, for tests of what the program does when a disk is full or
/// can only be read. The mount lives in the user and mount namespaces of a helper process
/// (`unshare --user --map-root-user --mount`), so it needs no root rights and leaves the machine's mounts
/// alone; the test reaches it through the helper's view of the folder, /proc/<helper>/root/<folder>. It goes
/// away with this object.
class ScratchMount final {
public:
    /// A tmpfs of the given size over the (empty) folder: a disk that fills up.
    static std::unique_ptr<ScratchMount> SmallDisk(const QString& folder, int kibibytes);
    /// The folder, with what it holds, as a read-only file system.
    static std::unique_ptr<ScratchMount> ReadOnly(const QString& folder);

    ~ScratchMount();
    ScratchMount(const ScratchMount&) = delete;
    ScratchMount& operator=(const ScratchMount&) = delete;

    /// False when this machine allows no such namespace (a container that forbids it); failure() says why.
    bool mounted() const noexcept { return mounted_; }
    QString failure() const { return failure_; }
    /// The folder as the mount shows it.
    QString path() const;

private:
    ScratchMount(const QString& folder, const QString& mountCommands);

    QString folder_;
    QProcess helper_;
    bool mounted_ = false;
    QString failure_;
};

} // namespace drelm::test
