/*
 * Tests PrepareReport and the template parser on small hand-built templates. Text and Page build
 * objects and pages, and ScriptedEvents stands in for the data set. It answers field lookups with
 * the field name and record number, ends after a set number of records or never, and runs an
 * optional hook before each object prints. Each test prepares the template and compares the
 * prepared pages' count, texts and positions with what the records and hooks should produce. The
 * last two tests cover parse errors and the stored energy report template.
 */
#include "reports/reportpreparation.h"

#include <gtest/gtest.h>
#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace drelm::reports {
namespace {

// Defaults to a 50 x 5 mm frame at the page origin; tests that need a position or height pass
// their own.
TemplateObject Text(const QString& name, const QString& text, QRectF rect = {0, 0, 50, 5}) {
    TemplateObject object;
    object.name = name;
    object.text = text;
    object.rectMm = rect;
    return object;
}

TemplatePage Page(const QString& name, std::vector<TemplateObject> objects) {
    TemplatePage page;
    page.name = name;
    page.objects = std::move(objects);
    return page;
}

/// A data set of `records` records whose hook runs the given function.
class ScriptedEvents final : public ReportEvents {
public:
    void First() override { ++firsts; }
    // Records are numbered from 0, so with records = 3 the records 0, 1 and 2 each run the page
    // and the end is seen at 3; endless never reports an end.
    bool CheckEof(const ReportRun& run) override { return endless ? false : run.recNo() >= records; }
    QString GetValue(const ReportRun& run, const QString& name) override {
        asked.push_back(name);
        // Answers with the name and the record number, e.g. System_ID01@1 on the second record, so
        // a test can see both what was asked and on which record.
        return u"%1@%2"_s.arg(name).arg(run.recNo());
    }
    void BeforePrint(ReportRun& run, TemplateObject& sender) override {
        // The hook may change the run, for example by hiding a page, or change the object about to
        // print.
        if (hook)
            hook(run, sender);
    }

    int records = 1;
    bool endless = false;
    int firsts = 0;
    std::vector<QString> asked;
    std::function<void(ReportRun&, TemplateObject&)> hook;
};

QString TextOf(const PreparedPage& page, const QString& name) {
    for (const PreparedObject& object : page.objects) {
        if (object.name == name)
            return object.text;
    }
    return u"(not printed)"_s;
}

TEST(PrepareReport, ExpressionsAreEvaluatedWithThePageCountKnownOnEveryPage) {
    ReportTemplate report;
    report.dataSet = u"ArrayDS"_s;
    report.pages.push_back(Page(u"Head"_s, {Text(u"count"_s, u"Page [Page#] of [TotalPages#] "_s),
                                            Text(u"date"_s, u"[Date]"_s),
                                            Text(u"field"_s, u"<[ArrayDS.\"System_ID01\"]>"_s),
                                            Text(u"other"_s, u"[Application_Name] [ open"_s),
                                            Text(u"lines"_s, u"a\rb\r\nc"_s, {0, 0, 50, 20})}));
    ScriptedEvents events;
    events.records = 3;
    // Three records give three pages from the one template page.
    const PreparedReport prepared = PrepareReport(report, events, QDate(2026, 1, 2));
    ASSERT_EQ(prepared.pages.size(), 3u);
    EXPECT_EQ(events.firsts, 1);
    for (int p = 0; p < 3; ++p) {
        const PreparedPage& page = prepared.pages[static_cast<std::size_t>(p)];
        // Page 2 of 3 on the second page: the total must be known before any page's text is final.
        EXPECT_EQ(TextOf(page, u"count"_s), u"Page %1 of 3 "_s.arg(p + 1));
        // The quoted field name reaches GetValue bare, and the text around the brackets is kept.
        EXPECT_EQ(TextOf(page, u"field"_s), u"<System_ID01@%1>"_s.arg(p));
        // A bracketed name that is not built in is asked of the events too, and an unclosed
        // bracket stays as written.
        EXPECT_EQ(TextOf(page, u"other"_s), u"Application_Name@%1 [ open"_s.arg(p));
        // A carriage return on its own and one followed by a line feed each become a single line
        // feed.
        EXPECT_EQ(TextOf(page, u"lines"_s), u"a\nb\nc"_s);
    }
    EXPECT_EQ(TextOf(prepared.pages[0], u"date"_s), QLocale().toString(QDate(2026, 1, 2), QLocale::ShortFormat));
}

// A page hidden while it prints is printed to its end; the change counts from the page's next start. The
// template itself stays untouched, so a second preparation starts afresh.
TEST(PrepareReport, PageVisibilityTakesEffectAtThePagesNextStart) {
    ReportTemplate report;
    report.dataSet = u"ArrayDS"_s;
    report.pages.push_back(Page(u"Once"_s, {Text(u"a"_s, u"first"_s), Text(u"b"_s, u"second"_s)}));
    report.pages.push_back(Page(u"Each"_s, {Text(u"c"_s, u"[n]"_s)}));
    ScriptedEvents events;
    events.records = 2;
    events.hook = [](ReportRun& run, TemplateObject& sender) {
        // Hiding Once while its first object prints still lets object b print on that same page,
        // changed by the hook.
        if (sender.name == u"a")
            run.setPageVisible(u"Once"_s, false);
        if (sender.name == u"b")
            sender.text = u"changed"_s;
    };
    // Preparing twice with the same template and events gives the same three pages, so the hidden
    // page and the changed text were kept in the run and not written back.
    for (int run = 0; run < 2; ++run) {
        const PreparedReport prepared = PrepareReport(report, events);
        ASSERT_EQ(prepared.pages.size(), 3u);
        EXPECT_EQ(prepared.pages[0].templatePage, u"Once"_s);
        EXPECT_EQ(TextOf(prepared.pages[0], u"b"_s), u"changed"_s);
        EXPECT_EQ(prepared.pages[1].templatePage, u"Each"_s);
        EXPECT_EQ(prepared.pages[2].templatePage, u"Each"_s);
    }
    // The template itself shows neither change.
    EXPECT_TRUE(report.pages[0].visible);
    EXPECT_EQ(report.pages[0].objects[1].text, u"second"_s);
}

// A data set that never reports its end stops once a record starts no page.
TEST(PrepareReport, ADataSetWithoutEndStopsWhenNoPageRuns) {
    ReportTemplate report;
    report.dataSet = u"ArrayDS"_s;
    report.pages.push_back(Page(u"Only"_s, {Text(u"a"_s, u"x"_s)}));
    ScriptedEvents events;
    events.endless = true;
    events.hook = [](ReportRun& run, TemplateObject&) {
        if (run.recNo() == 4)
            run.setPageVisible(u"Only"_s, false);
    };
    // Trace: records 0 to 4 each print the page, record 4's hook hides it from the next start on,
    // record 5 starts no page and preparation stops, giving 5 pages.
    EXPECT_EQ(PrepareReport(report, events).pages.size(), 5u);
}

TEST(PrepareReport, HiddenObjectsAreLeftOutAndGrowingTextsTakeTheirHeight) {
    ReportTemplate report;
    // A frame 20 mm wide and only 5 mm high, too small for ten words on one line.
    TemplateObject grows = Text(u"grows"_s, u"one two three four five six seven eight nine ten"_s, {5, 5, 20, 5});
    grows.growToText = true;
    TemplateObject fixed = grows;
    fixed.name = u"fixed"_s;
    fixed.growToText = false;
    TemplateObject hidden = Text(u"hidden"_s, u"x"_s);
    hidden.visible = false;
    report.pages.push_back(Page(u"Only"_s, {grows, fixed, hidden}));
    ScriptedEvents events;
    const PreparedReport prepared = PrepareReport(report, events);
    ASSERT_EQ(prepared.pages.size(), 1u);
    const auto& objects = prepared.pages[0].objects;
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_GT(objects[0].rectMm.height(), 10.0) << "ten words in 20 mm take several lines";
    // The fixed copy keeps its 20 x 5 mm size, moved from (5, 5) to (15, 15) by the page margins;
    // the hidden object is not among the two prepared.
    EXPECT_EQ(objects[1].rectMm, QRectF(15, 15, 20, 5)) << "placed inside the 10 mm margins";
    EXPECT_EQ(events.firsts, 0) << "without a data set the pages run once";
}

// A word wider than its frame (a long system identification) breaks at the frame's edge and goes on on the
// next line, with a line feed that every target breaks at; a frame that does not grow keeps its whole lines,
// and a text that must not wrap keeps the word whole.
TEST(PrepareReport, AWordWiderThanItsFrameBreaksAtTheEdge) {
    // A single word far wider than the 30 mm frame.
    const QString word = u"PUMPSTATIONNORTHWEST0042BOOSTERASSEMBLY"_s;
    ReportTemplate report;
    TemplateObject grows = Text(u"grows"_s, u"ID "_s + word + u" end"_s, {5, 5, 30, 5});
    grows.growToText = true;
    TemplateObject oneLine = grows;
    oneLine.name = u"oneLine"_s;
    oneLine.growToText = false;
    TemplateObject unwrapped = oneLine;
    unwrapped.name = u"unwrapped"_s;
    unwrapped.wordWrap = false;
    report.pages.push_back(Page(u"Only"_s, {grows, oneLine, unwrapped}));
    ScriptedEvents events;
    const PreparedPage page = PrepareReport(report, events).pages.at(0);

    const QString broken = TextOf(page, u"grows"_s);
    // Removing the line feeds gives back the original text, so breaking only inserts line feeds
    // and changes no character.
    EXPECT_EQ(QString(broken).remove(u'\n'), grows.text) << "nothing but a line feed added";
    const qsizetype lineFeed = broken.indexOf(u'\n');
    // Past index 3, the word's first letter, so the break falls inside the word rather than in
    // front of it.
    ASSERT_GT(lineFeed, 3);
    EXPECT_TRUE(broken[lineFeed - 1].isLetterOrNumber() && broken[lineFeed + 1].isLetterOrNumber())
        << "in the word";
    EXPECT_GT(page.objects[0].rectMm.height(), 3 * 4.0) << "ID, then the word over two lines";
    // The 5 mm frame that does not grow keeps only the first whole line, ID.
    EXPECT_EQ(TextOf(page, u"oneLine"_s), u"ID"_s);
    // Without word wrap nothing is broken and the text stays as typed.
    EXPECT_EQ(TextOf(page, u"unwrapped"_s), grows.text);
}

TEST(ReportTemplate, ParseErrorsNameTheirCause) {
    // The picture loader always fails, so the picture case reports a file that cannot be read.
    const auto noPictures = [](const QString&, TemplateObject&) { return false; };
    // clang-format off
    const std::pair<const char*, const char*> cases[] = {
        {"{",                                                                   "no JSON document"},
        {R"({"pages": []})",                                                    "no pages"},
        {R"({"pages": [{"objects": []}]})",                                     "page has no name"},
        {R"({"pages": [{"name": "P", "objects": [{"text": "x"}]}]})",           "\"rect\" needs"},
        {R"({"pages": [{"name": "P", "objects": [{"rect": [0,0,1,1], "style": "big"}]}]})", "unknown style \"big\""},
        {R"({"pages": [{"name": "P", "objects": [{"rect": [0,0,1,1], "kind": "chart"}]}]})", "unknown kind"},
        {R"({"pages": [{"name": "P", "objects": [{"rect": [0,0,1,1], "kind": "picture", "file": "a.svg"}]}]})", "cannot be read"},
        {R"({"pages": [{"name": "P", "objects": [{"rect": [0,0,1,1], "colour": "nocolour"}]}]})", "is no colour"},
        {R"({"pages": [{"name": "P", "objects": [{"rect": [0,0,1,1], "align": "middle"}]}]})", "unknown alignment"},
    };
    // clang-format on
    for (const auto& [json, message] : cases) {
        // Each malformed document yields no template and an error holding the expected phrase.
        const TemplateLoadResult result = ParseReportTemplate(QByteArray(json), noPictures);
        EXPECT_FALSE(result.report) << json;
        EXPECT_TRUE(result.error.contains(QString::fromUtf8(message))) << json << " -> " << result.error.toStdString();
    }
}

// The stored template holds the five pages and the objects the program fills.
TEST(ReportTemplate, TheStoredTemplateHoldsEveryNamedObject) {
    ReportTemplate report = EnergyReportTemplate();
    ASSERT_EQ(report.pages.size(), 5u);
    EXPECT_EQ(report.dataSet, u"ArrayDS"_s);
    for (const char* name :
         {"COMPANY_LOGO_FIELD", "MAIN_LOGO", "COMPANY_INFO_FIELD", "TO_Field", "CUSTOMER_INFO_FIELD",
          "PREPBY_INFO_FIELD", "PROJECT_NAME_FIELD", "Picture1", "SUMMARY_LINEAR_POWER", "SUMMARY_NON_LINEAR_POWER",
          "SUMMARY_PAGE_UTILITY_LABEL", "XFMR_FREQ_DATA_M1", "XFMR_ISC_DATA_M1", "XMFR_HARM_AMPS_DATA_M1",
          "TRANSFORMER_LOAD_LABEL", "TRANSFORMER_LOAD", "DISTORTIONLIMITS", "SpecialVolt", "COMPLIANCE_IEC_M1",
          "Line2", "PRESENT_TDD_SUMMARY", "VTHD_SUMMARY", "PRE1", "PRE2", "PRE3", "PRE4", "PRE5",
          "PICTURE_HARMONIC_CURRENT", "PICTURE_HARMONIC_VOLTAGE", "HARMONIC_PICTURE1", "HARMONIC_PICTURE4"})
        EXPECT_TRUE(report.findObject(QString::fromLatin1(name))) << name;
    // The main logo carries picture data, and of the two pictures checked only the chart keeps its
    // aspect ratio.
    EXPECT_FALSE(report.findObject(u"MAIN_LOGO"_s)->svg.isEmpty());
    EXPECT_TRUE(report.findObject(u"HARMONIC_PICTURE1"_s)->keepAspect);
    EXPECT_FALSE(report.findObject(u"COMPANY_LOGO_FIELD"_s)->keepAspect);
}

} // namespace
} // namespace drelm::reports
