// The help file against the program it describes: what each step holds, the topics the windows open and the
// keyboard shortcuts of the main window.

#include "../engine/enginefixture.h"
#include "editorfixture.h"
#include "support/pdftext.h"
#include "support/projectbuilder.h"
#include "support/scopedenvironment.h"
#include "support/scriptedreportdesktop.h"

#include <QAbstractButton>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

namespace drelm::test {
namespace {

using namespace Qt::Literals::StringLiterals;

// EXPECT rather than ASSERT: a file that cannot be opened records the failure and yields empty
// text, so later checks fail on it instead of crashing.
QString ReadFile(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return QString::fromUtf8(file.readAll());
}

// Tags are removed before the three entities are unescaped, so an escaped "&lt;b&gt;" survives as
// the literal "<b>". "&amp;" goes last, so "&amp;lt;" becomes "&lt;" and not "<". simplified()
// then folds line breaks and runs of blanks into single spaces.
QString PlainText(QString html) {
    html.remove(QRegularExpression(u"<[^>]*>"_s));
    html.replace(u"&lt;"_s, u"<"_s).replace(u"&gt;"_s, u">"_s).replace(u"&amp;"_s, u"&"_s);
    return html.simplified();
}

class HelpFileTest : public EditorTest {
protected:
    // Read once for each test when the fixture is built, from the path the build passes in.
    QString help = ReadFile(QStringLiteral(DRELM_HELP_FILE));

    /// The entries of the help's list of the six steps, as plain text.
    QStringList stepEntries() const {
        // The step list runs from the element with id "Wizard" to the first "</ol>" after it. Each
        // non-greedy "<li>…</li>" match becomes one entry, and DotMatchesEverything lets an entry
        // span lines.
        const qsizetype start = help.indexOf(u"id=\"Wizard\""_s);
        const qsizetype end = help.indexOf(u"</ol>"_s, start);
        QStringList entries;
        const QRegularExpression item(u"<li>(.*?)</li>"_s, QRegularExpression::DotMatchesEverythingOption);
        for (const QRegularExpressionMatch& match : item.globalMatch(help.mid(start, end - start)))
            entries << PlainText(match.captured(1));
        return entries;
    }
    /// The index of the wizard step whose page holds the control.
    int stepOf(const char* control) const {
        // A control belongs to the step whose page is its ancestor. -1 means no page holds it,
        // which the caller asserts against.
        auto* steps = find<QTabWidget>("PageControl1");
        QWidget* widget = find(control);
        for (int i = 0; i < steps->count(); ++i)
            if (steps->widget(i)->isAncestorOf(widget))
                return i;
        return -1;
    }
};

TEST_F(HelpFileTest, EachStepsEntryDescribesThatStepsControls) {
    const QStringList entries = stepEntries();
    // One entry for each of the six tabs, so step indices from stepOf index the entries directly.
    ASSERT_EQ(entries.size(), 6) << entries.join(u"\n"_s).toStdString();
    struct Case {
        const char* control;
        QString words;
        /// No other step's entry says it.
        bool onlyThere;
    };
    // clang-format off
    const Case cases[] = {
        {"ProjectName",      u"project's name"_s,                                      false},
        {"PCC1_ENABLE",      u"Specify PCC1"_s,                                        false},
        {"A116",             u"optional pre-existing load"_s,                          true},
        {"A114",             u"voltage THD"_s,                                         false},
        {"lblStep4System00", u"installed motor power of each drive configuration"_s,   true},
        {"Add",              u"Add System"_s,                                          false},
        {"PAGE_R1",          u"report"_s,                                              false},
    };
    // clang-format on
    for (const Case& c : cases) {
        const int step = stepOf(c.control);
        ASSERT_GE(step, 0) << c.control;
        EXPECT_TRUE(entries[step].contains(c.words, Qt::CaseInsensitive))
            << c.control << " is on step " << step + 1 << ": " << entries[step].toStdString();
        // The loop condition includes onlyThere, so other entries are searched only for words
        // marked as belonging to one step.
        for (int other = 0; c.onlyThere && other < entries.size(); ++other)
            EXPECT_TRUE(other == step || !entries[other].contains(c.words, Qt::CaseInsensitive))
                << c.control << " is described on step " << other + 1;
    }
}

TEST_F(HelpFileTest, TheTopicsTheWindowsOpenAreThere) {
    // The windows open these topics as anchors, so each must appear as an id attribute in the
    // help.
    for (const char* topic : {"HLP_CONTENTS", "Project_Information"})
        EXPECT_TRUE(help.contains(u"id=\"%1\""_s.arg(QLatin1String(topic)))) << topic;
}

TEST_F(HelpFileTest, TheShortcutTableIsTheMainWindowsShortcuts) {
    // Each action of the main window's layout with a shortcut, as "<shortcut> <text>".
    QStringList actions;
    // Walks the main window's layout XML. A property's name is remembered from its start tag, and
    // its <string> child's text goes to text or shortcut. Both are cleared at each <action>, so
    // one action's values never carry over to the next. Only actions whose shortcut is non-empty
    // are kept.
    QXmlStreamReader layout(ReadFile(QStringLiteral(DRELM_MAIN_WINDOW_FORM)));
    QString property, text, shortcut;
    while (!layout.atEnd()) {
        layout.readNext();
        if (layout.isStartElement() && layout.name() == u"action") {
            text.clear();
            shortcut.clear();
        } else if (layout.isStartElement() && layout.name() == u"property") {
            property = layout.attributes().value(u"name"_s).toString();
        } else if (layout.isStartElement() && layout.name() == u"string") {
            const QString value = layout.readElementText();
            if (property == u"text")
                text = value;
            else if (property == u"shortcut")
                shortcut = value;
        } else if (layout.isEndElement() && layout.name() == u"action" && !shortcut.isEmpty()) {
            actions << shortcut + u' ' + text;
        }
    }
    ASSERT_FALSE(layout.hasError()) << layout.errorString().toStdString();

    QStringList rows;
    // Each row after id="Keys" pairs a <kbd> cell with a description cell and is flattened to
    // "<shortcut> <text>", the same shape as the layout's entries.
    const QRegularExpression row(u"<tr><td><kbd>(.*?)</kbd></td><td>(.*?)</td></tr>"_s);
    for (const QRegularExpressionMatch& match : row.globalMatch(help.mid(help.indexOf(u"id=\"Keys\""_s))))
        rows << PlainText(match.captured(1)) + u' ' + PlainText(match.captured(2));
    // Both lists are sorted so the table's order need not follow the layout's, and they are joined
    // with " | " so a mismatch prints both lists whole.
    actions.sort();
    rows.sort();
    EXPECT_EQ(rows.join(u" | "_s), actions.join(u" | "_s));
}

/// The plain text of the help's section that begins at the element with the id, up to the next heading.
QString HelpSection(const QString& help, const QString& id) {
    const qsizetype start = help.indexOf(u"id=\""_s + id + u'"');
    // When no "<h2" follows, the length is negative and mid() returns everything to the end, so
    // the last section runs to the end of the help.
    return PlainText(help.mid(start, help.indexOf(u"<h2"_s, start + 1) - start));
}

TEST_F(HelpFileTest, TheDocumentsAreOfferedWhereTheHelpSays) {
    const QString layout = ReadFile(QStringLiteral(DRELM_MAIN_WINDOW_FORM));
    const qsizetype helpMenu = layout.indexOf(u"name=\"mnuHelp\""_s);
    ASSERT_GE(helpMenu, 0);
    // Only the Help menu's own block is searched, from its name to the first "</widget>" after it.
    EXPECT_FALSE(layout.mid(helpMenu, layout.indexOf(u"</widget>"_s, helpMenu) - helpMenu).contains(u"Document"_s))
        << "the Help menu offers no documents";

    // The start screen's link opens the menu with the documents; the help sends the user there.
    QString documents;
    // Sentences are split on ". ", and only those mentioning documents are gathered, so the checks
    // below read just what the help says about documents.
    for (const QString& sentence : HelpSection(help, u"Getting_Started"_s).split(u". "_s))
        if (sentence.contains(u"documents"_s))
            documents += sentence;
    EXPECT_TRUE(documents.contains(u"Click here to view Program Help and Drive Documentation"_s)) << documents.toStdString();
    for (const char* caption : {"Quelvane brochure", "Pelmox cheat sheet"})
        EXPECT_TRUE(documents.contains(QLatin1String(caption), Qt::CaseInsensitive)) << caption;
    EXPECT_FALSE(documents.contains(u"Help menu offers"_s)) << documents.toStdString();
}

TEST_F(HelpFileTest, ProgramSetupsHiddenOptionsAreNotDescribed) {
    const QString setup = HelpSection(help, u"Program_Setup"_s);
    QXmlStreamReader layout(ReadFile(QStringLiteral(DRELM_SETUP_FORM)));
    QString caption;
    int hidden = 0;
    while (!layout.atEnd()) {
        layout.readNext();
        if (!layout.isStartElement() || layout.name() != u"property")
            continue;
        const QString property = layout.attributes().value(u"name"_s).toString();
        // readNextStartElement steps into the property's value element, and IncludeChildElements
        // collects its text even when it is nested. caption keeps the most recent text property,
        // so a visible=false later in the same widget is checked against that widget's caption.
        layout.readNextStartElement();
        const QString value = layout.readElementText(QXmlStreamReader::IncludeChildElements);
        if (property == u"text")
            caption = value;
        else if (property == u"visible" && value == u"false") {
            ++hidden;
            EXPECT_FALSE(setup.contains(caption, Qt::CaseInsensitive)) << caption.toStdString() << " is not shown";
        }
    }
    // Exactly two options are hidden; another hidden option, or one that becomes visible, changes
    // the count.
    EXPECT_EQ(hidden, 2) << "Welcome message and Show summary report only";
}

// Every customer field gets a text of its own; the printed report's first page holds those of the fields its
// "To:" block prints, and the help's step 1 entry names exactly those.
TEST_F(HelpFileTest, TheReportsToBlockIsDescribedAsTheReportPrintsIt) {
    using Text = model::Project::Text;
    struct Field {
        Text text;
        const char* word;
    };
    // clang-format off
    const Field fields[] = {
        {Text::Contact, "contact"}, {Text::Title, "title"},         {Text::Company, "company"},
        {Text::Address, "address"}, {Text::City, "city"},           {Text::State, "state"},
        {Text::Zip, "zip"},         {Text::Country, "country"},     {Text::Telephone, "telephone"},
        {Text::Fax, "fax"},         {Text::Email, "e-mail"}};
    // clang-format on
    // Two letters, as the state holds no more.
    const auto token = [](int n) { return u"Q%1"_s.arg(QChar(u'A' + n)); };
    QTemporaryDir folder;
    // The runtime folder points into the temporary folder for this test, and the scripted desktop
    // catches the printed report as printed.pdf there.
    const ScopedEnvironment runtime("XDG_RUNTIME_DIR", folder.path());
    ScriptedFileDialogs dialogs;
    ScriptedReportDesktop desktop(dialogs, folder.filePath(u"printed.pdf"_s));
    form->reportPage().setDesktop(desktop);
    setOptions([](model::TProgramOptions& options) { options.ShowWelcomeMessage = true; });
    openProject(ProjectOf({SystemOf(model::apptype::SixPulse, 100, 0.95f)}));
    // Each field gets its own token: Contact "QA", Title "QB", and so on up to Email "QK". A token
    // found on the printed page identifies its field.
    int n = 0;
    for (const Field& field : fields)
        project().setText(field.text, token(n++));
    showEditor();
    // Index 5 is the sixth step, Final Report. Clicking Link1 at (6, 6) prints the report to the
    // scripted PDF.
    form->setCurrentStep(5);
    QTest::mouseClick(find<QAbstractButton>("Link1"), Qt::LeftButton, {}, QPoint(6, 6));
    // value(0) gives empty text when the PDF has no pages, which the next assertion then catches.
    const QString firstPage = PdfPageTexts(folder.filePath(u"printed.pdf"_s)).value(0);
    ASSERT_TRUE(firstPage.contains(u"To:"_s)) << firstPage.toStdString();

    const QString step1 = stepEntries().value(0);
    const qsizetype to = step1.indexOf(u"\"To:\""_s);
    ASSERT_GE(to, 0) << "the step 1 entry says what the report's \"To:\" block prints: " << step1.toStdString();
    // The sentence runs from the quoted "To:" to the next ';'. Without a ';', the negative length
    // takes the rest of the entry.
    const QString sentence = step1.mid(to, step1.indexOf(u';', to) - to);
    n = 0;
    for (const Field& field : fields) {
        const bool printed = firstPage.contains(token(n++));
        // The help must name a field exactly when its token is on the first page: naming an
        // unprinted field fails, and so does leaving out a printed one.
        EXPECT_EQ(sentence.contains(QLatin1String(field.word)), printed)
            << field.word << (printed ? " is printed" : " is not printed") << ": " << sentence.toStdString();
    }
}

TEST_F(HelpFileTest, EveryWayOnStep3sNavigationHelpSaysWhatItDoes) {
    // "How to <verb> ..." and "... button to <verb> ...": no sentence leaves its action out.
    const QStringList verbs{u"add"_s, u"modify"_s, u"remove"_s, u"change"_s};
    // Captures the verb after "How to" or after a quoted button name followed by "button to". Each
    // navigation label that matches counts as one way, and its verb must be one of the four.
    const QRegularExpression way(u"(How to|' button to) (\\w+)"_s);
    int ways = 0;
    for (const QLabel* label : find("ttsNavigation")->findChildren<QLabel*>()) {
        const QRegularExpressionMatch match = way.match(label->text());
        if (!match.hasMatch())
            continue;
        ++ways;
        EXPECT_TRUE(verbs.contains(match.captured(2))) << label->text().toStdString();
    }
    // Exactly six labels describe a way; a sentence that loses its phrasing drops out of the
    // count.
    EXPECT_EQ(ways, 6);
}

} // namespace
} // namespace drelm::test
