// Writes the program's two documents, the brochure and the cheat sheet, as PDF files into a folder.
#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>
#include <cstdio>

namespace {

const char* const Style = R"(
  body { font-family: 'Liberation Sans'; font-size: 10.5pt; color: #1d2733; }
  h1 { color: #17365d; font-size: 22pt; }
  h2 { color: #2f6fb3; font-size: 13pt; margin-top: 14px; }
  td, th { padding: 3px 8px; }
  th { background: #dfe8f4; text-align: left; }
)";

const char* const Brochure = R"(
<h1>Tamarel Pelmox Quelvane</h1>
<p><b>Harmonic estimation for variable-frequency drives, from the single pump to the whole plant.</b></p>
<p>Quelvane estimates the harmonic currents and voltages that drives and linear loads put on a facility's
supply, at the utility transformer (PCC1) and at the customer transformer (PCC2), and checks them against
IEEE 519 and IEC 61000-3-12.</p>
<h2>What it does</h2>
<ul>
  <li>Up to 250 systems per project: linear loads, six-pulse drives with or without DC-link chokes and line
      reactors, twelve-pulse and eighteen-pulse drives.</li>
  <li>Currents and voltages of orders 1 to 50, total distortion, K-factor, Isc/IL and transformer loading.</li>
  <li>Yes/No verdicts against the IEEE 519 current limits and its voltage limits for special, general and
      dedicated systems, and against IEC 61000-3-12.</li>
  <li>Spectrum charts for every system and for the project.</li>
  <li>A multi-page report: preview, print, PDF and other exports, and e-mail.</li>
</ul>
<h2>How it works</h2>
<p>A six-step wizard leads from customer and utility information through the definition of the systems to the
estimate and the report. Every change is recalculated at once. Drive spectra come from a database of more
than two thousand drives, interpolated for the supply's short-circuit current.</p>
<h2>Working with projects</h2>
<p>Projects are plain text files that can be saved, reopened and sent to colleagues. A file opened from the file
manager goes to the running program. Should the program ever fail, a changed project is written to a recovery
file before it ends.</p>
)";

const char* const CheatSheet = R"(
<h1>Pelmox Cheat Sheet</h1>
<h2>Keyboard</h2>
<table>
  <tr><th>Key</th><th>Command</th></tr>
  <tr><td>Ctrl+N</td><td>New Project</td></tr>
  <tr><td>Ctrl+O</td><td>Open Project</td></tr>
  <tr><td>Ctrl+A</td><td>Active Project</td></tr>
  <tr><td>F2 / F3</td><td>Save project / Save Project As...</td></tr>
  <tr><td>F5</td><td>Program Setup</td></tr>
  <tr><td>F1</td><td>Help</td></tr>
  <tr><td>Alt+X</td><td>Exit Program</td></tr>
</table>
<h2>Application types</h2>
<table>
  <tr><th>Type</th><th>Input stage</th></tr>
  <tr><td>Linear load</td><td>no harmonic current of its own</td></tr>
  <tr><td>6-pulse</td><td>no, 3 % or 5 % DC-link choke; no, 3 % or 5 % AC line reactor</td></tr>
  <tr><td>12-pulse</td><td>phase-shifting transformer, two bridges</td></tr>
  <tr><td>18-pulse</td><td>phase-shifting transformer, three bridges</td></tr>
</table>
<h2>IEEE 519 current distortion limits (120 V to 69 kV)</h2>
<table>
  <tr><th>Isc/IL</th><th>TDD</th></tr>
  <tr><td>&lt; 20</td><td>5.0 %</td></tr>
  <tr><td>20 - 50</td><td>8.0 %</td></tr>
  <tr><td>50 - 100</td><td>12.0 %</td></tr>
  <tr><td>100 - 1000</td><td>15.0 %</td></tr>
  <tr><td>&gt; 1000</td><td>20.0 %</td></tr>
</table>
<h2>Terms</h2>
<p><b>PCC</b>: point of common coupling. <b>THD</b>: total harmonic distortion, in percent of the fundamental.
<b>TDD</b>: total demand distortion, in percent of the maximum demand current IL. <b>Isc</b>: short-circuit
current at the PCC. <b>K-factor</b>: heating effect of the harmonic currents in a transformer.</p>
)";

bool writePdf(const QString& fileName, const QString& title, const char* body) {
    QPdfWriter writer(fileName);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("Tamarel Pelmox Quelvane"));
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
    writer.setResolution(300);
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    const QRectF page = writer.pageLayout().paintRectPixels(writer.resolution());
    // Lay the text out at screen size and scale it onto the page.
    const double scale = writer.resolution() / 96.0;
    QTextDocument document;
    document.setDefaultStyleSheet(QString::fromUtf8(Style));
    document.setHtml(QString::fromUtf8(body));
    document.setPageSize(QSizeF(page.width() / scale, page.height() / scale));
    painter.scale(scale, scale);
    const int pages = document.pageCount();
    for (int n = 0; n < pages; ++n) {
        if (n > 0)
            writer.newPage();
        painter.save();
        const QRectF visible(0, n * document.pageSize().height(), document.pageSize().width(),
                             document.pageSize().height());
        painter.translate(0, -visible.top());
        document.drawContents(&painter, visible);
        painter.restore();
    }
    return painter.end();
}

} // namespace

int main(int argc, char* argv[]) {
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    const bool written =
        writePdf(folder.filePath(QStringLiteral("BL.Vrt.01.pdf")), QStringLiteral("Quelvane Brochure"), Brochure) &&
        writePdf(folder.filePath(QStringLiteral("TM.Vrt.04.pdf")), QStringLiteral("Pelmox Cheat Sheet"), CheatSheet);
    if (!written)
        std::fprintf(stderr, "%s: cannot write the documents into %s\n", argv[0], argv[1]);
    return written ? 0 : 1;
}
