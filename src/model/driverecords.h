#pragma once

#include "records.h"

#include <cassert>
#include <cstdint>
#include <vector>

namespace drelm::model {

/// One entry of the drive database.
struct TDriveRecord {
    FixedText<20> Model;
    float PowerHP = 0;
    float Voltage = 0;
    std::int32_t ApplicationType = 0;
    /// Supply short-circuit current for which the spectrum holds; spectra of equally rated entries are
    /// interpolated in it.
    float Isc = 0;
    std::int32_t BaseFrequency = 60;
    bool DcLinkFlag = false;
    float IxA = 0;
    float IxB = 0;
    float IxC = 0;
    float VxA = 0;
    float VxB = 0;
    float VxC = 0;
    THarmonicSpectrum Spectrum = FundamentalOnlySpectrum();

    friend bool operator==(const TDriveRecord&, const TDriveRecord&) = default;
};

/// The loaded drive database: entries numbered 1..DriveCount() in load order. An entry's number is its
/// identity for the rest of the program.
class TDriveTable final {
public:
    static constexpr int Capacity = 2500;

    int DriveCount() const noexcept { return static_cast<int>(entries_.size()); }
    bool isFull() const noexcept { return DriveCount() >= Capacity; }
    bool contains(int n) const noexcept { return n >= 1 && n <= DriveCount(); }

    const TDriveRecord& operator[](int n) const;

    /// Appends an entry; returns its number, or 0 when the table is full.
    int append(const TDriveRecord& entry);
    void clear() noexcept;

    /// Entries change only through these two, never through a reference handed out earlier, so that every
    /// change moves the revision on after it is made.
    template <typename Change>
    void modify(int n, Change&& change) {
        assert(contains(n));
        change(entries_[static_cast<std::size_t>(n - 1)]);
        touch();
    }
    template <typename Change>
    void modifyEach(Change&& change) {
        for (TDriveRecord& entry : entries_)
            change(entry);
        touch();
    }

    auto begin() const noexcept { return entries_.begin(); }
    auto end() const noexcept { return entries_.end(); }

    /// A number that changes with every change of the contents and is never given to two different contents,
    /// so that an index built over the table knows when to rebuild.
    std::uint64_t revision() const noexcept { return revision_; }

private:
    void touch() noexcept;

    std::vector<TDriveRecord> entries_;
    std::uint64_t revision_ = 0;
};

inline constexpr int MaxDriveCandidates = 5;

/// The first entries matched by the latest drive search, in table order; slots 1..n filled, no gaps.
struct TDriveCandidates {
    OneBasedArray<std::int32_t, MaxDriveCandidates> DriveIndex{};
    OneBasedArray<float, MaxDriveCandidates> Key{};
    OneBasedArray<THarmonicSpectrum, MaxDriveCandidates> Spectrum{};

    void clear() noexcept { *this = TDriveCandidates{}; }
    int filledCount() const noexcept;
};

} // namespace drelm::model
