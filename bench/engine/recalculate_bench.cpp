#include "engine/driveselection.h"
#include "engine/recalculate.h"
#include "model/parameterlists.h"
#include "model/units.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <unordered_map>

using namespace Qt::Literals::StringLiterals;

namespace drelm::engine {
namespace {

/// An editor that keeps every control's text and nothing else. Names are literals, so each is looked up by
/// its text once and by its address afterwards.
class CheapEditor final : public EditorControls, public EditorOperations {
public:
    QString text(ControlName name) const override { return slot(name); }
    void setText(ControlName name, const QString& text) override { slot(name) = text; }
    bool isVisible(ControlName) const override { return true; }
    void setVisible(ControlName, bool) override {}
    void setEnabled(ControlName, bool) override {}
    void setFontColour(ControlName, FontColour) override {}
    bool isChecked(ControlName) const override { return true; }
    int comboIndex(ControlName) const override { return 0; }
    void setComboIndex(ControlName, int) override {}
    void setTimerEnabled(ControlName, bool) override {}
    void setLines(ControlName, const QStringList&) override {}
    void bringToFront(ControlName) override {}
    void placeBeside(ControlName, ControlName, int) override {}
    void showWithParentColor(ControlName, bool) override {}

    void ShowProjectGraphs() override {}
    void Update_Record_Project() override {}
    void set_fields(int) override {}
    std::int32_t GetApplicationType() override { return 1; }
    void Set_Application_Type(std::int32_t) override {}

private:
    QString& slot(ControlName name) const {
        auto [known, isNew] = byAddress_.try_emplace(name.data(), nullptr);
        if (isNew)
            known->second = &byText_[std::string(name.data(), static_cast<std::size_t>(name.size()))];
        return *known->second;
    }

    mutable std::unordered_map<std::string, QString> byText_;
    mutable std::unordered_map<const char*, QString*> byAddress_;
};

constexpr float Ratings[] = {5, 7.5f, 10, 15, 20, 25, 30, 40, 50};
constexpr float Voltages[] = {208, 230, 240, 480, 575};
constexpr float Keys[] = {1000, 5000, 10000, 20000, 50000};

/// 2475 entries: eleven drive types at five voltages and nine ratings, each measured at five supply
/// short-circuit currents, with a current distortion fit.
void fillDriveTable(model::TDriveTable& table) {
    for (std::int32_t type = 1; type <= 11; ++type) {
        for (float voltage : Voltages) {
            for (float rating : Ratings) {
                for (float key : Keys) {
                    model::TDriveRecord drive;
                    drive.Model = u"VFD-%1-%2"_s.arg(type).arg(rating);
                    drive.ApplicationType = type;
                    drive.Voltage = voltage;
                    drive.PowerHP = rating;
                    drive.Isc = key;
                    drive.IxB = -2e-4f;
                    drive.IxC = 40;
                    for (int h = 5; h <= 49; h += 2)
                        drive.Spectrum[h] = 60.0f / static_cast<float>(h) * (1.0f - key / 100000.0f);
                    table.append(drive);
                }
            }
        }
    }
}

class SilentMessages final : public model::MessageService {
public:
    model::MessageAnswer show(model::MessageType, const QString&, model::MessageButtons) override {
        return model::MessageAnswer::Ok;
    }
    void endProgram() override {}
};

/// 250 systems of every type, 0.75 to 62.5 HP (some between the ratings, some without a drive).
void fillSystems(model::ProjectGlobals& globals) {
    for (int n = 1; n <= model::MaxSystems; ++n) {
        model::TSystemRecord& record = globals.SystemRecords[n];
        record.ApplicationType = n % 12;
        record.PowerHP = Ratings[n % 9] * (n % 7 == 0 ? 1.25f : 1.0f);
        record.PowerkW = static_cast<float>(model::HpToKw(record.PowerHP));
        record.PowerFactorOrEfficiency = 0.9f;
        record.Quantity = static_cast<std::uint16_t>(1 + n % 5);
    }
    globals.SystemCount = model::MaxSystems;
    globals.CurrentSystem = 1;
}

void setUtilityPage(CheapEditor& editor) {
    const std::pair<const char*, const char*> page[] = {
        {"A101", "50000"}, {"A102", "13800"}, {"A103", "8.00"}, {"A104", "10000"},
        {"A105", "3000"},  {"A106D", "480"},  {"A107", "5.75"}, {"A108", "10000"},
        {"A111D", "60"},   {"A114", "2.0"},   {"A115", "10.0"}, {"A116", "200"},
    };
    for (const auto& [name, text] : page)
        editor.setText(ControlName(name), QString::fromLatin1(text));
}

struct Bench {
    Bench() {
        model::DefineParameterLists(globals->Parameters, messages);
        globals->ProjectType = 1;
        fillDriveTable(globals->Drives.DriveTable);
        fillSystems(*globals);
        setUtilityPage(editor);
    }
    SilentMessages messages;
    std::unique_ptr<model::ProjectGlobals> globals = std::make_unique<model::ProjectGlobals>();
    std::unique_ptr<HarmCalc> calc = std::make_unique<HarmCalc>();
    CheapEditor editor;
    EngineContext ctx{*globals, *calc, editor, editor, messages};
};

void RecalculateProjectOf250Systems(benchmark::State& state) {
    Bench bench;
    RecalculateProject(bench.ctx); // builds the drive index once, as the first recalculation after the load
    for (auto _ : state)
        RecalculateProject(bench.ctx);
}
BENCHMARK(RecalculateProjectOf250Systems)->Unit(benchmark::kMillisecond);

void FindDriveIn2500Entries(benchmark::State& state) {
    Bench bench;
    FindDrive(bench.ctx, 480, 60, 5, 12);
    for (auto _ : state)
        benchmark::DoNotOptimize(FindDrive(bench.ctx, 480, 60, 5, 12));
}
BENCHMARK(FindDriveIn2500Entries)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace drelm::engine
