/*
 * Builds the seven-page report that the report tests print and export: a summary page, then for
 * each of systems 1 to 3 a data page followed by a chart page. Small helpers make one object of
 * each kind (text, line, raster picture, SVG picture) with its frame given in millimetres as left,
 * top, width and height. The page builders place these objects at fixed spots that the tests look
 * up again, such as the summary heading 12 mm from the left and 182 mm down and the footer 258 mm
 * down. Only system 2 carries the awkward name, so a single data page exercises it.
 */
#include "samplereport.h"

#include <QImage>
#include <QPainter>

namespace drelm::test {

using namespace reports;

namespace {

// Unless told otherwise a text is 10-point, regular weight and black; rect is left, top, width and
// height in millimetres.
PreparedObject text(const QString& name, const QString& content, QRectF rect, double points = 10,
                    bool bold = false, QColor colour = Qt::black) {
    PreparedObject object;
    object.kind = ObjectKind::Text;
    object.name = name;
    object.text = content;
    object.rectMm = rect;
    object.font.pointSize = points;
    object.font.bold = bold;
    object.font.colour = colour;
    return object;
}

// A rule of zero height that starts at the 12 mm margin and is 191 mm wide, so it ends at 203 mm.
PreparedObject line(double top) {
    PreparedObject object;
    object.kind = ObjectKind::Line;
    object.rectMm = QRectF(12, top, 191, 0);
    object.lineColour = Qt::gray;
    return object;
}

// A 200 by 60 pixel blue image with a yellow band inset 20 pixels at each side and 15 at top and
// bottom.
QImage logo() {
    QImage image(200, 60, QImage::Format_RGB32);
    image.fill(QColor(30, 80, 160));
    QPainter painter(&image);
    painter.fillRect(20, 15, 160, 30, Qt::yellow);
    return image;
}

// Each of the nine bars is (order * 37 + seed * 11) mod 180 high and starts at 200 minus that
// height, so it stands on the bottom edge. For seed 1 the first bar is 48 high at y 152, and each
// system's seed gives it a different chart.
QByteArray chartSvg(int seed) {
    QByteArray svg("<svg xmlns='http://www.w3.org/2000/svg' width='400' height='200' viewBox='0 0 400 200'>"
                   "<rect width='400' height='200' fill='white' stroke='black'/>");
    for (int order = 1; order <= 9; ++order)
        svg += QByteArray("<rect x='") + QByteArray::number(order * 40) + "' y='" +
               QByteArray::number(200 - (order * 37 + seed * 11) % 180) + "' width='20' height='" +
               QByteArray::number((order * 37 + seed * 11) % 180) + "' fill='#3060c0'/>";
    return svg + "</svg>";
}

PreparedPage summaryPage() {
    PreparedPage page;
    PreparedObject picture;
    picture.kind = ObjectKind::Picture;
    picture.name = QStringLiteral("COMPANY_LOGO_FIELD");
    picture.rectMm = QRectF(13, 10, 65.9, 21.3);
    picture.image = logo();
    page.objects.push_back(picture);
    page.objects.push_back(text("Memo1", "Pelmox Quelvane Report", {100, 31, 106, 9}, 18));
    page.objects.push_back(text("Memo2", "Project:", {12, 102, 17, 5}, 10, true, Qt::blue));
    page.objects.push_back(text("PROJECT_NAME_FIELD", AwkwardProjectName, {29, 102, 175, 5}));
    page.objects.push_back(text("Memo3", "Harmonic Summary", {12, 182, 60, 5}, 10, true));
    page.objects.push_back(text("Memo4", "Current TDD (%)", {40, 188, 40, 5}, 10, true, Qt::blue));
    page.objects.push_back(text("LOCATION_PCC_01", "PCC1\nPCC2", {12, 194, 26, 10}));
    page.objects.push_back(text("ITHD_DATA_PCT_M1", "4.7\n12.9", {40, 194, 40, 10}));
    page.objects.push_back(line(205));
    page.objects.push_back(text("Memo5", "Tamarel Quelvane (Pelmox Edition)", {12, 258, 143, 5}, 10, true));
    return page;
}

PreparedPage systemPage(int system) {
    PreparedPage page;
    // Every system but 2 gets a three-digit, zero-padded number, so system 3 reads "Load System:
    // 003".
    const QString name = system == 2 ? AwkwardSystemName : QStringLiteral("Load System: %1").arg(system, 3, 10,
                                                                                              QChar(u'0'));
    page.objects.push_back(text("Memo10", name, {12, 11, 192, 7}, 12, true, Qt::blue));
    page.objects.push_back(text("Memo11", "System Data", {12, 19, 100, 7}, 12, true));
    page.objects.push_back(text("Memo12", "System Identification:", {12, 26, 48, 5}));
    page.objects.push_back(text("Memo13", name, {61, 26, 79, 5}, 10, false, Qt::blue));
    page.objects.push_back(line(57));
    return page;
}

PreparedPage chartPage(int system) {
    PreparedPage page;
    page.objects.push_back(text("Memo20", QStringLiteral("Chart(s) of system %1").arg(system), {12, 19, 100, 7},
                                12, true));
    PreparedObject chart;
    chart.kind = ObjectKind::Picture;
    chart.name = QStringLiteral("HARMONIC_PICTURE1");
    chart.rectMm = QRectF(12, 31, 191, 100);
    chart.svg = chartSvg(system);
    chart.keepAspect = true;
    page.objects.push_back(chart);
    return page;
}

} // namespace

// Pages go summary, system 1 data, system 1 chart, and so on, so page 7 is system 3's chart, which
// the printer test finds by its number.
PreparedReport SampleReport() {
    PreparedReport report;
    report.pages.push_back(summaryPage());
    for (int system = 1; system <= 3; ++system) {
        report.pages.push_back(systemPage(system));
        report.pages.push_back(chartPage(system));
    }
    return report;
}

} // namespace drelm::test
