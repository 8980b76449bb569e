#pragma once

#include <array>
#include <cassert>
#include <cstddef>

namespace drelm::model {

/// Fixed array numbered from 1, as every table of the project is: element n is `array[n]` for n = 1..N.
/// Keeping the numbering of the records avoids an off-by-one at every call site.
template <typename T, int N>
class OneBasedArray final {
public:
    static constexpr int Size = N;

    T& operator[](int n) noexcept {
        assert(n >= 1 && n <= N);
        return items_[static_cast<std::size_t>(n - 1)];
    }
    const T& operator[](int n) const noexcept {
        assert(n >= 1 && n <= N);
        return items_[static_cast<std::size_t>(n - 1)];
    }
    static constexpr bool contains(int n) noexcept { return n >= 1 && n <= N; }

    void fill(const T& value) { items_.fill(value); }
    auto begin() noexcept { return items_.begin(); }
    auto end() noexcept { return items_.end(); }
    auto begin() const noexcept { return items_.begin(); }
    auto end() const noexcept { return items_.end(); }

    friend bool operator==(const OneBasedArray&, const OneBasedArray&) = default;

private:
    std::array<T, N> items_{};
};

} // namespace drelm::model
