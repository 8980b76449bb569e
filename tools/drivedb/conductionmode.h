#pragma once

#include "frontendcircuit.h"

#include <array>

namespace drelm::drivedb {

inline constexpr int MaxBridges = 3;
inline constexpr int MaxLoops = 2 * MaxBridges;

using Vec3 = std::array<double, 3>;
using Mat3 = std::array<Vec3, 3>;

/// Turns a three-wire quantity's space vector by an angle: what a phase-shifting winding does to the
/// voltages (and, with the opposite angle, to the currents on their way back).
Mat3 SpaceVectorRotation(double angle);
Vec3 operator*(const Mat3& matrix, const Vec3& vector);

/// Which diode of a phase leg conducts.
enum class Leg : signed char { Off = 0, Upper = 1, Lower = -1 };
using BridgeLegs = std::array<Leg, 3>;
using ConductionPattern = std::array<BridgeLegs, MaxBridges>;
/// One value per current loop of a conduction mode.
using LoopVector = std::array<double, MaxLoops>;

/// A bridge conducts only with at least one upper and one lower diode; anything else is all off.
BridgeLegs Normalized(const BridgeLegs& legs);
int PatternKey(const ConductionPattern& pattern);

/// A current path through one bridge: in at the upper diode's phase, out at the lower one's, through the DC
/// link. The loop current is the current of its own phase alone, so it is never negative while the loop
/// conducts; the bridge's other conducting phase (the one every loop of the bridge shares) carries the sum.
struct CurrentLoop {
    int bridge = 0;
    int upper = 0;
    int lower = 0;
    int own = 0;
    /// +1 when the own phase is the upper one, -1 when it is the lower one.
    double ownSign = 1;
};

/// The linear circuit that one conduction pattern leaves: loop currents x obey
/// M dx/dt = G e - A x - w 1, w the DC-link voltage the loops share. Holds the solved form of it.
class ConductionMode final {
public:
    ConductionMode(const FrontEndCircuit& circuit, const ConductionPattern& pattern);

    int loopCount() const noexcept { return loopCount_; }
    const CurrentLoop& loop(int l) const { return loops_.at(static_cast<std::size_t>(l)); }
    const ConductionPattern& pattern() const noexcept { return pattern_; }

    /// Loop current slopes for source EMFs e, loop currents x and the voltage w that every loop meets in the
    /// DC link.
    LoopVector slopes(const Vec3& e, const LoopVector& x, double w) const noexcept;
    /// Phase currents at the source, for loop currents x.
    Vec3 sourceCurrents(const LoopVector& x) const noexcept;
    /// Phase currents of one bridge at its own terminals, for loop currents x.
    Vec3 bridgeCurrents(int bridge, const LoopVector& x) const noexcept;
    /// Loop currents that carry the given bridge currents.
    LoopVector loopCurrents(const std::array<Vec3, MaxBridges>& bridgeCurrents) const;

private:
    void collectLoops();
    void solveLoopEquations(const FrontEndCircuit& circuit);

    ConductionPattern pattern_;
    int loopCount_ = 0;
    std::array<CurrentLoop, MaxLoops> loops_{};
    /// Source phase currents per unit loop current (phase by loop).
    std::array<std::array<double, MaxLoops>, 3> sourceIncidence_{};
    std::array<Vec3, MaxLoops> solvedEmf_{};
    std::array<std::array<double, MaxLoops>, MaxLoops> solvedResistance_{};
    std::array<double, MaxLoops> solvedDcVoltage_{};
    std::array<Mat3, MaxBridges> currentRotation_{};
};

} // namespace drelm::drivedb
