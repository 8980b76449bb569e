/*
 * Checks RunReportExport end to end against a temporary folder. The fixture scripts the file
 * dialog, the message service and the resolution prompt, and records every path the export asks to
 * open. Each run() queues one file dialog answer and exports the sample report, so a test can
 * inspect the returned outcome, the dialogs and messages seen, and the files left on disk. The
 * cases cover picture formats written one file per page, PDF and RTF output, extension completion,
 * replace confirmations including HTML's picture folder, cancelling, and the clean-up after a
 * failed write. A last test drives the Qt resolution dialog itself with key clicks.
 */
#include "reports/imageexport.h"
#include "reports/reportexport.h"

#include "support/externaltool.h"
#include "samplereport.h"
#include "support/scriptedfiledialogs.h"
#include "support/scriptedmessageservice.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QFontMetrics>
#include <QTest>
#include <QTimer>
#include <QInputDialog>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <tuple>

namespace drelm::reports {
namespace {

using model::MessageAnswer;
using test::SampleReport;

// Stands in for the option prompts: imageResolution remembers what the export proposed and returns
// the scripted resolution, and an empty optional plays a cancelled prompt.
class ScriptedOptions final : public ExportOptionPrompts {
public:
    std::optional<int> imageResolution(int proposed) override {
        proposedResolution = proposed;
        return resolution;
    }
    // Starts at the default, so picture tests export at it unless they set another value;
    // CancelledDialogsWriteNothing resets it to play Escape.
    std::optional<int> resolution = DefaultImageDotsPerInch;
    int proposedResolution = 0;
};

class ReportExport : public ::testing::Test {
protected:
    ExportOutcome run(ExportFormat format, const QString& fileName) {
        // An empty name is queued as an empty answer, which the export takes as a cancelled file
        // dialog; any other name is placed in the temporary folder, so every written file lands
        // there.
        dialogs.answer({fileName.isEmpty() ? QString() : folder.filePath(fileName)});
        return RunReportExport(report, format, QStringLiteral("Plant A"), services);
    }
    // Lists plain files only, sorted by name, so folders a test makes (the HTML picture folder, or
    // the folder that blocks a page) are not counted.
    QStringList filesInFolder() const { return QDir(folder.path()).entryList(QDir::Files, QDir::Name); }

    PreparedReport report = SampleReport();
    QTemporaryDir folder;
    test::ScriptedFileDialogs dialogs;
    test::ScriptedMessageService messages;
    ScriptedOptions options;
    QStringList opened;
    // Declared after the members it refers to, so they are built before it binds to them; the open
    // callback only records each path, so nothing is really opened.
    ExportServices services{dialogs, messages, options, [this](const QString& path) { opened << path; }};
};

TEST_F(ReportExport, EachPictureFormatWritesOneReadablePicturePerPage) {
    struct Case {
        ExportFormat format;
        const char* qtFormat;
        const char* fileSays;
    };
    // clang-format off
    const std::vector<Case> cases{
        {ExportFormat::Gif,  "gif",  "GIF image data"},
        {ExportFormat::Bmp,  "bmp",  "PC bitmap"},
        {ExportFormat::Jpeg, "jpeg", "JPEG image data"},
        {ExportFormat::Tiff, "tiff", "TIFF image data"},
    };
    // clang-format on
    for (const Case& c : cases) {
        const QString extension = ExportExtension(c.format);
        const ExportOutcome outcome = run(c.format, QStringLiteral("Plant A") + extension);
        ASSERT_TRUE(outcome.ok) << extension.toStdString() << " " << outcome.error.toStdString();
        // The sample report has seven pages (the PDF test counts the same), and each page becomes
        // its own file.
        ASSERT_EQ(outcome.files.size(), 7) << extension.toStdString();
        for (int page = 1; page <= 7; ++page) {
            // Page files are the chosen base name, an underscore, the 1-based page number and the
            // extension, e.g. Plant A_3.gif for the third GIF page.
            const QString file = folder.filePath(QStringLiteral("Plant A_%1%2").arg(page).arg(extension));
            EXPECT_EQ(outcome.files[page - 1], file);
            QImageReader reader(file);
            EXPECT_EQ(reader.format(), QByteArray(c.qtFormat)) << file.toStdString();
            const QImage image = reader.read();
            EXPECT_EQ(image.size(), QSize(816, 1056)) << file.toStdString(); // US Letter at 96 dpi
        }
        // Asks the system's file tool, in brief mode, for the first page's type, so the format is
        // confirmed by something other than Qt's own reader.
        const test::ToolRun file = test::RunTool(QStringLiteral("file"), {QStringLiteral("-b"), outcome.files[0]});
        EXPECT_TRUE(file.out.contains(c.fileSays)) << file.out.toStdString();
    }
    // A TIFF page is compressed: raw, it would take 816 x 1056 x 3 bytes.
    EXPECT_LT(QFileInfo(folder.filePath(QStringLiteral("Plant A_1.tif"))).size(), 816 * 1056 * 3 / 4);
    // Every pass of the loop proposed 96 dpi to the prompt; the field keeps the last proposal.
    EXPECT_EQ(options.proposedResolution, 96);
}

TEST_F(ReportExport, PictureOfTheFirstPageShowsItsTexts) {
    options.resolution = 150;
    report.pages.resize(1);
    const ExportOutcome outcome = run(ExportFormat::Bmp, QStringLiteral("first"));
    ASSERT_TRUE(outcome.ok) << outcome.error.toStdString();
    // One page keeps the chosen name; the missing extension is added.
    EXPECT_EQ(outcome.files, QStringList{folder.filePath(QStringLiteral("first.bmp"))});
    const QImage image(outcome.files[0]);
    // At 150 dpi a letter page is 8.5 x 150 = 1275 by 11 x 150 = 1650 pixels.
    EXPECT_EQ(image.size(), QSize(1275, 1650));
    // Saves a reduced copy to look at by eye; whether that save succeeds is not checked.
    QDir().mkpath(QStringLiteral(DRELM_TEST_PICTURES));
    image.scaledToWidth(640, Qt::SmoothTransformation).save(QStringLiteral(DRELM_TEST_PICTURES "/bmpexport_page1.png"));
}

TEST_F(ReportExport, ProposesTheBaseNameInTheFormatsExtensionAndWritesThePdf) {
    const ExportOutcome outcome = run(ExportFormat::Pdf, QStringLiteral("Plant A.pdf"));
    ASSERT_TRUE(outcome.ok) << outcome.error.toStdString();
    ASSERT_EQ(dialogs.dialogs().size(), 1u);
    EXPECT_EQ(dialogs.dialogs()[0].proposedName, QStringLiteral("Plant A.pdf"));
    EXPECT_EQ(dialogs.dialogs()[0].filter, QStringLiteral("PDF File (*.pdf)"));
    EXPECT_EQ(test::PdfPageCount(folder.filePath(QStringLiteral("Plant A.pdf"))), 7);
    // PDF output neither asks a question nor opens the file, unlike RTF below.
    EXPECT_TRUE(messages.messages().empty());
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(ReportExport, OpensTheRtfAfterwards) {
    const ExportOutcome outcome = run(ExportFormat::Rtf, QStringLiteral("Plant A.rtf"));
    ASSERT_TRUE(outcome.ok);
    // Only the RTF result is handed to the open callback, once, with its full path.
    EXPECT_EQ(opened, QStringList{folder.filePath(QStringLiteral("Plant A.rtf"))});
}

TEST_F(ReportExport, AsksBeforeReplacingAndKeepsTheFileWhenTheAnswerIsNo) {
    // An earlier third page sits where the export will write, so the check must cover every page's
    // name, not just the first.
    QFile existing(folder.filePath(QStringLiteral("Plant A_3.gif")));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("keep me");
    existing.close();

    // Queues the answer for the one confirmation the export asks.
    messages.answer({MessageAnswer::No});
    const ExportOutcome refused = run(ExportFormat::Gif, QStringLiteral("Plant A.gif"));
    EXPECT_TRUE(refused.cancelled);
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].type, model::MessageType::Confirmation);
    EXPECT_TRUE(messages.messages()[0].text.contains(QStringLiteral("Plant A_3.gif")));
    // Only the earlier file remains: the question comes before any page is written, so a refusal
    // leaves no new pages behind.
    EXPECT_EQ(filesInFolder(), QStringList{"Plant A_3.gif"});

    messages.answer({MessageAnswer::Yes});
    EXPECT_TRUE(run(ExportFormat::Gif, QStringLiteral("Plant A.gif")).ok);
    // Seven files, not eight, so the earlier third page was replaced in place.
    EXPECT_EQ(filesInFolder().size(), 7);
}

// Per the table, the format's extension is appended unless the name already ends in one the format
// accepts, in any case: Report.PDF, page.htm and photo.jpeg stay, while Report.v2, Report.rtf and
// scan.v1 gain .pdf or .tif.
TEST_F(ReportExport, ATypedNameEndsInTheFormatsExtension) {
    // One page, so the written file is the typed name itself and not a numbered page file.
    report.pages.resize(1);
    // clang-format off
    const std::vector<std::tuple<ExportFormat, QString, QString>> cases{
        {ExportFormat::Pdf,  "Report",      "Report.pdf"},
        {ExportFormat::Pdf,  "Report.v2",   "Report.v2.pdf"},
        {ExportFormat::Pdf,  "Report.rtf",  "Report.rtf.pdf"},
        {ExportFormat::Pdf,  "Report.PDF",  "Report.PDF"},
        {ExportFormat::Html, "page.htm",    "page.htm"},
        {ExportFormat::Html, "page.2",      "page.2.html"},
        {ExportFormat::Jpeg, "photo.jpeg",  "photo.jpeg"},
        {ExportFormat::Tiff, "scan.v1",     "scan.v1.tif"},
    };
    // clang-format on
    for (const auto& [format, typed, written] : cases) {
        const ExportOutcome outcome = run(format, typed);
        ASSERT_TRUE(outcome.ok) << typed.toStdString() << " " << outcome.error.toStdString();
        EXPECT_EQ(outcome.files.front(), folder.filePath(written)) << typed.toStdString();
    }
}

TEST_F(ReportExport, HtmlAsksAboutTheEarlierExportsPicturesToo) {
    // The picture folder of an earlier HTML export, named after the base name plus _files, with
    // one picture in it.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Plant A_files")));
    QFile picture(folder.filePath(QStringLiteral("Plant A_files/page1_1.png")));
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    picture.write("earlier");
    picture.close();

    messages.answer({MessageAnswer::No});
    EXPECT_TRUE(run(ExportFormat::Html, QStringLiteral("Plant A.html")).cancelled);
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_TRUE(messages.messages()[0].text.contains(QStringLiteral("Plant A_files")));
    // The HTML page is not written; the picture folder is not a plain file, so it does not show up
    // here.
    EXPECT_TRUE(filesInFolder().isEmpty());
    ASSERT_TRUE(picture.open(QIODevice::ReadOnly));
    EXPECT_EQ(picture.readAll(), "earlier");
}

TEST_F(ReportExport, CancelledDialogsWriteNothing) {
    // An empty resolution plays Escape in the resolution prompt.
    options.resolution.reset();
    EXPECT_TRUE(RunReportExport(report, ExportFormat::Tiff, QStringLiteral("Plant A"), services).cancelled);
    EXPECT_TRUE(dialogs.dialogs().empty()); // the file dialog comes after the options

    // An empty name plays a cancelled file dialog.
    EXPECT_TRUE(run(ExportFormat::Html, QString()).cancelled);
    EXPECT_TRUE(filesInFolder().isEmpty());
}

TEST_F(ReportExport, AFailedWriteLeavesNoPartOfThePictures) {
    // The fifth page's file name is taken by a folder, so that page cannot be written.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Plant A_5.jpg")));
    // Whatever pages were written before the fifth one failed must be gone: filesInFolder() skips
    // the blocking folder and finds no file.
    const ExportOutcome outcome = run(ExportFormat::Jpeg, QStringLiteral("Plant A.jpg"));
    EXPECT_FALSE(outcome.ok);
    EXPECT_FALSE(outcome.error.isEmpty());
    EXPECT_TRUE(filesInFolder().isEmpty());
}

} // namespace
} // namespace drelm::reports

namespace drelm::reports {
namespace {

// The resolution question takes a typed value or gives up with Escape, and is wide enough for its whole
// title with the program's name beside it, which the window manager would otherwise cut off.
TEST(QtExportOptionPromptsTest, AskTheResolutionInADialogWideEnoughForItsTitle) {
    // Saves the display name to restore it at the end, since the application object is shared with
    // the other tests.
    const QString before = QApplication::applicationDisplayName();
    // A long display name makes the title wide; the expected title is the prompt's own title, an
    // em dash and this name.
    QApplication::setApplicationDisplayName(QStringLiteral("Tamarel Pelmox Quelvane"));
    QtExportOptionPrompts prompts;
    for (const bool typed : {true, false}) {
        int width = 0;
        // imageResolution blocks in the dialog's own event loop, so the keys are sent from a zero
        // timer that fires once that loop runs; it is armed again for each pass.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            QApplication::setActiveWindow(dialog);
            ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
            width = dialog->width();
            QWidget* focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr);
            if (typed) {
                // Ctrl+A selects the proposed 96, so the typed digits replace it instead of being
                // added to it.
                QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(focus, QStringLiteral("150"));
            }
            QTest::keyClick(focus, typed ? Qt::Key_Return : Qt::Key_Escape);
        });
        const std::optional<int> chosen = prompts.imageResolution(96);
        EXPECT_EQ(chosen, typed ? std::optional<int>(150) : std::nullopt);
        // The dialog must be more than 100 pixels wider than the whole title text in the
        // application font.
        EXPECT_GT(width, QFontMetrics(QApplication::font())
                                 .horizontalAdvance(QStringLiteral("Export to Picture \u2014 Tamarel Pelmox Quelvane")) +
                             100);
    }
    QApplication::setApplicationDisplayName(before);
}

} // namespace
} // namespace drelm::reports
