#include "linearsystem.h"

#include <algorithm>
#include <cmath>

namespace drelm::drivedb {
namespace {

class RowView final {
public:
    RowView(std::span<double> rows, int columns) : rows_(rows), columns_(static_cast<std::size_t>(columns)) {}

    double& at(int row, int column) const {
        return rows_[static_cast<std::size_t>(row) * columns_ + static_cast<std::size_t>(column)];
    }
    void swapRows(int first, int second) const {
        std::swap_ranges(&at(first, 0), &at(first, 0) + columns_, &at(second, 0));
    }
    int columns() const noexcept { return static_cast<int>(columns_); }

private:
    std::span<double> rows_;
    std::size_t columns_;
};

int LargestPivotRow(const RowView& view, int size, int pivot) {
    int best = pivot;
    for (int row = pivot + 1; row < size; ++row) {
        if (std::abs(view.at(row, pivot)) > std::abs(view.at(best, pivot))) {
            best = row;
        }
    }
    return best;
}

} // namespace

bool SolveInPlace(std::span<double> rows, int size, int columns) {
    const RowView view(rows, columns);
    for (int pivot = 0; pivot < size; ++pivot) {
        view.swapRows(pivot, LargestPivotRow(view, size, pivot));
        if (view.at(pivot, pivot) == 0) {
            return false;
        }
        const double inverse = 1.0 / view.at(pivot, pivot);
        for (int column = 0; column < columns; ++column) {
            view.at(pivot, column) *= inverse;
        }
        for (int row = 0; row < size; ++row) {
            const double factor = view.at(row, pivot);
            if (row == pivot || factor == 0) {
                continue;
            }
            for (int column = 0; column < columns; ++column) {
                view.at(row, column) -= factor * view.at(pivot, column);
            }
        }
    }
    return true;
}

} // namespace drelm::drivedb
