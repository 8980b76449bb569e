/*
 * Tests the HTML and RTF exports of a prepared report. `RtfEscape` and `HtmlEscape` are checked
 * against worked strings. `RtfDocument`, `WriteHtmlFile` and `WriteRtfFile` all start from
 * `SampleReport()`, a seven-page report with four pictures. The HTML checks cover the files
 * written, cancelling or failing through the progress callback, replacing an earlier export and
 * folder permissions; `xmllint` parses the page. The RTF file is converted once per suite with
 * LibreOffice, and its PDF's pages and texts are checked.
 */
#include "reports/htmlwriter.h"
#include "reports/rtfwriter.h"

#include "support/externaltool.h"
#include "support/pdftext.h"
#include "samplereport.h"

#include <gtest/gtest.h>
#include <map>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

namespace drelm::reports {
namespace {

using test::AwkwardProjectName;
using test::AwkwardSystemName;
using test::RunTool;
using test::SampleReport;

// Gives an empty array when the file cannot be opened, so a missing file fails the comparisons
// rather than throwing.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(RtfEscape, EscapesControlCharactersAndEverythingOutsideAscii) {
    // clang-format off
    const std::vector<std::pair<QString, QByteArray>> cases{
        {"plain text 1.5%",        "plain text 1.5%"},
        {"{\\rtf1}",               "\\{\\\\rtf1\\}"},
        {"PCC1\rPCC2",             "PCC1\\line PCC2"},
        {"a\r\nb\nc\td",           "a\\line b\\line c\\tab d"},
        {QString::fromUtf8("Ölmühle"), "\\u214?lm\\u252?hle"},
        {QString::fromUtf8("Ω€"),  "\\u937?\\u8364?"},
        {QString::fromUtf8("\xef\xbf\xbd"), "\\u-3?"},        // above 32767: negative
        {QString::fromUtf8("\xf0\x9f\x94\x8c"), "\\u-10179?\\u-8948?"}, // two UTF-16 halves
    };
    // clang-format on
    for (const auto& [text, rtf] : cases)
        EXPECT_EQ(RtfEscape(text), rtf) << text.toStdString();
}

TEST(RtfDocument, IsPureAsciiWithOnePagePerReportPage) {
    const QByteArray rtf = RtfDocument(SampleReport());
    for (const char c : rtf)
        ASSERT_TRUE(c > 0) << "raw non-ASCII byte in the RTF";
    EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
    // Seven pages need six breaks, one between each pair.
    EXPECT_EQ(rtf.count("\\sect\\sectd"), 6); // seven pages
    EXPECT_EQ(rtf.count("\\pngblip"), 4);     // the logo and three charts
    // Escaped braces count in the raw totals, so opening groups are count('{') − count("\\{") and
    // closing ones count('}') − count("\\}"); setting these equal and rearranging gives this line.
    EXPECT_EQ(rtf.count('{'), rtf.count('}') + rtf.count("\\{") - rtf.count("\\}"));
}

TEST(HtmlEscape, EscapesMarkupAndKeepsLineBreaks) {
    EXPECT_EQ(HtmlEscape(QStringLiteral("<script>&\"'")), QStringLiteral("&lt;script&gt;&amp;&quot;&#39;"));
    EXPECT_EQ(HtmlEscape(QStringLiteral("PCC1\rPCC2\r\nx\ny")), QStringLiteral("PCC1<br>PCC2<br>x<br>y"));
    EXPECT_EQ(HtmlEscape(QString::fromUtf8("Größe {\\}")), QString::fromUtf8("Größe {\\}"));
}

TEST(HtmlExport, ParsesAndHoldsTheTextsAsTypedWithPicturesBesideIt) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Plant A.html"));
    int progressCalls = 0;
    // The callback is expected once per page, with indexes 0 to 6 in order and the page count 7;
    // returning true lets the export go on.
    const ExportOutcome outcome = WriteHtmlFile(SampleReport(), path, [&](int page, int count) {
        EXPECT_EQ(page, progressCalls++);
        EXPECT_EQ(count, 7);
        return true;
    });
    ASSERT_TRUE(outcome.ok) << outcome.error.toStdString();
    EXPECT_EQ(progressCalls, 7);
    ASSERT_EQ(outcome.files.size(), 5); // the page and four pictures
    EXPECT_EQ(outcome.files.front(), path);
    // Pictures go into a folder named after the page's base name plus `_files`, and each must load
    // as a PNG.
    for (const QString& picture : outcome.files.mid(1)) {
        EXPECT_TRUE(picture.startsWith(folder.filePath(QStringLiteral("Plant A_files/"))));
        EXPECT_FALSE(QImage(picture, "PNG").isNull()) << picture.toStdString();
    }
    // The sample's texts hold markup characters; finding no literal `<script>` shows they were
    // escaped.
    EXPECT_FALSE(readFile(path).contains("<script>"));

    const test::ToolRun lint = RunTool(QStringLiteral("xmllint"), {QStringLiteral("--html"), QStringLiteral("--noout"), path});
    ASSERT_TRUE(lint.started) << "xmllint (libxml2-utils) is missing";
    EXPECT_EQ(lint.exitCode, 0) << lint.err.toStdString();
    // `xmllint` can exit 0 and still warn, so an empty error output is required as well.
    EXPECT_TRUE(lint.err.isEmpty()) << lint.err.toStdString();
    const QString body = test::HtmlBodyText(path);
    for (const QString& expected : {AwkwardProjectName, AwkwardSystemName, QStringLiteral("Harmonic Summary"),
                                    QStringLiteral("Current TDD (%)"), QStringLiteral("12.9")})
        EXPECT_TRUE(body.contains(expected)) << expected.toStdString();
    const test::ToolRun images = RunTool(QStringLiteral("xmllint"),
                                         {QStringLiteral("--html"), QStringLiteral("--xpath"),
                                          QStringLiteral("string(//img[1]/@src)"), path});
    // The `src` is relative to the page, with the blank of "Plant A" percent-encoded.
    EXPECT_EQ(images.out.trimmed(), "Plant%20A_files/page1_1.png");
}

TEST(HtmlExport, StoppedOrFailedExportLeavesNothingBehind) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("report.html"));
    // Returning false for page 3, the fourth call, stops the export; the empty folder afterwards
    // shows that neither the page nor any picture is left.
    const ExportOutcome stopped = WriteHtmlFile(SampleReport(), path, [](int page, int) { return page < 3; });
    EXPECT_TRUE(stopped.cancelled);
    EXPECT_FALSE(stopped.ok);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());

    // A file where the folder should be: neither the pictures nor the page can be written.
    QFile plain(folder.filePath(QStringLiteral("plain")));
    // A regular file named `plain` makes `plain/r.html` and its pictures folder impossible to
    // create, which must give an error text.
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const ExportOutcome failed = WriteHtmlFile(SampleReport(), folder.filePath(QStringLiteral("plain/r.html")));
    EXPECT_FALSE(failed.ok);
    EXPECT_FALSE(failed.error.isEmpty());
}

/// Every file below the folder with its content, by its path relative to the folder.
std::map<QString, QByteArray> folderContents(const QString& root) {
    std::map<QString, QByteArray> contents;
    // Only files are listed, so empty folders never appear here; the test below checks folders
    // with a separate `entryList`.
    QDirIterator walk(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString path = walk.next();
        contents[QDir(root).relativeFilePath(path)] = readFile(path);
    }
    return contents;
}

TEST(HtmlExport, ReplacesTheEarlierExportWholeOrLeavesItWhole) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("report.html"));
    ASSERT_TRUE(WriteHtmlFile(SampleReport(), path).ok);
    const std::map<QString, QByteArray> earlier = folderContents(folder.path());
    ASSERT_EQ(earlier.size(), 5u); // the page and four pictures

    // A cancelled second export must leave every earlier byte in place, pictures included.
    const ExportOutcome stopped = WriteHtmlFile(SampleReport(), path, [](int page, int) { return page < 3; });
    EXPECT_TRUE(stopped.cancelled);
    EXPECT_EQ(folderContents(folder.path()), earlier);

    // A report of the first page alone has one picture: the earlier pictures of later pages go with it,
    // while a folder of the user's beside them stays.
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("report_files.old")));
    PreparedReport onePage = SampleReport();
    // Keeping only the first page leaves one picture, so the earlier pictures of pages 2 onward
    // must be removed.
    onePage.pages.resize(1);
    const ExportOutcome replaced = WriteHtmlFile(onePage, path);
    ASSERT_TRUE(replaced.ok) << replaced.error.toStdString();
    std::vector<QString> names;
    for (const auto& [name, content] : folderContents(folder.path()))
        names.push_back(name);
    // `std::map` keys are sorted, so this order is independent of the order in which the directory
    // walk returns files.
    EXPECT_EQ(names, (std::vector<QString>{"report.html", "report_files/page1_1.png"}));
    // `report_files.old` is empty and invisible to `folderContents`; listing folders shows it
    // survived the replacement.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name),
              (QStringList{"report_files", "report_files.old"}));
}

// The pictures may be read by whoever may read the page: their folder has the permissions of any new folder.
TEST(HtmlExport, ThePicturesFolderIsReadableAsANewFolderIs) {
    QTemporaryDir folder;
    ASSERT_TRUE(WriteHtmlFile(SampleReport(), folder.filePath(QStringLiteral("report.html"))).ok);
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("new")));
    // Both folders are created under the same process settings, so equal permissions show the
    // pictures folder gets no narrower mode than `mkdir` gives.
    EXPECT_EQ(QFileInfo(folder.filePath(QStringLiteral("report_files"))).permissions(),
              QFileInfo(folder.filePath(QStringLiteral("new"))).permissions());
}

// LibreOffice is slow to start, so the suite converts the RTF export once and its tests read the result.
class RtfThroughLibreOffice : public ::testing::Test {
protected:
    // Runs once before the suite's tests. An `ASSERT` here only returns from this function; the
    // tests then find `conversion_` unstarted or no PDF and report that.
    static void SetUpTestSuite() {
        // Held on the heap so that `TearDownTestSuite` can delete it, removing the folder with the
        // RTF and PDF.
        folder_ = new QTemporaryDir;
        const QString rtf = folder_->filePath(QStringLiteral("Plant A.rtf"));
        const ExportOutcome outcome = WriteRtfFile(SampleReport(), rtf);
        ASSERT_TRUE(outcome.ok) << outcome.error.toStdString();
        conversion_ = test::ConvertWithLibreOffice(rtf, folder_->path());
        // The PDF is expected in the same folder, named after the RTF;
        // `OpensWithEveryPageAndTheTextsAsTyped` reports its absence together with the tool's
        // output.
        pdf_ = folder_->filePath(QStringLiteral("Plant A.pdf"));
    }
    static void TearDownTestSuite() {
        delete folder_;
        folder_ = nullptr;
    }

    static inline QTemporaryDir* folder_ = nullptr;
    static inline test::ToolRun conversion_;
    static inline QString pdf_;
};

TEST_F(RtfThroughLibreOffice, OpensWithEveryPageAndTheTextsAsTyped) {
    ASSERT_TRUE(conversion_.started) << "soffice (libreoffice-writer-nogui) is missing";
    ASSERT_TRUE(QFile::exists(pdf_)) << conversion_.out.toStdString() << conversion_.err.toStdString();
    // Seven pages, one for each page of the sample report.
    EXPECT_EQ(test::PdfPageCount(pdf_), 7);
    const QString text = test::PdfPageTexts(pdf_).join(u'\n');
    for (const QString& expected : {AwkwardProjectName, AwkwardSystemName, QStringLiteral("Harmonic Summary"),
                                    QStringLiteral("Tamarel Quelvane (Pelmox Edition)"),
                                    QStringLiteral("Chart(s) of system 3")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
    QDir().mkpath(QStringLiteral(DRELM_TEST_PICTURES));
    EXPECT_TRUE(test::PdfToPng(pdf_, QStringLiteral(DRELM_TEST_PICTURES "/rtfexport"), 3, 60));
}

} // namespace
} // namespace drelm::reports
