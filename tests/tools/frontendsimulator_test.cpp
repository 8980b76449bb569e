#include "drivedesign.h"
#include "frontendsimulator.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace drelm::drivedb {
namespace {

// The reference drive of the documentation: 100 HP at 480 V.
constexpr double ReferenceHp = 100;
constexpr double ReferenceVoltage = 480;

FrontEndCircuit Reference(int applicationType, double shortCircuitRatio) {
    const double isc = shortCircuitRatio * RatedInputCurrent(ReferenceHp, ReferenceVoltage);
    return DesignFrontEnd({ReferenceHp, ReferenceVoltage, applicationType, isc});
}

double Harmonic(const SteadyState& state, int order) {
    return state.currentPercent[static_cast<std::size_t>(order - 1)];
}

FrontEndCircuit Balanced(FrontEndCircuit circuit) {
    circuit.unbalance = 0;
    return circuit;
}

class SixPulseSpectrumTest : public ::testing::TestWithParam<int> {};

// On a balanced supply a six-pulse bridge draws only the orders 6k +- 1: half-wave symmetry removes the even
// orders and the three-phase symmetry the triplen ones. The supply's designed unbalance breaks the second
// symmetry only: triplen orders appear, led by the 3rd, and even orders stay absent.
TEST_P(SixPulseSpectrumTest, HoldsOnlyCharacteristicOrdersOnABalancedSupply) {
    const SteadyState balanced = SimulateSteadyState(Balanced(Reference(GetParam(), 100)));
    const SteadyState designed = SimulateSteadyState(Reference(GetParam(), 100));
    ASSERT_TRUE(balanced.converged && designed.converged);
    for (int order = 2; order <= HarmonicOrders; ++order) {
        if (order % 6 != 1 && order % 6 != 5) {
            EXPECT_LT(Harmonic(balanced, order), 1e-3) << "order " << order;
        }
        if (order % 2 == 0) {
            EXPECT_LT(Harmonic(designed, order), 1e-3) << "order " << order;
        }
    }
    EXPECT_GT(Harmonic(designed, 3), 0.3);
    EXPECT_LT(Harmonic(designed, 3), 10);
}

INSTANTIATE_TEST_SUITE_P(ChokeAndReactorChoices, SixPulseSpectrumTest, ::testing::Values(1, 5, 9));

// With a 5 % choke and a 5 % reactor the DC current flows without gaps, and the mean DC voltage on a balanced
// supply is the textbook one: the bridge's no-load 1.35 V less the commutation drop (3/pi) w L I of the
// AC-side inductance (about 20 V here), the diode drops and the resistive drops. The formula takes the DC
// current as ripple-free; the remaining ripple moves the mean by a few tenths of a percent.
TEST(FrontEndSimulatorTest, DcVoltageShowsTheCommutationDrop) {
    const FrontEndCircuit circuit = Balanced(Reference(9, 100));
    const SteadyState state = SimulateSteadyState(circuit);
    ASSERT_TRUE(state.converged);
    const BridgeCircuit& bridge = circuit.bridges.front();
    const double omega = 2 * std::numbers::pi * circuit.frequency;
    const double dcCurrent = circuit.loadPower / state.meanDcVoltage;
    const double acInductance = circuit.sourceInductance + circuit.feederInductance + bridge.seriesInductance;
    const double resistance =
        2 * (circuit.sourceResistance + circuit.feederResistance + bridge.seriesResistance) +
        bridge.chokeResistance;
    const double expected = 3 * std::numbers::sqrt2 / std::numbers::pi * circuit.lineVoltage -
                            3 / std::numbers::pi * omega * acInductance * dcCurrent - 2 * circuit.diodeDrop -
                            resistance * dcCurrent;
    EXPECT_NEAR(state.meanDcVoltage, expected, 0.005 * expected);
}

struct SourceCase {
    int applicationType;
    double shortCircuitRatio;
};

class PowerBalanceTest : public ::testing::TestWithParam<SourceCase> {};

// The fundamental carries the DC-link power plus small losses at a displacement factor close to one.
TEST_P(PowerBalanceTest, FundamentalCarriesTheLoadPower) {
    const FrontEndCircuit circuit = Reference(GetParam().applicationType, GetParam().shortCircuitRatio);
    const SteadyState state = SimulateSteadyState(circuit);
    ASSERT_TRUE(state.converged);
    const double apparent = std::numbers::sqrt3 * circuit.lineVoltage * state.fundamentalCurrent;
    EXPECT_GT(apparent, circuit.loadPower);
    EXPECT_LT(apparent, 1.1 * circuit.loadPower);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Configurations, PowerBalanceTest, ::testing::Values(
    SourceCase{1, 10}, SourceCase{1, 1000}, SourceCase{3, 100}, SourceCase{7, 100},
    SourceCase{10, 100}, SourceCase{11, 30}));
// clang-format on

// Two bridges 30 degrees apart cancel the 5th and 7th, three bridges 20 degrees apart also the 11th and 13th;
// the designed mismatch of the secondaries leaves a realistic residue.
TEST(FrontEndSimulatorTest, PhaseShiftingCancelsWhatThePulseNumberPromises) {
    for (const int type : {10, 11}) {
        FrontEndCircuit perfect = Reference(type, 100);
        for (BridgeCircuit& bridge : perfect.bridges) {
            bridge.voltageRatio = 1;
        }
        const SteadyState ideal = SimulateSteadyState(perfect);
        const SteadyState designed = SimulateSteadyState(Reference(type, 100));
        ASSERT_TRUE(ideal.converged && designed.converged);
        const std::vector<int> cancelled =
            type == 10 ? std::vector<int>{5, 7} : std::vector<int>{5, 7, 11, 13};
        for (const int order : cancelled) {
            EXPECT_LT(Harmonic(ideal, order), 0.05) << type << " order " << order;
        }
        EXPECT_GT(Harmonic(designed, 5), 0.5) << type;
        EXPECT_LT(Harmonic(designed, 5), 3) << type;
    }
}

// More impedance in the current path, or more pulses, means less distortion; a stiffer source means more.
TEST(FrontEndSimulatorTest, DistortionFollowsImpedanceAndPulseNumber) {
    const auto thd = [](int type, double ratio) {
        return SimulateSteadyState(Reference(type, ratio)).currentThd;
    };
    EXPECT_GT(thd(1, 100), thd(4, 100));   // a 3 % reactor
    EXPECT_GT(thd(4, 100), thd(7, 100));   // 5 % instead of 3 %
    EXPECT_GT(thd(1, 100), thd(2, 100));   // a 3 % choke
    EXPECT_GT(thd(2, 100), thd(3, 100));   // 5 % instead of 3 %
    EXPECT_GT(thd(9, 100), thd(10, 100));  // twelve pulses
    EXPECT_GT(thd(10, 100), thd(11, 100)); // eighteen pulses
    for (const int type : {1, 4, 10}) {
        EXPECT_LT(thd(type, 10), thd(type, 100)) << type;
        EXPECT_LT(thd(type, 100), thd(type, 1000)) << type;
    }
}

// The files carry three decimals; twice the steps must not change them by more than a unit or two.
TEST(FrontEndSimulatorTest, StepCountDoesNotShowInTheStoredDecimals) {
    const FrontEndCircuit circuit = Reference(1, 100);
    const SteadyState normal = SimulateSteadyState(circuit);
    SimulationSettings fine;
    fine.stepsPerPeriod *= 2;
    const SteadyState refined = SimulateSteadyState(circuit, fine);
    for (int order = 1; order <= HarmonicOrders; ++order) {
        EXPECT_NEAR(Harmonic(normal, order), Harmonic(refined, order), 0.002) << "order " << order;
    }
}

// A choke far too large for its capacitor lets the DC link swing at a few hertz; that has no periodic steady
// state at the supply frequency, and the run must say so instead of returning a spectrum.
TEST(FrontEndSimulatorTest, ReportsACircuitWithoutSteadyState) {
    FrontEndCircuit circuit = Reference(3, 100);
    circuit.bridges.front().chokeInductance = 0.02;
    SimulationSettings settings;
    settings.maxPeriods = 40;
    EXPECT_FALSE(SimulateSteadyState(circuit, settings).converged);
}

} // namespace
} // namespace drelm::drivedb
