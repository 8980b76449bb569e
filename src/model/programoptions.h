#pragma once

#include <cstdint>
#include <QObject>

namespace drelm::model {

/// The three IEEE 519 voltage-distortion classes, each with its own user-set limit.
enum VoltageLimitClass : int { Special, General, Dedicated, VoltageLimitClassCount };

/// The user's limits of the voltage-distortion classes, in %.
struct VoltageLimits {
    float Special = 3;
    float General = 5;
    float Dedicated = 10;

    float of(VoltageLimitClass limitClass) const noexcept;
    friend bool operator==(const VoltageLimits&, const VoltageLimits&) = default;
};

/// The program's options as Program Setup keeps them.
struct TProgramOptions {
    bool ShowWelcomeMessage = false;
    bool ShowIntroScreen = false;
    bool GraphsInAmpsVolts = false;
    bool GraphsIncludeFundamental = false;
    bool Pcc1Enabled = false;
    bool ShowTransformerLoad = false;
    /// The decimals of the charts' value marks at PCC1 and PCC2: 0 none ... 3 three.
    std::int32_t Pcc1Resolution = 0;
    std::int32_t Pcc2Resolution = 0;
    VoltageLimits Limits;
    /// The power unit of a new project: kW rather than HP.
    bool MetricUnits = false;

    friend bool operator==(const TProgramOptions&, const TProgramOptions&) = default;
};

/// The one holder of the program's options: every window reads them here and hears of their changes.
class ProgramSettings final : public QObject {
    Q_OBJECT

public:
    explicit ProgramSettings(QObject* parent = nullptr) : QObject(parent) {}

    const TProgramOptions& options() const noexcept { return options_; }
    /// Takes new options; announces them when any differs.
    void setOptions(const TProgramOptions& options);

signals:
    void changed();

private:
    TProgramOptions options_;
};

} // namespace drelm::model
