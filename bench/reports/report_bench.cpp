// The report of a 250-system project as a user waits for it: prepared from the project and its results (every
// system's pages and its four charts drawn from them), then the PDF is written; and separately the time until
// the preview shows its first page. Beside them the floor: the same prepared pages drawn with bare QPainter
// calls; and the calculation of the results the report is prepared from. Counters: the pages, the PDF's size,
// the process's memory before, at its peak and after (MB).
//
// Goals: the whole report within 5 s and 10 MB, within 1.2x of the floor; the preview's first page within 2
// s; at most about 150 MB at the peak and back to within 20 MB of the start afterwards.

#include "engine/calculation.h"
#include "model/drivedatabase.h"
#include "model/units.h"
#include "reports/energyreport.h"
#include "reports/pdfwriter.h"
#include "reports/reportpreview.h"
#include "reports/svgpicture.h"
#include "support/quietwindows.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTemporaryDir>

using namespace Qt::Literals::StringLiterals;

namespace drelm::reports {
namespace {

constexpr int Systems = model::MaxSystems;

/// A figure of /proc/self/status in megabytes ("VmRSS", "VmHWM").
double StatusMegabytes(const char* field) {
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').front().toDouble() / 1024;
    return 0;
}

/// Starts the peak memory figure afresh at the present use.
void ResetPeakMemory() {
    QFile clear(u"/proc/self/clear_refs"_s);
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

/// Memory counters around one measured run.
class MemoryCounters {
public:
    MemoryCounters() : before_(StatusMegabytes("VmRSS")) { ResetPeakMemory(); }
    void record(benchmark::State& state) const {
        state.counters["MB_before"] = before_;
        state.counters["MB_peak"] = StatusMegabytes("VmHWM");
        state.counters["MB_after"] = StatusMegabytes("VmRSS");
    }

private:
    double before_;
};

/// A project of `Systems` six-pulse systems of 5 HP over the shipped drive database, with both points of
/// coupling, so that every system prints its PCC1 charts too, and every report page and chart chosen.
class Project {
public:
    Project() {
        model::ProgramState loaded;
        model::ResetProgramState(loaded);
        loaded.ProgramDir = QStringLiteral(DRELM_DATA_DIR);
        bench::QuietMessages messages;
        model::LoadDriveDatabase(loaded, messages);
        drives = loaded.Drives.DriveTable;
        for (int n = 1; n <= Systems; ++n) {
            model::TSystemRecord record;
            record.SystemIdentification = u"Conveyor %1"_s.arg(n);
            record.ApplicationType = model::apptype::SixPulse;
            record.PowerHP = 5;
            record.PowerkW = static_cast<float>(model::HpToKw(5));
            record.PowerFactorOrEfficiency = 0.95f;
            record.Quantity = 1;
            data.Systems.push_back({n, record});
        }
        options.Pcc1Enabled = true;
        results = calculate();
    }

    engine::ProjectResults calculate() { return engine::CalculateProject(data, {drives, index}, {}); }

    /// The report as the report commands prepare it.
    PreparedReport prepare() const {
        return PrepareEnergyReport({data, results, options, {}, {}, {}, {}, {}});
    }

    /// Of the first systems alone.
    PreparedReport prepare(int systems) const {
        engine::ProjectResults first = results;
        first.Systems.resize(static_cast<std::size_t>(systems));
        return PrepareEnergyReport({data, first, options, {}, {}, {}, {}, {}});
    }

    model::ProjectData data = model::NewProjectData(false);
    model::TDriveTable drives;
    engine::DriveIndex index;
    engine::ProjectResults results;
    model::TProgramOptions options;
};

/// Made once, for every benchmark.
Project& SharedProject() {
    static Project project;
    return project;
}

void BM_FullReportToPdf(benchmark::State& state) {
    const Project& project = SharedProject();
    QTemporaryDir folder;
    const QString path = folder.filePath(u"report.pdf"_s);
    for (auto _ : state) {
        const MemoryCounters memory;
        {
            const PreparedReport report = project.prepare();
            if (!WritePdfFile(report, path).isEmpty())
                state.SkipWithError("the PDF could not be written");
            state.counters["pages"] = static_cast<double>(report.pages.size());
        }
        ReturnFreedMemory();
        memory.record(state);
        state.counters["PDF_MB"] = static_cast<double>(QFileInfo(path).size()) / (1024 * 1024);
    }
}
BENCHMARK(BM_FullReportToPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PreviewFirstPage(benchmark::State& state) {
    const Project& project = SharedProject();
    for (auto _ : state) {
        const MemoryCounters memory;
        {
            ReportPreview preview(project.prepare(), nullptr);
            preview.show();
            preview.grab();
            state.PauseTiming();
        }
        QApplication::processEvents();
        ReturnFreedMemory();
        memory.record(state);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PreviewFirstPage)->Unit(benchmark::kMillisecond)->Iterations(1);

/// The same pages with QPainter calls written out by hand: fonts made once, texts, lines and SVG charts at
/// their places (their texts drawn as text, as the report draws them); no template, preparation or renderer.
/// The file is saved as the report's is, whole or not at all, so that a busy disk slows both alike.
void BM_BareQPainterToPdf(benchmark::State& state) {
    const PreparedReport report = SharedProject().prepare();
    QTemporaryDir folder;
    for (auto _ : state) {
        QSaveFile pdf(folder.filePath(u"bare.pdf"_s));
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
                    SvgPicture(object.svg).render(painter, rect, true);
                }
            }
        }
        painter.end();
        if (!pdf.commit())
            state.SkipWithError("the PDF could not be written");
        state.counters["PDF_MB"] = static_cast<double>(QFileInfo(pdf.fileName()).size()) / (1024 * 1024);
    }
}
BENCHMARK(BM_BareQPainterToPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

/// A one-system report (5 pages) to PDF: its size is what an e-mail of a small project carries.
void BM_OneSystemReportSize(benchmark::State& state) {
    const Project& project = SharedProject();
    QTemporaryDir folder;
    const QString path = folder.filePath(u"one.pdf"_s);
    for (auto _ : state) {
        const PreparedReport report = project.prepare(1);
        if (!WritePdfFile(report, path).isEmpty())
            state.SkipWithError("the PDF could not be written");
        state.counters["pages"] = static_cast<double>(report.pages.size());
        state.counters["PDF_KB"] = static_cast<double>(QFileInfo(path).size()) / 1024;
    }
}
BENCHMARK(BM_OneSystemReportSize)->Unit(benchmark::kMillisecond)->Iterations(1);

/// The results the report is prepared from, calculated from the project: kept up to date as the project
/// changes, they are there before any report is asked for.
void BM_CalculateResults(benchmark::State& state) {
    Project& project = SharedProject();
    for (auto _ : state)
        benchmark::DoNotOptimize(project.calculate());
}
BENCHMARK(BM_CalculateResults)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
} // namespace drelm::reports
