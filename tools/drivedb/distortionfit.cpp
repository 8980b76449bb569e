#include "distortionfit.h"

#include "linearsystem.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>
#include <vector>

namespace drelm::drivedb {
namespace {

constexpr int Unknowns = 3;
// Relative slack with which a candidate still counts as meeting a constraint.
constexpr double Slack = 1e-9;

using Coefficients = std::array<double, Unknowns>;

double Dot(const Coefficients& x, const Coefficients& y) {
    return x[0] * y[0] + x[1] * y[1] + x[2] * y[2];
}

Coefficients Basis(double u) {
    return {u * u, u, 1};
}
Coefficients SlopeBasis(double u) {
    return {2 * u, 1, 0};
}
Coefficients Negated(Coefficients row) {
    for (double& element : row) {
        element = -element;
    }
    return row;
}

/// coefficients . row >= bound, on the scaled variable u = T / high.
struct Constraint {
    Coefficients row{};
    double bound = 0;
};

std::vector<Constraint> Constraints(std::span<const FitPoint> points, Trend trend, double lowU, double high) {
    std::vector<Constraint> constraints;
    if (trend == Trend::Rising) {
        constraints = {{SlopeBasis(lowU), 0}, {SlopeBasis(1), 0}, {Basis(lowU), 0}};
    } else {
        constraints = {{Negated(SlopeBasis(lowU)), 0}, {Negated(SlopeBasis(1)), 0}, {Basis(1), 0}};
    }
    for (const FitPoint& point : points) {
        constraints.push_back({Basis(point.isc / high), point.value});
    }
    return constraints;
}

/// Normal equations of the fit on the scaled variable.
struct NormalEquations {
    std::array<Coefficients, Unknowns> matrix{};
    Coefficients rhs{};
};

NormalEquations Normal(std::span<const FitPoint> points, double high) {
    NormalEquations normal;
    for (const FitPoint& point : points) {
        const Coefficients basis = Basis(point.isc / high);
        for (std::size_t i = 0; i < Unknowns; ++i) {
            for (std::size_t j = 0; j < Unknowns; ++j) {
                normal.matrix[i][j] += basis[i] * basis[j];
            }
            normal.rhs[i] += basis[i] * point.value;
        }
    }
    return normal;
}

/// Least squares with the chosen constraints held as equalities (Lagrange multipliers).
std::optional<Coefficients> SolveWithActive(const NormalEquations& normal,
                                            const std::vector<Constraint>& constraints,
                                            const std::vector<std::size_t>& active) {
    const int size = Unknowns + static_cast<int>(active.size());
    const int columns = size + 1;
    std::vector<double> system(static_cast<std::size_t>(size * columns));
    const auto at = [&](int row, int column) -> double& {
        return system[static_cast<std::size_t>(row * columns + column)];
    };
    for (int i = 0; i < Unknowns; ++i) {
        for (int j = 0; j < Unknowns; ++j) {
            at(i, j) = normal.matrix[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
        }
        at(i, size) = normal.rhs[static_cast<std::size_t>(i)];
    }
    for (std::size_t k = 0; k < active.size(); ++k) {
        const Constraint& constraint = constraints[active[k]];
        const int line = Unknowns + static_cast<int>(k);
        for (int j = 0; j < Unknowns; ++j) {
            at(line, j) = constraint.row[static_cast<std::size_t>(j)];
            at(j, line) = constraint.row[static_cast<std::size_t>(j)];
        }
        at(line, size) = constraint.bound;
    }
    if (!SolveInPlace(system, size, columns)) {
        return std::nullopt;
    }
    return Coefficients{at(0, size), at(1, size), at(2, size)};
}

/// Every set of at most three constraints (more would overdetermine three coefficients).
std::vector<std::vector<std::size_t>> ActiveSets(std::size_t count) {
    std::vector<std::vector<std::size_t>> sets{{}};
    for (std::size_t i = 0; i < count; ++i) {
        sets.push_back({i});
        for (std::size_t j = i + 1; j < count; ++j) {
            sets.push_back({i, j});
            for (std::size_t k = j + 1; k < count; ++k) {
                sets.push_back({i, j, k});
            }
        }
    }
    return sets;
}

double Residual(std::span<const FitPoint> points, double high, const Coefficients& coefficients) {
    double sum = 0;
    for (const FitPoint& point : points) {
        const double error = Dot(Basis(point.isc / high), coefficients) - point.value;
        sum += error * error;
    }
    return sum;
}

double LargestValue(std::span<const FitPoint> points) {
    double largest = 0;
    for (const FitPoint& point : points) {
        largest = std::max(largest, std::abs(point.value));
    }
    return largest;
}

} // namespace

// The constrained optimum is the best of the equality-constrained solutions that meet every constraint, and
// with three coefficients at most three constraints are active at it, so trying each such set finds it.
QuadraticFit FitConstrainedQuadratic(std::span<const FitPoint> points, Trend trend, double low, double high) {
    const NormalEquations normal = Normal(points, high);
    const std::vector<Constraint> constraints = Constraints(points, trend, low / high, high);
    const double tolerance = Slack * std::max(LargestValue(points), 1.0);
    std::optional<Coefficients> best;
    double bestResidual = std::numeric_limits<double>::infinity();
    for (const std::vector<std::size_t>& active : ActiveSets(constraints.size())) {
        const std::optional<Coefficients> candidate = SolveWithActive(normal, constraints, active);
        if (!candidate) {
            continue;
        }
        const bool feasible =
            std::all_of(constraints.begin(), constraints.end(), [&](const Constraint& constraint) {
                return Dot(constraint.row, *candidate) >= constraint.bound - tolerance;
            });
        const double residual = Residual(points, high, *candidate);
        if (feasible && residual < bestResidual) {
            best = candidate;
            bestResidual = residual;
        }
    }
    if (!best) {
        throw std::invalid_argument("no quadratic meets the constraints");
    }
    const Coefficients& scaled = *best;
    return {scaled[0] / (high * high), scaled[1] / high, scaled[2]};
}

} // namespace drelm::drivedb
