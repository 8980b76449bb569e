// The help file against the program it describes: what each step holds, the topics the windows open and the
// keyboard shortcuts of the main window.

#include "editorfixture.h"

#include <QFile>
#include <QRegularExpression>
#include <QTabWidget>
#include <QXmlStreamReader>

namespace drelm::test {
namespace {

using namespace Qt::Literals::StringLiterals;

QString ReadFile(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return QString::fromUtf8(file.readAll());
}

QString PlainText(QString html) {
    html.remove(QRegularExpression(u"<[^>]*>"_s));
    html.replace(u"&lt;"_s, u"<"_s).replace(u"&gt;"_s, u">"_s).replace(u"&amp;"_s, u"&"_s);
    return html.simplified();
}

class HelpFileTest : public EditorTest {
protected:
    QString help = ReadFile(QStringLiteral(DRELM_HELP_FILE));

    /// The entries of the help's list of the six steps, as plain text.
    QStringList stepEntries() const {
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
        for (int other = 0; c.onlyThere && other < entries.size(); ++other)
            EXPECT_TRUE(other == step || !entries[other].contains(c.words, Qt::CaseInsensitive))
                << c.control << " is described on step " << other + 1;
    }
}

TEST_F(HelpFileTest, TheTopicsTheWindowsOpenAreThere) {
    for (const char* topic : {"HLP_CONTENTS", "Project_Information"})
        EXPECT_TRUE(help.contains(u"id=\"%1\""_s.arg(QLatin1String(topic)))) << topic;
}

TEST_F(HelpFileTest, TheShortcutTableIsTheMainWindowsShortcuts) {
    // Each action of the main window's layout with a shortcut, as "<shortcut> <text>".
    QStringList actions;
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
    const QRegularExpression row(u"<tr><td><kbd>(.*?)</kbd></td><td>(.*?)</td></tr>"_s);
    for (const QRegularExpressionMatch& match : row.globalMatch(help.mid(help.indexOf(u"id=\"Keys\""_s))))
        rows << PlainText(match.captured(1)) + u' ' + PlainText(match.captured(2));
    actions.sort();
    rows.sort();
    EXPECT_EQ(rows.join(u" | "_s), actions.join(u" | "_s));
}

} // namespace
} // namespace drelm::test
