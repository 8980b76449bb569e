#include "conductionmode.h"

#include "linearsystem.h"

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <vector>

namespace drelm::drivedb {
namespace {

constexpr double Third = 1.0 / 3.0;

Vec3 LoopDirection(const CurrentLoop& loop) {
    Vec3 direction{};
    direction.at(static_cast<std::size_t>(loop.upper)) = 1;
    direction.at(static_cast<std::size_t>(loop.lower)) = -1;
    return direction;
}

double Dot(const Vec3& a, const Vec3& b) noexcept {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

} // namespace

Mat3 SpaceVectorRotation(double angle) {
    Mat3 rotation{};
    for (int k = 0; k < 3; ++k) {
        for (int j = 0; j < 3; ++j) {
            rotation.at(static_cast<std::size_t>(k)).at(static_cast<std::size_t>(j)) =
                2 * Third * std::cos(angle + 2 * std::numbers::pi * (j - k) * Third);
        }
    }
    return rotation;
}

Vec3 operator*(const Mat3& matrix, const Vec3& vector) {
    return {Dot(matrix[0], vector), Dot(matrix[1], vector), Dot(matrix[2], vector)};
}

BridgeLegs Normalized(const BridgeLegs& legs) {
    bool upper = false;
    bool lower = false;
    for (const Leg leg : legs) {
        upper = upper || leg == Leg::Upper;
        lower = lower || leg == Leg::Lower;
    }
    return upper && lower ? legs : BridgeLegs{};
}

int PatternKey(const ConductionPattern& pattern) {
    int key = 0;
    for (const BridgeLegs& legs : pattern) {
        for (const Leg leg : legs) {
            key = 3 * key + static_cast<int>(leg) + 1;
        }
    }
    return key;
}

ConductionMode::ConductionMode(const FrontEndCircuit& circuit, const ConductionPattern& pattern)
    : pattern_(pattern) {
    for (std::size_t b = 0; b < circuit.bridges.size(); ++b) {
        const BridgeCircuit& bridge = circuit.bridges[b];
        currentRotation_.at(b) = SpaceVectorRotation(-bridge.phaseShift);
        for (Vec3& row : currentRotation_.at(b)) {
            for (double& element : row) {
                element *= bridge.voltageRatio;
            }
        }
    }
    collectLoops();
    solveLoopEquations(circuit);
}

void ConductionMode::collectLoops() {
    loopCount_ = 0;
    for (int b = 0; b < MaxBridges; ++b) {
        const BridgeLegs& legs = pattern_.at(static_cast<std::size_t>(b));
        int uppers = 0;
        int lowers = 0;
        std::array<int, 3> upper{};
        std::array<int, 3> lower{};
        for (int phase = 0; phase < 3; ++phase) {
            const Leg leg = legs.at(static_cast<std::size_t>(phase));
            if (leg == Leg::Upper) {
                upper.at(static_cast<std::size_t>(uppers++)) = phase;
            } else if (leg == Leg::Lower) {
                lower.at(static_cast<std::size_t>(lowers++)) = phase;
            }
        }
        if (uppers == 0 || lowers == 0) {
            continue;
        }
        // The side with a single conducting phase is shared by every loop of the bridge.
        if (uppers == 1) {
            for (int k = 0; k < lowers; ++k) {
                loops_.at(static_cast<std::size_t>(loopCount_++)) = {
                    b, upper[0], lower.at(static_cast<std::size_t>(k)), lower.at(static_cast<std::size_t>(k)),
                    -1};
            }
        } else {
            for (int k = 0; k < uppers; ++k) {
                loops_.at(static_cast<std::size_t>(loopCount_++)) = {
                    b, upper.at(static_cast<std::size_t>(k)), lower[0], upper.at(static_cast<std::size_t>(k)),
                    1};
            }
        }
    }
}

void ConductionMode::solveLoopEquations(const FrontEndCircuit& circuit) {
    std::array<Vec3, MaxLoops> direction{};
    std::array<Vec3, MaxLoops> atSource{};
    for (int l = 0; l < loopCount_; ++l) {
        const auto index = static_cast<std::size_t>(l);
        direction.at(index) = LoopDirection(loops_.at(index));
        atSource.at(index) =
            currentRotation_.at(static_cast<std::size_t>(loops_.at(index).bridge)) * direction.at(index);
        for (std::size_t phase = 0; phase < 3; ++phase) {
            sourceIncidence_.at(phase).at(index) = atSource.at(index).at(phase);
        }
    }

    // Columns: inductance matrix M, then the right-hand sides G (3 columns), A (loopCount_) and the ones.
    const int emfColumn = loopCount_;
    const int resistanceColumn = emfColumn + 3;
    const int dcColumn = resistanceColumn + loopCount_;
    const int columns = dcColumn + 1;
    std::vector<double> system(static_cast<std::size_t>(loopCount_ * columns));
    const auto at = [&](int row, int column) -> double& {
        return system[static_cast<std::size_t>(row * columns + column)];
    };
    for (int l = 0; l < loopCount_; ++l) {
        const auto li = static_cast<std::size_t>(l);
        const BridgeCircuit& bridge = circuit.bridges.at(static_cast<std::size_t>(loops_.at(li).bridge));
        for (int k = 0; k < loopCount_; ++k) {
            const auto ki = static_cast<std::size_t>(k);
            const double shared = Dot(atSource.at(li), atSource.at(ki));
            double inductance = (circuit.sourceInductance + circuit.feederInductance) * shared;
            double resistance =
                (circuit.sourceResistance + circuit.feederResistance) * shared + circuit.capacitorEsr;
            if (loops_.at(li).bridge == loops_.at(ki).bridge) {
                const double own = Dot(direction.at(li), direction.at(ki));
                inductance += bridge.seriesInductance * own + bridge.chokeInductance;
                resistance += bridge.seriesResistance * own + bridge.chokeResistance;
            }
            at(l, k) = inductance;
            at(l, resistanceColumn + k) = resistance;
        }
        for (int phase = 0; phase < 3; ++phase) {
            at(l, emfColumn + phase) = atSource.at(li).at(static_cast<std::size_t>(phase));
        }
        at(l, dcColumn) = 1;
    }
    if (!SolveInPlace(system, loopCount_, columns)) {
        throw std::runtime_error("a conduction mode's loops have no inductance");
    }
    for (int l = 0; l < loopCount_; ++l) {
        const auto li = static_cast<std::size_t>(l);
        for (int phase = 0; phase < 3; ++phase) {
            solvedEmf_.at(li).at(static_cast<std::size_t>(phase)) = at(l, emfColumn + phase);
        }
        for (int k = 0; k < loopCount_; ++k) {
            solvedResistance_.at(li).at(static_cast<std::size_t>(k)) = at(l, resistanceColumn + k);
        }
        solvedDcVoltage_.at(li) = at(l, dcColumn);
    }
}

LoopVector ConductionMode::slopes(const Vec3& e, const LoopVector& x, double w) const noexcept {
    LoopVector slope{};
    for (std::size_t l = 0; l < static_cast<std::size_t>(loopCount_); ++l) {
        double value = Dot(solvedEmf_[l], e) - solvedDcVoltage_[l] * w;
        for (std::size_t k = 0; k < static_cast<std::size_t>(loopCount_); ++k) {
            value -= solvedResistance_[l][k] * x[k];
        }
        slope[l] = value;
    }
    return slope;
}

Vec3 ConductionMode::sourceCurrents(const LoopVector& x) const noexcept {
    Vec3 currents{};
    for (std::size_t phase = 0; phase < 3; ++phase) {
        for (std::size_t l = 0; l < static_cast<std::size_t>(loopCount_); ++l) {
            currents[phase] += sourceIncidence_[phase][l] * x[l];
        }
    }
    return currents;
}

Vec3 ConductionMode::bridgeCurrents(int bridge, const LoopVector& x) const noexcept {
    Vec3 currents{};
    for (std::size_t l = 0; l < static_cast<std::size_t>(loopCount_); ++l) {
        const CurrentLoop& loop = loops_[l];
        if (loop.bridge == bridge) {
            currents[static_cast<std::size_t>(loop.upper)] += x[l];
            currents[static_cast<std::size_t>(loop.lower)] -= x[l];
        }
    }
    return currents;
}

LoopVector ConductionMode::loopCurrents(const std::array<Vec3, MaxBridges>& bridgeCurrents) const {
    LoopVector x{};
    for (std::size_t l = 0; l < static_cast<std::size_t>(loopCount_); ++l) {
        const CurrentLoop& loop = loops_[l];
        x[l] =
            loop.ownSign *
            bridgeCurrents.at(static_cast<std::size_t>(loop.bridge)).at(static_cast<std::size_t>(loop.own));
    }
    return x;
}

} // namespace drelm::drivedb
