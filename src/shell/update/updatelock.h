#pragma once

#include <QString>

namespace drelm::update {

/// One update of a program folder at a time, whoever runs it (another session, another user of a shared
/// installation): an advisory lock on a file in the folder, which the system releases when its holder ends,
/// however it ends. Taken at once or not at all, and never through a link: only a lock held keeps another
/// update out, so nothing but Held allows an update or a repair.
class UpdateLock final {
public:
    enum class State {
        Held,              ///< this object holds the lock
        HeldElsewhere,     ///< another update or repair holds it
        FolderNotWritable, ///< there is no lock file, and the folder cannot take one
        Unusable,          ///< the lock file cannot be opened or locked: a link, another user's private file
    };

    explicit UpdateLock(const QString& ProgramFolder);
    ~UpdateLock();
    UpdateLock(const UpdateLock&) = delete;
    UpdateLock& operator=(const UpdateLock&) = delete;

    State state() const noexcept { return state_; }

private:
    int descriptor_ = -1;
    State state_ = State::Unusable;
};

/// The file whose lock keeps the updates of a program folder apart.
QString UpdateLockFile(const QString& ProgramFolder);

} // namespace drelm::update
