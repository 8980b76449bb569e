#include "driverecords.h"

#include <atomic>
#include <cassert>

namespace drelm::model {

const TDriveRecord& TDriveTable::operator[](int n) const {
    assert(contains(n));
    return entries_[static_cast<std::size_t>(n - 1)];
}

int TDriveTable::append(const TDriveRecord& entry) {
    if (isFull())
        return 0;
    touch();
    entries_.push_back(entry);
    return DriveCount();
}

void TDriveTable::clear() noexcept {
    touch();
    entries_.clear();
}

void TDriveTable::touch() noexcept {
    static std::atomic<std::uint64_t> lastRevision{0};
    revision_ = ++lastRevision;
}

int TDriveCandidates::filledCount() const noexcept {
    int count = 0;
    while (count < MaxDriveCandidates && DriveIndex[count + 1] != 0)
        ++count;
    return count;
}

} // namespace drelm::model
