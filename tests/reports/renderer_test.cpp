#include "support/pdftext.h"
#include "reports/pdfwriter.h"
#include "reports/reportrenderer.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

namespace drelm::reports {
namespace {

PreparedObject TextAt(const QString& text, QRectF rectMm, HorizontalAlign align = HorizontalAlign::Left) {
    PreparedObject object;
    object.kind = ObjectKind::Text;
    object.text = text;
    object.rectMm = rectMm;
    object.horizontalAlign = align;
    return object;
}

// Texts land where their objects are: the left edge of a left-aligned word is the object's left edge plus
// the text inset, a right-aligned word ends at the right edge minus the inset.
TEST(RenderPage, PdfKeepsTextsAsTextAtTheirPlaces) {
    PreparedReport report;
    PreparedPage& first = report.pages.emplace_back();
    first.objects.push_back(TextAt(QStringLiteral("Anchor"), {12.0, 30.0, 60, 6}));
    first.objects.push_back(TextAt(QStringLiteral("Righthand"), {100.0, 50.0, 80, 6}, HorizontalAlign::Right));
    first.objects.push_back(TextAt(QStringLiteral("Upper\nLower"), {12.0, 70.0, 40, 10}));
    PreparedObject line;
    line.kind = ObjectKind::Line;
    line.rectMm = {12, 90, 191, 0};
    first.objects.push_back(line);
    report.pages.emplace_back().objects.push_back(TextAt(QStringLiteral("Second"), {50, 200, 40, 6}));

    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("render.pdf"));
    ASSERT_EQ(WritePdfFile(report, pdf), QString());

    const auto words = test::PdfWords(pdf);
    const auto* anchor = test::FindWord(words, 1, QStringLiteral("Anchor"));
    const auto* right = test::FindWord(words, 1, QStringLiteral("Righthand"));
    const auto* upper = test::FindWord(words, 1, QStringLiteral("Upper"));
    const auto* lower = test::FindWord(words, 1, QStringLiteral("Lower"));
    const auto* second = test::FindWord(words, 2, QStringLiteral("Second"));
    ASSERT_TRUE(anchor && right && upper && lower && second);
    EXPECT_NEAR(anchor->xMinMm, 12.0 + TextInsetXMm, 0.5);
    EXPECT_NEAR(anchor->yMinMm, 30.0 + TextInsetYMm, 0.5);
    EXPECT_NEAR(right->xMaxMm, 180.0 - TextInsetXMm, 0.5);
    EXPECT_NEAR(upper->xMinMm, lower->xMinMm, 0.1);
    EXPECT_GT(lower->yMinMm, upper->yMaxMm - 0.5) << "a line break starts a new line";
    EXPECT_NEAR(second->xMinMm, 50.0 + TextInsetXMm, 0.5);
}

TEST(RenderPage, WritingIntoAnUnwritableFolderLeavesNoFileAndSaysWhy) {
    PreparedReport report;
    report.pages.emplace_back().objects.push_back(TextAt(QStringLiteral("x"), {10, 10, 10, 6}));
    const QString error = WritePdfFile(report, QStringLiteral("/nonexistent-folder/report.pdf"));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(QStringLiteral("/nonexistent-folder/report.pdf")));
    EXPECT_FALSE(WritePdfFile(PreparedReport{}, QStringLiteral("/nonexistent-folder/x.pdf")).isEmpty());
}

QImage RenderPicture(const PreparedObject& picture, const std::vector<PreparedObject>& drawnBefore = {}) {
    PreparedPage page;
    page.sizeMm = {40, 20};
    page.objects = drawnBefore;
    page.objects.push_back(picture);
    QImage image(400, 200, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    RenderPage(painter, page, 10.0);
    return image;
}

// A raster picture fills its whole frame (stretched); an SVG with its aspect kept is centred with white
// bands beside it.
TEST(RenderPage, PicturesStretchOrKeepTheirAspect) {
    QImage red(10, 10, QImage::Format_RGB32);
    red.fill(Qt::red);
    PreparedObject stretched;
    stretched.kind = ObjectKind::Picture;
    stretched.rectMm = {0, 0, 40, 20};
    stretched.image = red;
    const QImage raster = RenderPicture(stretched);
    EXPECT_EQ(raster.pixelColor(5, 100), QColor(Qt::red));
    EXPECT_EQ(raster.pixelColor(395, 100), QColor(Qt::red));

    PreparedObject kept = stretched;
    kept.image = {};
    kept.svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10" viewBox="0 0 10 10">
                  <rect width="10" height="10" fill="#0000ff"/></svg>)";
    kept.keepAspect = true;
    const QImage svg = RenderPicture(kept);
    EXPECT_EQ(svg.pixelColor(200, 100), QColor(Qt::blue));
    EXPECT_EQ(svg.pixelColor(50, 100), QColor(Qt::white));
    EXPECT_EQ(svg.pixelColor(350, 100), QColor(Qt::white));

    kept.keepAspect = false;
    EXPECT_EQ(RenderPicture(kept).pixelColor(5, 100), QColor(Qt::blue));
}

// A chart picture shows the same whatever the page drew before it (an underlined heading must not underline
// the chart's texts), and nothing of it spills out of its frame.
TEST(RenderPage, AnSvgPictureKeepsItsOwnLookAndStaysInItsFrame) {
    PreparedObject chart;
    chart.kind = ObjectKind::Picture;
    chart.rectMm = {0, 0, 40, 10};
    chart.svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="10" viewBox="0 0 40 10">
                   <text x="2" y="6" font-family="Liberation Sans" font-size="5">Harmonic</text>
                   <rect x="30" y="-20" width="4" height="40" fill="#0000ff"/></svg>)";
    PreparedObject heading = TextAt(QStringLiteral("Chart(s)"), {0, 15, 40, 5});
    heading.font.underline = true;
    heading.font.bold = true;
    const QImage alone = RenderPicture(chart);
    const QImage afterHeading = RenderPicture(chart, {heading});
    EXPECT_EQ(alone.copy(0, 0, 400, 100), afterHeading.copy(0, 0, 400, 100));
    // The bar reaches above and below the picture's view box; below the frame the page stays white.
    EXPECT_EQ(alone.pixelColor(320, 50), QColor(Qt::blue));
    EXPECT_EQ(alone.pixelColor(320, 120), QColor(Qt::white));
}

} // namespace
} // namespace drelm::reports
