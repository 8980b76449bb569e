#pragma once

#include <QString>

namespace drelm::update {

/// One update of a program folder at a time, whoever runs it (another session, another user of a shared
/// installation): an advisory lock on a file in the folder, which the system releases when its holder ends,
/// however it ends. Taken at once or not at all.
class UpdateLock final {
public:
    enum class State {
        Held,          ///< this object holds the lock
        HeldElsewhere, ///< another update or repair holds it
        Unavailable,   ///< the lock file cannot be had (a folder that cannot be written)
    };

    explicit UpdateLock(const QString& ProgramFolder);
    ~UpdateLock();
    UpdateLock(const UpdateLock&) = delete;
    UpdateLock& operator=(const UpdateLock&) = delete;

    State state() const noexcept { return state_; }

private:
    int descriptor_ = -1;
    State state_ = State::Unavailable;
};

} // namespace drelm::update
