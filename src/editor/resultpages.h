#pragma once

#include "engine/resulttexts.h"

#include <array>
#include <QObject>

class QLabel;
class QTimer;

namespace drelm::editor {

class TFANFORM;

/// The labels of one page's results: five values and four verdicts, each at PCC1, PCC2 and PCC3.
struct ResultLabels {
    using PccLabels = std::array<QLabel*, engine::PccCount>;
    PccLabels IscToLoad;
    PccLabels CurrentTdd;
    PccLabels VoltageThd;
    PccLabels FundamentalAmps;
    PccLabels HarmonicAmps;
    std::array<PccLabels, model::VoltageLimitClassCount> Ieee519;
    PccLabels Iec;
};

void ShowResultLabels(const ResultLabels& labels, const engine::SummaryTexts& texts);

/// The space between a value and its unit placed beside it.
inline constexpr int UnitGap = 8;

/// The labels of a page's supply: the frequency with its unit, and each transformer's kVA, voltage, impedance
/// and short-circuit current.
struct SupplyLabels {
    QLabel* Frequency;
    QLabel* FrequencyUnits;
    std::array<QLabel*, 4> Utility;
    std::array<QLabel*, 4> User;
};

void ShowSupplyLabels(const SupplyLabels& labels, const engine::SupplyTexts& texts);

/// The project's results on the editor's pages whenever they change: the transformer loads of step 2 and
/// their overload flashing, the installed power of step 4, the results and supply of step 5, the system shown
/// on step 3 and the charts, the transformer error text; and the PCC1 columns covered while PCC1 is off.
class ResultPages final : public QObject {
    Q_OBJECT

public:
    explicit ResultPages(TFANFORM& form);

    void show();
    /// Covers the PCC1 columns and tabs while PCC1 is off.
    void showPcc1Presentation();

private:
    /// A transformer's load caption, its "Overloaded" mark and the timer that swaps them.
    struct TransformerLoad {
        QLabel* caption;
        QLabel* overloaded;
        QTimer* flashing;
    };

    void showTransformerLoad(const TransformerLoad& load, float percent);
    void showConverterLoads();
    void showStep5();

    TFANFORM& form_;
    std::array<TransformerLoad, 2> loads_;
};

} // namespace drelm::editor
