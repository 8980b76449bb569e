// A full report of 250 systems to PDF through the report module (template, preparation with the engine's
// calculation of every system, renderer), beside the same pages drawn with bare QPainter calls on a
// QPdfWriter. Goal: the module within 2x of the bare drawing, and the whole report in under 10 s.

#include "engine/recalculate.h"
#include "model/parameterlists.h"
#include "model/units.h"
#include "reports/energyreport.h"
#include "reports/pdfwriter.h"

#include <benchmark/benchmark.h>
#include <map>
#include <set>
#include <memory>
#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgRenderer>
#include <QTemporaryDir>

using namespace Qt::Literals::StringLiterals;

namespace drelm::reports {
namespace {

/// Controls kept as texts and check marks by name; everything else does nothing.
class BenchEditor final : public engine::EditorControls, public engine::EditorOperations, public ReportEditor {
public:
    QString text(engine::ControlName name) const override { return texts_[QString(name)]; }
    void setText(engine::ControlName name, const QString& text) override { texts_[QString(name)] = text; }
    bool isVisible(engine::ControlName) const override { return true; }
    void setVisible(engine::ControlName, bool) override {}
    void setEnabled(engine::ControlName, bool) override {}
    void setFontColour(engine::ControlName, engine::FontColour) override {}
    bool isChecked(engine::ControlName name) const override { return checked_.contains(QString(name)); }
    int comboIndex(engine::ControlName) const override { return 0; }
    void setComboIndex(engine::ControlName, int) override {}
    void setTimerEnabled(engine::ControlName, bool) override {}
    void setLines(engine::ControlName, const QStringList&) override {}
    void bringToFront(engine::ControlName) override {}
    void placeBeside(engine::ControlName, engine::ControlName, int) override {}
    void showWithParentColor(engine::ControlName, bool) override {}

    void ShowProjectGraphs() override {}
    void Update_Record_Project() override {}
    void set_fields(int) override {}
    std::int32_t GetApplicationType() override { return 1; }
    void Set_Application_Type(std::int32_t) override {}

    void Transfer_Record_To_System(int n) override { system_ = n; }
    void ShowSystemGraphs() override {}
    /// A bar chart of 50 orders, as the editor's charts have.
    bool SaveChartSvg(ReportChart chart, const QString& fileName) override {
        QString svg = uR"(<svg xmlns="http://www.w3.org/2000/svg" width="800" height="400" viewBox="0 0 800 400">)"
                      uR"(<rect width="800" height="400" fill="#ffffff" stroke="#000000"/>)"_s;
        for (int h = 1; h <= 50; ++h) {
            const int height = (h * 37 + system_ * 11 + static_cast<int>(chart) * 5) % 300;
            svg += uR"(<rect x="%1" y="%2" width="10" height="%3" fill="#3a7bd5"/>)"_s.arg(30 + h * 15)
                       .arg(360 - height)
                       .arg(height);
        }
        svg += u"</svg>"_s;
        QFile file(fileName);
        return file.open(QIODevice::WriteOnly) && file.write(svg.toUtf8()) > 0;
    }

    void check(const char* name) { checked_.insert(QString::fromLatin1(name)); }

private:
    mutable std::map<QString, QString> texts_;
    std::set<QString> checked_;
    int system_ = 0;
};

class SilentMessages final : public model::MessageService {
public:
    model::MessageAnswer show(model::MessageType, const QString&, model::MessageButtons) override {
        return model::MessageAnswer::Ok;
    }
    void endProgram() override {}
};

struct Project {
    Project() {
        model::DefineParameterLists(globals->Parameters, messages);
        globals->ProjectType = 1;
        globals->Options.Pcc1Enabled = true;
        globals->Options.ShowTransformerLoad = true;
        model::TDriveRecord drive;
        drive.Model = u"VFD-B"_s;
        drive.PowerHP = 50;
        drive.Voltage = 480;
        drive.ApplicationType = 1;
        drive.Isc = 10000;
        drive.Spectrum = model::FundamentalOnlySpectrum();
        for (int h = 5; h <= 49; h += 2)
            drive.Spectrum[h] = 60.0f / static_cast<float>(h);
        globals->Drives.DriveTable.append(drive);
        for (int n = 1; n <= model::MaxSystems; ++n) {
            model::TSystemRecord& record = globals->SystemRecords[n];
            record.SystemIdentification = u"Conveyor %1"_s.arg(n);
            record.ApplicationType = 1;
            record.PowerHP = 50;
            record.PowerkW = static_cast<float>(model::HpToKw(50));
            record.PowerFactorOrEfficiency = 0.92f;
            record.Quantity = 1;
            globals->ReportSystemList[n] = n;
        }
        globals->SystemCount = model::MaxSystems;
        globals->CurrentSystem = 1;
        const std::pair<const char*, const char*> page[] = {
            {"A101", "50000"}, {"A102", "13800"}, {"A103", "8.00"}, {"A104", "10000"}, {"A105", "5000"},
            {"A106D", "480"},  {"A107", "5.75"},  {"A108", "10000"}, {"A111D", "60"},
            {"lblStep5ContributionPcc1", "PCC1"}, {"lblStep5ContributionPcc2", "PCC2"},
            {"ProjectName", "Bench Plant"}, {"UtilityName", "Bench Utility"}};
        for (const auto& [name, text] : page)
            editor.setText(engine::ControlName(name), QString::fromLatin1(text));
        for (const char* option : {"PAGE_R2", "PAGE_R2B", "PAGE_R2C", "G1", "G2", "G3", "G4", "G5", "G6", "AutoSearch"})
            editor.check(option);
        engine::RecalculateProject(ctx);
    }

    EnergyReportContext context() { return {ctx, editor, state, {}, pictures.path()}; }

    SilentMessages messages;
    std::unique_ptr<model::ProjectGlobals> globals = std::make_unique<model::ProjectGlobals>();
    std::unique_ptr<engine::HarmCalc> calc = std::make_unique<engine::HarmCalc>();
    BenchEditor editor;
    engine::EngineContext ctx{*globals, *calc, editor, editor, messages};
    ReportRunState state;
    QTemporaryDir pictures;
};

Project& SharedProject() {
    static Project project;
    return project;
}

void BM_FullReportToPdf(benchmark::State& state) {
    Project& project = SharedProject();
    for (auto _ : state) {
        const PreparedReport report = PrepareEnergyReport(project.context());
        QBuffer pdf;
        pdf.open(QIODevice::WriteOnly);
        if (!WritePdf(report, pdf).isEmpty())
            state.SkipWithError("the PDF could not be written");
        state.counters["pages"] = static_cast<double>(report.pages.size());
        benchmark::DoNotOptimize(pdf.size());
    }
}
BENCHMARK(BM_FullReportToPdf)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_PrepareOnly(benchmark::State& state) {
    Project& project = SharedProject();
    for (auto _ : state)
        benchmark::DoNotOptimize(PrepareEnergyReport(project.context()).pages.size());
}
BENCHMARK(BM_PrepareOnly)->Unit(benchmark::kMillisecond)->Iterations(2);

/// The module's renderer alone over prepared pages, the counterpart of the bare drawing below.
void BM_RendererToPdf(benchmark::State& state) {
    Project& project = SharedProject();
    const PreparedReport report = PrepareEnergyReport(project.context());
    for (auto _ : state) {
        QBuffer pdf;
        pdf.open(QIODevice::WriteOnly);
        benchmark::DoNotOptimize(WritePdf(report, pdf));
    }
}
BENCHMARK(BM_RendererToPdf)->Unit(benchmark::kMillisecond)->Iterations(2);

/// The same pages with QPainter calls written out by hand: fonts made once, texts, lines and SVG charts at
/// their places; no template, preparation or renderer.
void BM_BareQPainterToPdf(benchmark::State& state) {
    Project& project = SharedProject();
    const PreparedReport report = PrepareEnergyReport(project.context());
    for (auto _ : state) {
        QBuffer pdf;
        pdf.open(QIODevice::WriteOnly);
        QPdfWriter writer(&pdf);
        writer.setResolution(PdfResolution);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        writer.setPageMargins(QMarginsF());
        QPainter painter(&writer);
        const double scale = PdfResolution / 25.4;
        QFont regular(u"Liberation Sans"_s);
        regular.setPointSizeF(9.75);
        QFont bold = regular;
        bold.setBold(true);
        for (std::size_t p = 0; p < report.pages.size(); ++p) {
            if (p > 0)
                writer.newPage();
            for (const PreparedObject& object : report.pages[p].objects) {
                const QRectF rect(object.rectMm.x() * scale, object.rectMm.y() * scale,
                                  object.rectMm.width() * scale, object.rectMm.height() * scale);
                if (object.kind == ObjectKind::Text) {
                    painter.setFont(object.font.bold ? bold : regular);
                    painter.setPen(object.font.colour);
                    painter.drawText(rect, Qt::AlignLeft | Qt::AlignTop, object.text);
                } else if (object.kind == ObjectKind::Line) {
                    painter.setPen(QPen(object.lineColour, object.lineWidthMm * scale));
                    painter.drawLine(rect.topLeft(), rect.bottomRight());
                } else if (!object.svg.isEmpty()) {
                    QSvgRenderer svg(object.svg);
                    svg.setAspectRatioMode(Qt::KeepAspectRatio);
                    svg.render(&painter, rect);
                }
            }
        }
        painter.end();
        benchmark::DoNotOptimize(pdf.size());
    }
}
BENCHMARK(BM_BareQPainterToPdf)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
} // namespace drelm::reports
