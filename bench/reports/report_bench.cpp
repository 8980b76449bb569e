// The report of a 250-system project as a user waits for it: the real editor window prepares it (every system
// loaded, calculated and its four charts drawn by the editor's own chart code), then the PDF is written; and
// separately the time until the preview shows its first page. Beside them the floor: the same prepared pages
// drawn with bare QPainter calls. Counters: the pages, the PDF's size, the process's memory before, at its
// peak and after (MB).
//
// Goals: the whole report within 5 s and 10 MB, within 3x of the floor; the preview's first page within 2 s;
// at most about 150 MB at the peak and back to within 20 MB of the start afterwards.

#include "support/quietwindows.h"
#include "editor/reportpage.h"
#include "editor/systemlist.h"
#include "editor/tfanform.h"
#include "model/drivedatabase.h"
#include "model/parameterlists.h"
#include "model/units.h"
#include "reports/energyreport.h"
#include "reports/pdfwriter.h"
#include "reports/reportpreview.h"
#include "reports/svgpicture.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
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

/// The editor window over the shipped drive database with `Systems` six-pulse systems of 5 HP, every report
/// page and chart chosen, shown on the report step.
class Editor {
public:
    Editor() {
        model::ResetProjectGlobals(*globals);
        model::DefineParameterLists(globals->Parameters, messages);
        globals->ProjectType = 1;
        // Both points of coupling, so that every system prints its PCC1 charts too.
        globals->Options.Pcc1Enabled = true;
        globals->ProgramDir = QStringLiteral(DRELM_DATA_DIR);
        model::LoadDriveDatabase(*globals, messages);
        for (int n = 1; n <= Systems; ++n) {
            model::TSystemRecord& record = globals->SystemRecords[n];
            record.SystemIdentification = u"Conveyor %1"_s.arg(n);
            record.ApplicationType = model::apptype::SixPulse;
            record.PowerHP = 5;
            record.PowerkW = static_cast<float>(model::HpToKw(5));
            record.PowerFactorOrEfficiency = 0.95f;
            record.Quantity = 1;
        }
        globals->SystemCount = Systems;
        globals->ProjectActive = true;
        form = std::make_unique<editor::TFANFORM>(*globals, *calc, messages, host);
        form->show();
        for (const char* option : {"PAGE_R2", "PAGE_R2B", "PAGE_R2C", "G1", "G2", "G3", "G4", "G5", "G6"})
            form->control<QAbstractButton>(option)->setChecked(true);
        form->RecalculateProject();
        form->setCurrentStep(5);
        QApplication::processEvents();
    }

    /// The report as the editor's report commands prepare it.
    PreparedReport prepare() {
        ReportRunState& state = form->reportPage().reportState();
        state = ReportRunState{};
        form->systemList().BuildSystemOrder();
        return PrepareEnergyReport({form->context(), *form, state, {}, pictures.path(), {}});
    }

    std::unique_ptr<model::ProjectGlobals> globals = std::make_unique<model::ProjectGlobals>();
    std::unique_ptr<engine::HarmCalc> calc = std::make_unique<engine::HarmCalc>();
    bench::QuietMessages messages{model::MessageAnswer::Yes};
    bench::QuietHost host;
    std::unique_ptr<editor::TFANFORM> form;
    QTemporaryDir pictures;
};

/// Made once and never destroyed: the window must not outlive the application, which ends before statics do.
Editor& SharedEditor() {
    static Editor* editor = new Editor;
    return *editor;
}

void BM_FullReportToPdf(benchmark::State& state) {
    Editor& editor = SharedEditor();
    QTemporaryDir folder;
    const QString path = folder.filePath(u"report.pdf"_s);
    for (auto _ : state) {
        const MemoryCounters memory;
        {
            const PreparedReport report = editor.prepare();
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
    Editor& editor = SharedEditor();
    for (auto _ : state) {
        const MemoryCounters memory;
        {
            ReportPreview preview(editor.prepare(), nullptr, editor.form.get());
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
void BM_BareQPainterToPdf(benchmark::State& state) {
    const PreparedReport report = SharedEditor().prepare();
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
                    SvgPicture(object.svg).render(painter, rect, true);
                }
            }
        }
        painter.end();
        state.counters["PDF_MB"] = static_cast<double>(pdf.size()) / (1024 * 1024);
    }
}
BENCHMARK(BM_BareQPainterToPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

/// A one-system report (5 pages) to PDF: its size is what an e-mail of a small project carries.
void BM_OneSystemReportSize(benchmark::State& state) {
    Editor& editor = SharedEditor();
    const int count = editor.globals->SystemCount;
    editor.globals->SystemCount = 1;
    QTemporaryDir folder;
    const QString path = folder.filePath(u"one.pdf"_s);
    for (auto _ : state) {
        const PreparedReport report = editor.prepare();
        if (!WritePdfFile(report, path).isEmpty())
            state.SkipWithError("the PDF could not be written");
        state.counters["pages"] = static_cast<double>(report.pages.size());
        state.counters["PDF_KB"] = static_cast<double>(QFileInfo(path).size()) / 1024;
    }
    editor.globals->SystemCount = count;
}
BENCHMARK(BM_OneSystemReportSize)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
} // namespace drelm::reports
