#pragma once

#include <span>

namespace drelm::drivedb {

/// Solves a square system with several right-hand sides by Gauss-Jordan elimination with partial pivoting.
/// `rows` holds size rows of `columns` values each (the matrix, then the right-hand sides); the right-hand
/// sides are replaced by the solution. Returns false, leaving the rows undefined, when the matrix is
/// singular.
bool SolveInPlace(std::span<double> rows, int size, int columns);

} // namespace drelm::drivedb
