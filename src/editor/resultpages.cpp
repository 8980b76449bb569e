/*
 * Fills the editor's result labels from the engine's calculated results and keeps them current.
 * ResultPages takes its labels from a TFANFORM and pairs each of the two transformer load captions
 * with an overload mark and a flashing timer. It reruns show() whenever the calculated project
 * signals, and showPcc1Presentation() whenever the program settings change. show() writes several
 * groups in turn: the step 2 loads, the step 4 converter totals, the step 5 results and supply,
 * the overview loads and the error text; it then hands over to the systems overview. The free
 * helpers copy texts into label arrays position by position, so each text array must have at least
 * as many entries as its label array.
 */
#include "resultpages.h"

#include "controlhelpers.h"
#include "model/units.h"
#include "systemsoverview.h"
#include "tfanform.h"
#include "toolkitevents.h"
#include "ui_fanform.h"
#include "ui_graphpanel.h"
#include "ui_step2.h"
#include "ui_step3.h"
#include "ui_step4.h"
#include "ui_step5.h"

#include <cmath>
#include <QLabel>
#include <QTimer>

namespace drelm::editor {

namespace {

// Milliseconds between two swaps of caption and mark, so one full flash cycle lasts one second.
constexpr int FlashInterval = 500;

// The braces follow the field order of ResultLabels: IscToLoad, CurrentTdd, VoltageThd,
// FundamentalAmps, HarmonicAmps, then Ieee519 with its special, general and dedicated classes,
// then Iec. Within each row the order is PCC1 to PCC3. Reordering a row here silently puts values
// under the wrong heading.
ResultLabels step5Labels(const Ui::Step5& ui) {
    return {{ui.lblStep5IscLoadPcc1Value, ui.lblStep5IscLoadPcc2Value, ui.lblStep5IscLoadPcc3Value},
            {ui.lblStep5ITddPcc1Value, ui.lblStep5ITddPcc2Value, ui.lblStep5ITddPcc3Value},
            {ui.lblStep5VThdPcc1Value, ui.lblStep5VThdPcc2Value, ui.lblStep5VThdPcc3Value},
            {ui.lblStep5AmpsFundamentalPcc1Value, ui.lblStep5AmpsFundamentalPcc2Value,
             ui.lblStep5AmpsFundamentalPcc3Value},
            {ui.lblStep5AmpsHarmonicsPcc1Value, ui.lblStep5AmpsHarmonicsPcc2Value, ui.lblStep5AmpsHarmonicsPcc3Value},
            {{{ui.lblStep5SpecialPcc1Value, ui.lblStep5SpecialPcc2Value, ui.lblStep5SpecialPcc3Value},
              {ui.lblStep5GeneralPcc1Value, ui.lblStep5GeneralPcc2Value, ui.lblStep5GeneralPcc3Value},
              {ui.lblStep5DedicatedPcc1Value, ui.lblStep5DedicatedPcc2Value, ui.lblStep5DedicatedPcc3Value}}},
            {ui.lblStep5IecPcc1Value, ui.lblStep5IecPcc2Value, ui.lblStep5IecPcc3Value}};
}

// Walks the labels, not the texts, so a text array with fewer entries than the labels would be
// read past its end.
void showPcc(const ResultLabels::PccLabels& labels, const engine::SummaryTexts::PccTexts& texts) {
    for (std::size_t p = 0; p < labels.size(); ++p)
        labels[p]->setText(texts[p]);
}

// Returns the timer stopped and owned by the form. showTransformerLoad alone starts and stops it.
QTimer* flashingTimer(QObject* parent, const char* name) {
    auto* timer = new QTimer(parent);
    timer->setObjectName(QString::fromLatin1(name));
    timer->setInterval(FlashInterval);
    return timer;
}

} // namespace

void ShowResultLabels(const ResultLabels& labels, const engine::SummaryTexts& texts) {
    showPcc(labels.IscToLoad, texts.IscToLoad);
    showPcc(labels.CurrentTdd, texts.CurrentTdd);
    showPcc(labels.VoltageThd, texts.VoltageThd);
    showPcc(labels.FundamentalAmps, texts.FundamentalAmps);
    showPcc(labels.HarmonicAmps, texts.HarmonicAmps);
    // One row of labels per voltage limit class, matched to texts.Ieee519 by the same index.
    for (std::size_t c = 0; c < labels.Ieee519.size(); ++c)
        showPcc(labels.Ieee519[c], texts.Ieee519[c]);
    showPcc(labels.Iec, texts.Iec);
}

void ShowSupplyLabels(const SupplyLabels& labels, const engine::SupplyTexts& texts) {
    labels.Frequency->setText(texts.Frequency);
    // The unit is placed only after the value has its new text, so it sits beside what is now
    // shown.
    PlaceBeside(labels.FrequencyUnits, labels.Frequency, UnitGap);
    // Utility and User hold the same four entries in the same order: kVA, voltage, impedance and
    // short-circuit current, as showStep5 builds them.
    for (std::size_t i = 0; i < labels.Utility.size(); ++i) {
        labels.Utility[i]->setText(texts.Utility[i]);
        labels.User[i]->setText(texts.User[i]);
    }
}

// loads_[0] is the PCC1 (utility) transformer and loads_[1] the PCC2 (user) one; show() relies on
// this order.
ResultPages::ResultPages(TFANFORM& form)
    : form_(form),
      loads_{{{form.step2().PCC1_TR_LOAD, form.step2().PCC1LOAD_OL, flashingTimer(&form, "Timer1")},
              {form.step2().PCC2_TR_LOAD, form.step2().PCC2LOAD_OL, flashingTimer(&form, "Timer2")}}} {
    // Each tick inverts both labels. Starting from the caption shown and the mark hidden, they
    // alternate every 500 ms. The lambda copies the struct, so it holds its own three pointers.
    for (const TransformerLoad& load : loads_)
        onTimer(load.flashing, [load] {
            load.caption->setVisible(!load.caption->isVisible());
            load.overloaded->setVisible(!load.overloaded->isVisible());
        });
    // Every recalculation redraws all result pages; a settings change only redoes the PCC1 covers.
    connect(&form_.context().calculated, &engine::CalculatedProject::calculated, this, [this] { show(); });
    connect(&form_.context().settings, &model::ProgramSettings::changed, this, [this] { showPcc1Presentation(); });
    // Shows the current results at once, before any signal arrives.
    show();
    showPcc1Presentation();
}

void ResultPages::show() {
    const engine::ProjectResults& results = form_.results();
    const model::TNumberSeparators& separators = form_.separators();
    showTransformerLoad(loads_[0], results.UtilityLoadPercent);
    showTransformerLoad(loads_[1], results.UserLoadPercent);
    showConverterLoads();
    showStep5();
    Ui::ProjectOverview& overview = form_.overview();
    overview.PCC1LOAD->setText(engine::LoadPercentText(separators, results.UtilityLoadPercent));
    overview.PCC2LOAD->setText(engine::LoadPercentText(separators, results.UserLoadPercent));
    // Without systems nothing else writes the contribution value, so it is reset here and its unit
    // placed again.
    if (!results.hasSystems()) {
        // A project without systems shows no system's results of a project shown before.
        overview.lblContributionLoadValue->setText(QStringLiteral("0"));
        PlaceBeside(overview.lblContributionLoadValue, overview.lblContributionLoadUnits, UnitGap);
    }
    form_.frame().ErrorMessage->setText(results.TransformerError);
    // Runs last, after this class's own labels are filled.
    form_.systemsOverview().showResults();
}

// The caption text is refreshed on every call, even while flashing. At 120 % the timer starts, or
// keeps running if it already is. At 100 % or below the timer stops, and the caption is forced
// visible and the mark hidden, whatever phase the flashing had reached.
void ResultPages::showTransformerLoad(const TransformerLoad& load, float percent) {
    load.caption->setText(engine::TransformerLoadCaption(form_.separators(), percent));
    if (percent > 100.0f) {
        // A running timer keeps its rhythm: the labels stay as they are.
        if (!load.flashing->isActive())
            load.flashing->start();
        return;
    }
    load.flashing->stop();
    load.caption->show();
    load.overloaded->hide();
}

// Reads the first twelve totals, one per label, so ConverterLoadTotals must hold at least twelve.
void ResultPages::showConverterLoads() {
    const Ui::Step4& ui = form_.step4();
    const std::array<QLabel*, 12> labels{ui.HP_SYSTEM00, ui.HP_SYSTEM01, ui.HP_SYSTEM02, ui.HP_SYSTEM03,
                                         ui.HP_SYSTEM04, ui.HP_SYSTEM05, ui.HP_SYSTEM06, ui.HP_SYSTEM07,
                                         ui.HP_SYSTEM08, ui.HP_SYSTEM09, ui.HP_SYSTEM10, ui.HP_SYSTEM11};
    const auto& totals = form_.results().ConverterLoadTotals;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        labels[i]->setText(model::FloatToFixed(0, totals[i]));
        // Installed power shows red; halves go to the even neighbour.
        const bool installed = std::nearbyint(static_cast<double>(totals[i])) > 0.0;
        SetFontColour(labels[i], installed ? QColor(Qt::red) : QColor(Qt::black));
    }
}

void ResultPages::showStep5() {
    Ui::Step5& ui = form_.step5();
    const engine::ProjectResults& results = form_.results();
    const model::TNumberSeparators& separators = form_.separators();
    ShowResultLabels(step5Labels(ui), engine::ProjectSummaryTexts(separators, results));
    // Each transformer's labels are given in the order kVA, voltage, Z, Isc, the same order in
    // which SupplyTexts fills Utility and User.
    ShowSupplyLabels({ui.lblStep5FrequencyValue,
                      ui.lblStep5FrequencyUnits,
                      {ui.lblStep5KvaPcc1Value, ui.lblStep5VoltagePcc1Value, ui.lblStep5ZPcc1Value,
                       ui.lblStep5IscPcc1Value},
                      {ui.lblStep5KvaPcc2Value, ui.lblStep5VoltagePcc2Value, ui.lblStep5ZPcc2Value,
                       ui.lblStep5IscPcc2Value}},
                     engine::SupplyTextsOf(separators, results));
    const QString unit = engine::PowerUnitText(form_.project().data().MetricUnits);
    ui.lblStep5LoadUnits->setText(unit);
    // The unit appears twice: on its own label and appended to the value after a space.
    ui.lblStep5LoadValue->setText(engine::InstalledPowerText(separators, results.TotalProjectPower) + u' ' + unit);
    ui.lblStep5Pcc1LoadValue->setText(engine::LoadPercentText(separators, results.UtilityLoadPercent));
    ui.lblStep5Pcc2LoadValue->setText(engine::LoadPercentText(separators, results.UserLoadPercent));
    // The note shows only when the project has systems and a pre-existing system is defined; an
    // empty project hides it.
    ui.pnlStep5Note->setVisible(results.hasSystems() && model::PreExistingSystemDefined(form_.project().record()));
}

void ResultPages::showPcc1Presentation() {
    const bool pcc1 = form_.options().Pcc1Enabled;
    Ui::ProjectOverview& overview = form_.overview();
    Ui::Step5& step5 = form_.step5();
    // The shapes cover the PCC1 columns when PCC1 is off and uncover them when it is on.
    ShowWithParentColor(overview.shpHidePcc1, !pcc1);
    ShowWithParentColor(overview.shpStep3HideContributionPcc1, !pcc1);
    // Raised after the covers are set, so the IEC compliance label stays above a shape that has
    // just been shown.
    overview.lblComplianceIec->raise();
    ShowWithParentColor(step5.shpStep5HideCompliancePcc1, !pcc1);
    ShowWithParentColor(step5.shpStep5HideContributionPcc1, !pcc1);
    step5.lblStep5ComplianceIec->raise();
    Ui::GraphPanel2& graphs = form_.graphPanel();
    // The PCC1 chart tabs and harmonic data tabs are shown or hidden together with the columns.
    for (QWidget* tab : std::initializer_list<QWidget*>{graphs.PCC1_GR01, graphs.PCC1_GR02})
        graphs.GraphControl2->setTabVisible(graphs.GraphControl2->indexOf(tab), pcc1);
    for (QWidget* tab : std::initializer_list<QWidget*>{overview.ttsIrmsPcc1, overview.ttsVrmsPcc1})
        overview.tpcHarmonicData->setTabVisible(overview.tpcHarmonicData->indexOf(tab), pcc1);
}

} // namespace drelm::editor
