/*
 * Builds each editor test's world and the step-5 expectations. The constructor clears the test
 * settings, resets the program state, defines the parameter lists, makes a project session over
 * them, turns PCC1 on and makes the window. The destructor destroys the window before clearing the
 * settings again. Step5Texts derives every step-5 label's expected text from the engine's text
 * helpers, so a test can compare what the window shows with what the results say.
 */
#include "editorfixture.h"

#include "editor/spectrumchart.h"
#include "engine/resulttexts.h"
#include "model/parameterlists.h"
#include "support/tempsettings.h"
#include "support/widgettexts.h"

#include <QTest>

namespace drelm::test {

std::vector<std::pair<QString, QString>> Step5Texts(const model::TNumberSeparators& separators,
                                                    const engine::ProjectResults& results, bool metricUnits) {
    using Texts = engine::SummaryTexts::PccTexts;
    const engine::SummaryTexts summary = engine::ProjectSummaryTexts(separators, results);
    const engine::SupplyTexts supply = engine::SupplyTextsOf(separators, results);
    // Each entry pairs a label's middle part with the summary's two texts, index 0 for PCC1 and 1
    // for PCC2.
    const std::pair<const char*, const Texts*> values[] = {
        {"IscLoad", &summary.IscToLoad},
        {"ITdd", &summary.CurrentTdd},
        {"VThd", &summary.VoltageThd},
        {"AmpsFundamental", &summary.FundamentalAmps},
        {"AmpsHarmonics", &summary.HarmonicAmps},
        {"Special", &summary.Ieee519[engine::Special]},
        {"General", &summary.Ieee519[engine::General]},
        {"Dedicated", &summary.Ieee519[engine::Dedicated]},
        {"Iec", &summary.Iec},
    };
    const char* const transformer[] = {"Kva", "Voltage", "Z", "Isc"};
    std::vector<std::pair<QString, QString>> texts;
    for (std::size_t pcc = 0; pcc < 2; ++pcc) {
        const auto label = [pcc](const char* value) {
            // For "ITdd" and pcc 1 the label is "lblStep5ITddPcc2Value".
            return QStringLiteral("lblStep5%1Pcc%2Value").arg(QLatin1String(value)).arg(pcc + 1);
        };
        for (const auto& [value, shown] : values)
            texts.emplace_back(label(value), (*shown)[pcc]);
        for (std::size_t i = 0; i < std::size(transformer); ++i)
            texts.emplace_back(label(transformer[i]), (pcc == 0 ? supply.Utility : supply.User)[i]);
    }
    texts.emplace_back(QStringLiteral("lblStep5FrequencyValue"), supply.Frequency);
    // The load is the installed power, a space, and the unit, kW or HP as metricUnits says.
    texts.emplace_back(QStringLiteral("lblStep5LoadValue"),
                       engine::InstalledPowerText(separators, results.TotalProjectPower) + u' ' +
                           engine::PowerUnitText(metricUnits));
    return texts;
}

EditorTest::EditorTest() {
    ClearTestSettings();
    model::ResetProgramState(*globals);
    // The session is built on globals and messages, and setOptions writes through its settings, so
    // both follow it; makeEditor needs the session's project, settings and results.
    model::DefineParameterLists(globals->Parameters, messages);
    session = std::make_unique<editor::ProjectSession>(*globals, messages);
    setOptions([](model::TProgramOptions& options) { options.Pcc1Enabled = true; });
    makeEditor();
}

EditorTest::~EditorTest() {
    // The window is destroyed first, so the settings are cleared after anything the window does
    // while it is destroyed.
    form.reset();
    ClearTestSettings();
}

void EditorTest::makeEditor() {
    // The old window is destroyed before the new one is made, so two never exist over the same
    // session; each Beep call is counted in beeps.
    form.reset();
    form = std::make_unique<editor::TFANFORM>(
        editor::EditorContext{*globals, session->project, session->settings, session->calculated, messages, host});
    form->Beep = [this] { ++beeps; };
}

void EditorTest::openProject(model::ProjectData data, const QString& fileName) {
    project().open(model::ArrangedAsOpened(std::move(data)), fileName);
}

void EditorTest::showEditor() {
    form->show();
    form->activateWindow();
    // A failed wait ends only this method; the calling test goes on unless it checks for fatal
    // failures.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
}

void EditorTest::switchWindowAndBack() {
    // The other window is local, so it closes when the method returns, after the editor is active
    // again.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
}

QString EditorTest::text(const char* name) const {
    return WidgetText(*find(name));
}

bool EditorTest::shown(const char* name) const {
    return ShowsItself(*find(name));
}

void EditorTest::setOptions(const std::function<void(model::TProgramOptions&)>& change) {
    // The options are copied, changed and written back whole through the settings' own setter.
    model::TProgramOptions options = session->settings.options();
    change(options);
    session->settings.setOptions(options);
}

} // namespace drelm::test
