#include "support/pdftext.h"
#include "reports/pdfwriter.h"
#include "reports/reportrenderer.h"
#include "reports/svgpicture.h"

#include <functional>
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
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

// A PDF stopped between pages leaves an earlier file of that name as it was and no part of the new one.
TEST(RenderPage, AStoppedPdfLeavesTheEarlierFile) {
    PreparedReport report;
    for (int page = 0; page < 3; ++page)
        report.pages.emplace_back().objects.push_back(TextAt(QStringLiteral("Page"), {10, 10, 30, 6}));
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("stopped.pdf"));
    {
        QFile earlier(pdf);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier");
    }
    std::vector<int> asked;
    const QString error = WritePdfFile(report, pdf, {}, [&asked](int page, int count) {
        asked.push_back(page);
        EXPECT_EQ(count, 3);
        return page < 1;
    });
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(asked, (std::vector<int>{0, 1}));
    QFile kept(pdf);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("earlier"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("stopped.pdf")});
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

namespace drelm::reports {
namespace {

/// The box of every pixel that is not white.
QRect InkBox(const QImage& image) {
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).lightness() < 200)
                box |= QRect(x, y, 1, 1);
    return box;
}

QImage Drawn(const std::function<void(QPainter&, const QRectF&)>& draw) {
    QImage image(400, 200, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    draw(painter, QRectF(0, 0, 400, 200));
    return image;
}

// A picture's texts are drawn by the painter, not by the SVG renderer, yet they land where the SVG renderer
// puts them: inside transformed groups (turned, moved), with their anchors, weights and sizes, in a frame of
// other proportions with the aspect kept.
TEST(SvgPicture, TextsLandWhereTheSvgRendererPutsThem) {
    const std::vector<QByteArray> texts{
        R"svg(<text x="10" y="40" font-family="Liberation Sans" font-size="20">Harmonic</text>)svg",
        R"svg(<g transform="matrix(0,-1,1,0,30,90)"><text x="0" y="0" font-family="Liberation Sans" font-size="12"
           font-weight="700">Turned</text></g>)svg",
        R"svg(<g transform="translate(100,20) scale(2)" fill="#204080"><text x="0" y="20" text-anchor="middle"
           font-family="Liberation Sans" font-size="8">Centred</text></g>)svg",
        R"svg(<text x="190" y="95" style="font-family:Liberation Sans;font-size:10px;text-anchor:end">End</text>)svg",
    };
    for (const QByteArray& text : texts) {
        SCOPED_TRACE(text.toStdString());
        const QByteArray svg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100" viewBox="0 0 200 100">)svg" +
                               text + "</svg>";
        const SvgPicture picture(svg);
        ASSERT_TRUE(picture.isValid());
        ASSERT_EQ(picture.texts().size(), 1u);
        const QRect ours = InkBox(Drawn([&](QPainter& p, const QRectF& frame) { picture.render(p, frame, true); }));
        const QRect qts = InkBox(Drawn([&](QPainter& p, const QRectF& frame) {
            QSvgRenderer renderer(svg);
            renderer.setAspectRatioMode(Qt::KeepAspectRatio);
            renderer.render(&p, frame);
        }));
        ASSERT_FALSE(qts.isEmpty());
        EXPECT_NEAR(ours.left(), qts.left(), 3);
        EXPECT_NEAR(ours.top(), qts.top(), 3);
        EXPECT_NEAR(ours.right(), qts.right(), 3);
        EXPECT_NEAR(ours.bottom(), qts.bottom(), 3);
    }
}

// In a PDF the picture's texts stay text: found by a text search at their places, in the page's own font.
TEST(SvgPicture, PdfKeepsThePicturesTextsAsText) {
    PreparedReport report;
    PreparedObject chart;
    chart.kind = ObjectKind::Picture;
    chart.rectMm = {10, 20, 100, 50};
    chart.keepAspect = true;
    chart.svg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100" viewBox="0 0 200 100">
                   <rect x="50" y="30" width="20" height="60" fill="#3060c0"/>
                   <g transform="matrix(1,0,0,1,60,4)"><text x="0" y="12" font-family="Liberation Sans"
                   font-size="10" xml:space="preserve">Spectrum &amp; Title</text></g></svg>)svg";
    report.pages.emplace_back().objects.push_back(chart);
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("chart.pdf"));
    ASSERT_EQ(WritePdfFile(report, pdf), QString());
    const auto words = test::PdfWords(pdf);
    const auto* spectrum = test::FindWord(words, 1, QStringLiteral("Spectrum"));
    ASSERT_TRUE(spectrum != nullptr);
    EXPECT_TRUE(test::FindWord(words, 1, QStringLiteral("&")) != nullptr);
    // 60 of 200 units across a 100 mm frame.
    EXPECT_NEAR(spectrum->xMinMm, 10 + 30, 1.0);
    EXPECT_NEAR(spectrum->yMaxMm, 20 + 8, 1.5);
}

/// Bars shaded from light at the top to dark at the bottom, outlined, the way the charts draw them, and a
/// strip shaded across; `before` comes before them, `after` follows them.
QByteArray ShadedBars(const QByteArray& before = {}, const QByteArray& after = {}) {
    QByteArray svg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100" viewBox="0 0 200 100">
        <defs><linearGradient id="shade" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#8fb5f0"/>
        <stop offset="1" stop-color="#1f4f9a"/></linearGradient>
        <linearGradient id="across" x1="0%" y1="0%" x2="100%" y2="0%"><stop offset="0%" stop-color="#f0e050"/>
        <stop offset="100%" style="stop-color:#a02010"/></linearGradient></defs>)svg" + before + R"svg(
        <g fill="url(#shade)" stroke="#10305a" stroke-width="1" stroke-linejoin="bevel">)svg";
    for (int bar = 0; bar < 8; ++bar)
        svg += QStringLiteral(R"svg(<rect x="%1" y="%2" width="12.5" height="%3" fill="url(#shade)"/>)svg")
                   .arg(10 + 20 * bar)
                   .arg(20 + 8 * bar)
                   .arg(75 - 8 * bar)
                   .toUtf8();
    svg += R"svg(</g><rect x="120" y="5" width="70" height="10" fill="url(#across)"/>)svg" + after + "</svg>";
    return svg;
}

/// The largest difference of a colour channel between the two pictures, and how many pixels differ by more
/// than `tolerance`.
std::pair<int, int> Difference(const QImage& left, const QImage& right, int tolerance) {
    int largest = 0;
    int beyond = 0;
    for (int y = 0; y < left.height(); ++y)
        for (int x = 0; x < left.width(); ++x) {
            const QColor a = left.pixelColor(x, y);
            const QColor b = right.pixelColor(x, y);
            const int difference = std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                                             std::abs(a.blue() - b.blue())});
            largest = std::max(largest, difference);
            beyond += difference > tolerance ? 1 : 0;
        }
    return {largest, beyond};
}

QImage DrawnBySvgRenderer(const QByteArray& svg) {
    return Drawn([&](QPainter& p, const QRectF& frame) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        QSvgRenderer(svg).render(&p, frame);
    });
}

QImage DrawnBySvgPicture(const QByteArray& svg) {
    return Drawn([&](QPainter& p, const QRectF& frame) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        SvgPicture(svg).render(p, frame, false);
    });
}

// Shaded bars look as the SVG renderer draws them: the same shading down each bar and across the strip, the
// same outlines.
TEST(SvgPicture, ShadedBarsLookAsTheSvgRendererDrawsThem) {
    const QByteArray svg = ShadedBars();
    const QImage ours = DrawnBySvgPicture(svg);
    const auto [largest, beyond] = Difference(ours, DrawnBySvgRenderer(svg), 24);
    EXPECT_LE(beyond, 40) << "largest channel difference " << largest;
    // Light at the top of a bar, dark at its foot.
    EXPECT_GT(ours.pixelColor(30, 44).lightness(), ours.pixelColor(30, 186).lightness() + 60);
}

// A PDF holds each shading once however many bars use it, and no gradient fill per bar.
TEST(SvgPicture, PdfHoldsEachShadingOnceForAllBars) {
    PreparedReport report;
    for (int page = 0; page < 3; ++page)
        for (int chart = 0; chart < 2; ++chart) {
            PreparedObject picture;
            picture.kind = ObjectKind::Picture;
            picture.rectMm = {10, 20 + 110.0 * chart, 180, 90};
            picture.svg = ShadedBars();
            report.pages.emplace_back().objects.push_back(picture);
        }
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("bars.pdf"));
    ASSERT_EQ(WritePdfFile(report, pdf), QString());
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    EXPECT_EQ(content.count("/Subtype /Image"), 2) << "one image for each of the two shadings";
    EXPECT_EQ(content.count("/ShadingType"), 0);
}

// What follows the bars covers them as before, and bars that are only defined are not drawn: the painter
// takes the bars over only where drawing them last keeps what covers what.
TEST(SvgPicture, ShadedBarsKeepWhatCoversWhat) {
    // clang-format off
    const std::vector<std::pair<QByteArray, const char*>> cases{
        {ShadedBars({}, R"(<rect x="0" y="0" width="200" height="100" fill="#ffffff"/>)"), "a white sheet over all"},
        {ShadedBars({}, R"(<g><rect x="0" y="0" width="200" height="100" fill="#ffffff"/></g>)"), "a sheet in a group"},
        {ShadedBars({}, R"svg(<rect x="0" y="0" width="200" height="100" fill="url(#shade)" opacity="0.5"/>)svg"), "a faint sheet"},
        {ShadedBars(R"svg(<style>rect { stroke: #ff0000; stroke-width: 4 }</style>)svg"), "a style sheet"},
        {ShadedBars({}, R"svg(<rect x="5" y="5" width="30" height="30" fill="url(#shade)" stroke="rgb(255,0,0)"/>)svg"),
         "an outline colour in another notation"},
        {R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100" viewBox="0 0 200 100"><defs>
           <linearGradient id="shade" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#8fb5f0"/>
           <stop offset="1" stop-color="#1f4f9a"/></linearGradient>
           <rect x="0" y="0" width="200" height="100" fill="url(#shade)"/></defs>
           <rect x="10" y="20" width="12.5" height="75" fill="url(#shade)"/></svg>)svg", "a sheet only defined"},
        {R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100" viewBox="0 0 200 100"><defs>
           <linearGradient id="shade" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#8fb5f0"/>
           <stop offset="1" stop-color="#1f4f9a"/></linearGradient></defs><use href="#bar" x="100" y="0"/>
           <g id="bar"><rect x="10" y="20" width="40" height="75" fill="url(#shade)"/></g></svg>)svg",
         "a bar in a group used by name"},
    };
    // clang-format on
    for (const auto& [svg, what] : cases) {
        SCOPED_TRACE(what);
        const auto [largest, beyond] = Difference(DrawnBySvgPicture(svg), DrawnBySvgRenderer(svg), 24);
        EXPECT_LE(beyond, 40) << "largest channel difference " << largest;
    }
}

// Shadings a stretched image cannot show, and shapes it cannot cover, look as the SVG renderer draws them.
TEST(SvgPicture, WhatAShadingImageCannotShowIsLeftToTheRenderer) {
    // clang-format off
    const std::vector<std::pair<QByteArray, QByteArray>> cases{
        {R"svg(gradientUnits="userSpaceOnUse" x1="0" y1="0" x2="0" y2="100")svg", R"svg(x="20" y="10" width="40" height="80")svg"},
        {R"svg(x1="0" y1="0" x2="0" y2="1" gradientTransform="rotate(30)")svg",   R"svg(x="20" y="10" width="40" height="80")svg"},
        {R"svg(x1="0" y1="0" x2="1" y2="1")svg",                                   R"svg(x="20" y="10" width="40" height="80")svg"},
        {R"svg(x1="0" y1="0" x2="0" y2="1" spreadMethod="reflect")svg",            R"svg(x="20" y="10" width="40" height="80")svg"},
        {R"svg(x1="0" y1="0.2" x2="0" y2="0.6")svg",                               R"svg(x="20" y="10" width="40" height="80")svg"},
        {R"svg(x1="0" y1="0" x2="0" y2="1")svg",                                   R"svg(x="20" y="10" width="40" height="80" rx="8")svg"},
        {R"svg(x1="0" y1="0" x2="0" y2="1")svg",                                   R"svg(x="10%" y="10" width="20%" height="80")svg"},
        {R"svg(x1="0" y1="0" x2="0" y2="1")svg",                                   R"svg(x="20" y="10" width="40" height="80" fill-opacity="0.4")svg"},
        {R"svg(x1="0" y1="0" x2="0" y2="1")svg",                                   R"svg(x="20" y="10" width="40" height="80" transform="rotate(20)")svg"},
        {R"svg(x1="0" y1="0" x2="0" y2="1")svg",                                   R"svg(x="20" y="10" width="-40" height="80")svg"},
    };
    // clang-format on
    for (const auto& [gradient, rect] : cases) {
        const QByteArray svg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100" viewBox="0 0 200 100">
            <defs><linearGradient id="g" )svg" + gradient + R"svg(><stop offset="0" stop-color="#f0d040"/>
            <stop offset="0.5" stop-color="#20a040" stop-opacity="0.7"/><stop offset="1" stop-color="#102080"/>
            </linearGradient></defs><rect )svg" + rect + R"svg( fill="url(#g)" stroke="#000000"/></svg>)svg";
        SCOPED_TRACE(svg.toStdString());
        const auto [largest, beyond] = Difference(DrawnBySvgPicture(svg), DrawnBySvgRenderer(svg), 24);
        EXPECT_LE(beyond, 40) << "largest channel difference " << largest;
    }
}

// A logo's texts look as the SVG renderer draws them, wherever the painter could not draw them alike: a text
// only defined or used by name, one restyled by a style sheet (before or after it), hidden, shaded, outlined,
// sized or placed in other units, with parts of their own or in a picture within the picture.
TEST(SvgPicture, TextsThePainterCannotDrawAlikeAreLeftToTheRenderer) {
    // clang-format off
    const std::vector<std::pair<QByteArray, const char*>> cases{
        {R"svg(<defs><text id="tag" x="0" y="20" font-size="20">Defined</text></defs><use href="#tag" x="90" y="60"/>)svg", "defined, then used"},
        {R"svg(<g id="mark"><text x="10" y="30" font-size="20">Twice</text></g><use href="#mark" x="100" y="40"/>)svg", "in a group used again"},
        {R"svg(<symbol id="s"><text x="0" y="20" font-size="20">Symbol</text></symbol>)svg", "in a symbol never used"},
        {R"svg(<style>.brand { fill: #c02020; font-size: 30px }</style><text class="brand" x="10" y="50">ACME</text>)svg", "a style sheet before"},
        {R"svg(<text class="brand" x="10" y="50">ACME</text><style>.brand { fill: #c02020; font-size: 30px }</style>)svg", "a style sheet after"},
        {R"svg(<text x="10" y="50" font-size="20" display="none">Hidden</text>)svg", "hidden"},
        {R"svg(<g opacity="0.3"><text x="10" y="50" font-size="30">Faint</text></g>)svg", "faded"},
        {R"svg(<defs><linearGradient id="g"><stop offset="0" stop-color="#ff0000"/><stop offset="1" stop-color="#0000ff"/>
           </linearGradient></defs><text x="10" y="60" font-size="40" fill="url(#g)">Shaded</text>)svg", "shaded"},
        {R"svg(<text x="10" y="60" font-size="40" fill="#ffff00" stroke="#000000" stroke-width="2">Outlined</text>)svg", "outlined"},
        {R"svg(<text x="10" y="60" font-size="24pt">Points</text>)svg", "sized in points"},
        {R"svg(<text x="50%" y="60" font-size="30">Half</text>)svg", "placed in percent"},
        {R"svg(<text x="10" y="60" dx="40" font-size="30">Shifted</text>)svg", "shifted"},
        {R"svg(<text x="5" y="60" font-size="30">A<tspan font-weight="bold" fill="#ff0000">B</tspan>C</text>)svg", "parts of its own look"},
        {R"svg(<svg x="100" y="0" width="100" height="100" viewBox="0 0 50 50"><text x="0" y="20" font-size="15">Nest</text></svg>)svg",
         "in a picture within the picture"},
    };
    // clang-format on
    for (const auto& [content, what] : cases) {
        SCOPED_TRACE(what);
        const QByteArray svg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100" viewBox="0 0 200 100"
            font-family="Liberation Sans">)svg" + content + "</svg>";
        const auto [largest, beyond] = Difference(DrawnBySvgPicture(svg), DrawnBySvgRenderer(svg), 24);
        EXPECT_LE(beyond, 40) << "largest channel difference " << largest;
    }
}

TEST(SvgPicture, ADocumentThatIsNoSvgIsInvalidAndDrawsNothing) {
    for (const QByteArray& content : {QByteArray("not a picture"), QByteArray("<svg><text>open"), QByteArray()}) {
        const SvgPicture picture(content);
        EXPECT_FALSE(picture.isValid()) << content.toStdString();
        const QImage image = Drawn([&](QPainter& p, const QRectF& frame) { picture.render(p, frame, false); });
        EXPECT_TRUE(InkBox(image).isEmpty());
    }
}

} // namespace
} // namespace drelm::reports
