/*
 * Tests the project file end to end. SaveProjectFile and WriteProjectFile write a project as CRLF
 * lines of bracketed sections followed by one block per system, in Windows-1252 when every
 * character fits and otherwise in UTF-8 behind a byte-order mark. ReadProjectFile and
 * CheckProjectFile read such text back and report each problem through a message service.
 * ProjectFileTest gives each test a scripted message service to inspect, a temporary folder and a
 * new project; tests either fill and save that project and read it back, or write raw content and
 * read that. Tables check the exact lines written, round trips of text in many scripts, older
 * single-byte files, numbered line errors, clamped or defaulted section values, the power unit and
 * system blocks, and failures from a full disk, a missing file, oversized files and exhausted
 * memory.
 */
#include "model/numbertext.h"
#include "model/projectfile.h"
#include "model/textfile.h"
#include "model/units.h"
#include "support/projectbuilder.h"
#include "support/scriptedmessageservice.h"
#include "testfiles.h"

#include <gtest/gtest.h>
#include <memory>
#include <QDir>
#include <QStringList>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace drelm::model {
namespace {

using test::crlfLines;
using test::TestFolder;

/// A saved file's text: UTF-8 after its byte-order mark, Windows-1252 without one.
QString fileText(const QString& fileName) {
    // The writer puts a mark only on UTF-8 files, so its presence picks the decoding and the three
    // mark bytes are skipped.
    const QByteArray bytes = TestFolder::read(fileName);
    return bytes.startsWith("\xEF\xBB\xBF") ? QString::fromUtf8(bytes.mid(3)) : FromWindows1252(bytes);
}

// Each saved line ends in CRLF; chopping the last one keeps split from adding an empty element, so
// the list holds exactly the written lines.
QStringList fileLines(const QString& fileName) {
    QString text = fileText(fileName);
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n")));
    text.chop(2);
    return text.split(QStringLiteral("\r\n"));
}

class ProjectFileTest : public ::testing::Test {
protected:
    // Records every message the code under test shows, with its type, text and buttons, instead of
    // displaying it.
    test::ScriptedMessageService messages;
    TestFolder folder;
    // Starts as a new project in HP; each test fills it before saving.
    ProjectData project = NewProjectData(false);

    // save and readSaved share this one path, so a second save replaces the first.
    QString savedFile() const { return folder.path(QStringLiteral("project.DRELMProj")); }
    bool save() { return SaveProjectFile(project, messages, savedFile()); }
    std::optional<ProjectData> readSaved() { return ReadProjectFile(messages, savedFile()); }

    // Writes the raw content to a file of its own and reads it, for input the writer would never
    // produce.
    std::optional<ProjectData> read(const QByteArray& content) {
        return ReadProjectFile(messages, folder.write(QStringLiteral("read.DRELMProj"), content));
    }

    // Fills every text field, then sets the supply values through SetSupply; the format test below
    // shows them as the lines from [XFMR] to [NOTES], with transformer mode 1 and two-line notes.
    void fillProject() {
        TProjectRecord& record = project.Record;
        record.ProjectName = QStringLiteral("Water plant");
        record.Contact = QStringLiteral("A. Miller");
        record.Company = QStringLiteral("Works Ltd");
        record.Title = QStringLiteral("Engineer");
        record.Address = QStringLiteral("1 Main Street");
        record.City = QStringLiteral("Springfield");
        record.State = QStringLiteral("IL");
        record.Zip = QStringLiteral("62701");
        record.Country = QStringLiteral("USA");
        record.AreaCode = QStringLiteral("217");
        record.Telephone = QStringLiteral("555 0100");
        record.Fax = QStringLiteral("555 0101");
        record.Email = QStringLiteral("a@example.com");
        record.UtilityName = QStringLiteral("City Power");
        test::SetSupply(project, {1, "50000", "13800", "8.00", "10000", "1500", "480", "5.75", "12000", "50",
                                  "2.5", "3.0", "120", "Line one\nLine two"});
    }

    /// Systems numbered n in the order given, which is the order of the tree.
    void addSystems(std::initializer_list<int> treeOrder) {
        // Each system's record is chiller(n), so its name, type and values all reveal its n.
        for (int n : treeOrder)
            project.Systems.push_back({n, chiller(n)});
    }

    // Type n and quantity n+1 keep the systems apart. The catalog number and DC-link flag are set
    // so a read can show they were not stored. The seventh harmonic's 12.345 checks rounding to
    // two decimals, and the fiftieth grows as 0.125 per n.
    static TSystemRecord chiller(int n) {
        TSystemRecord system;
        system.SystemIdentification = QStringLiteral("Chiller %1").arg(n);
        system.ApplicationType = n;
        system.PowerHP = 25.0f * static_cast<float>(n);
        system.PowerkW = static_cast<float>(HpToKw(system.PowerHP));
        system.PowerFactorOrEfficiency = 0.955f;
        system.Quantity = static_cast<std::uint16_t>(n + 1);
        system.CatalogNumber = QStringLiteral("not stored");
        system.DcLinkFlag = true;
        system.Spectrum[5] = 31.25f;
        system.Spectrum[7] = 12.345f;
        system.Spectrum[50] = 0.125f * static_cast<float>(n);
        return system;
    }
};

TEST_F(ProjectFileTest, WritesTheFormatLineByLine) {
    fillProject();
    project.MetricUnits = true;
    // System 2 is first in the project; it is changed below to type 1, 75 HP and a quantity of 2.
    addSystems({2, 1});
    TSystemRecord& second = project.Systems[0].Record;
    second.ApplicationType = 1;
    second.PowerHP = 75;
    second.PowerkW = static_cast<float>(HpToKw(75));
    second.Quantity = 2;

    ASSERT_TRUE(save());

    const QStringList lines = fileLines(savedFile());
    // The first three lines never vary; the fourth holds the save's date, so only its start is
    // checked.
    const QStringList head{"[FILE INFO]", "", "FILE TYPE  : TAMAREL HARMONICS SYSTEMS FILE 1.1.0.0"};
    EXPECT_EQ(lines.mid(0, 3), head);
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("DATE       : ")));
    // Each section keyword is followed by its value line; [POWER] sits between blank lines and
    // says KW because MetricUnits is true, and the notes take one line per line of text.
    const QStringList projectLines{"",
                                   "[PROJECT]",
                                   "Water plant",
                                   "[POWER]",
                                   "",
                                   "KW",
                                   "",
                                   "[PROJECT-TYPE]",
                                   "1",
                                   "[CONTACT]",
                                   "A. Miller",
                                   "[COMPANY]",
                                   "Works Ltd",
                                   "[TITLE]",
                                   "Engineer",
                                   "[ADDRESS]",
                                   "1 Main Street",
                                   "[CITY]",
                                   "Springfield",
                                   "[STATE]",
                                   "IL",
                                   "[ZIP]",
                                   "62701",
                                   "[COUNTRY]",
                                   "USA",
                                   "[TEL-AREA]",
                                   "217",
                                   "[TELNUM]",
                                   "555 0100",
                                   "[FAXNUM]",
                                   "555 0101",
                                   "[EMAIL]",
                                   "a@example.com",
                                   "[UTL]",
                                   "City Power",
                                   "[XFMR]",
                                   "1",
                                   "[XK1]",
                                   "50000",
                                   "[XV1]",
                                   "13800",
                                   "[XZ1]",
                                   "8.00",
                                   "[XS1]",
                                   "10000",
                                   "[XK2]",
                                   "1500",
                                   "[XV2]",
                                   "480",
                                   "[XZ2]",
                                   "5.75",
                                   "[XS2]",
                                   "12000",
                                   "[FBS]",
                                   "50",
                                   "[VTHD]",
                                   "2.5",
                                   "[ITHD]",
                                   "3.0",
                                   "[XLDI]",
                                   "120",
                                   "[NOTES]",
                                   "Line one",
                                   "Line two"};
    // The project lines start at index 4, just after the date, and end with the last note line.
    EXPECT_EQ(lines.mid(4, projectLines.size()), projectLines);
    // The project's order: system 2 first. 75 HP, 95.5 %, two of them, 31.25 % fifth harmonic.
    const QStringList firstBlock{"[SYSTEM ITEM START]",
                                 "APP=Chiller 2",
                                 "ATP=1",
                                 "MHP=75.00",
                                 "MEF=0.955",
                                 "NSY=2",
                                 "H01=100.00",
                                 "H02=0.00",
                                 "H03=0.00",
                                 "H04=0.00",
                                 "H05=31.25",
                                 "H06=0.00",
                                 "H07=12.35"};
    // The first system block follows the project lines directly.
    const qsizetype block = 4 + projectLines.size();
    EXPECT_EQ(lines.mid(block, firstBlock.size()), firstBlock);
    // A block spans 58 lines from its start to its end (start, APP, ATP, MHP, MEF, NSY, H01 to
    // H50, end) plus a blank line, so H50 is at offset 55 and the next block starts at 58; system
    // 2's H50 is 0.125 × 2 = 0.25.
    EXPECT_EQ(lines.mid(block + 55, 4),
              (QStringList{"H50=0.25", "[SYSTEM ITEM END]", "", "[SYSTEM ITEM START]"}));
    EXPECT_EQ(lines[block + 59], QStringLiteral("APP=Chiller 1"));
    // System 1's 0.125 shows as 0.13, and the file ends with that block's blank line.
    EXPECT_EQ(lines.mid(block + 113), (QStringList{"H50=0.13", "[SYSTEM ITEM END]", ""}));
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(ProjectFileTest, WithoutSystemsTheFileEndsWithTheNotes) {
    // With no systems, the [NOTES] section is the last thing written.
    ASSERT_TRUE(save());
    const QByteArray bytes = TestFolder::read(savedFile());
    // Empty notes give one empty line.
    EXPECT_TRUE(bytes.endsWith("\r\n[NOTES]\r\n\r\n")) << bytes.right(40).toStdString();
}

// The reader gives the systems in the file's order, numbered from 1, whatever numbers they had when written.
TEST_F(ProjectFileTest, ReadsBackWhatItWrote) {
    fillProject();
    addSystems({3, 1, 2});
    ASSERT_TRUE(save());

    // The check accepts what was just saved.
    ASSERT_TRUE(CheckProjectFile(messages, savedFile()));
    const std::optional<ProjectData> read = readSaved();
    ASSERT_TRUE(read);
    EXPECT_TRUE(messages.messages().empty());
    EXPECT_EQ(read->Record, project.Record);
    EXPECT_EQ(read->Record.TransformerSpecMode, 1);
    EXPECT_EQ(read->Record.UserImpedance, 5.75f);
    EXPECT_EQ(read->Record.ExistingIrms, 120.0f);
    EXPECT_EQ(read->Notes, QStringLiteral("Line one\nLine two"));
    // MetricUnits was false, so the written [POWER] reads back as HP.
    EXPECT_FALSE(read->MetricUnits);
    ASSERT_EQ(read->Systems.size(), 3u);
    // Saved in the order 3, 1, 2, the systems read back as numbers 1, 2 and 3 holding chillers 3,
    // 1 and 2.
    const int treeOrder[] = {3, 1, 2};
    for (int n = 1; n <= 3; ++n) {
        const ProjectSystem& system = read->Systems[static_cast<std::size_t>(n - 1)];
        SCOPED_TRACE(n);
        EXPECT_EQ(system.Number, n);
        TSystemRecord expected = chiller(treeOrder[n - 1]);
        expected.CatalogNumber = QString(); // neither is stored
        expected.DcLinkFlag = false;
        // Spectra come back with the two decimals they were written with.
        expected.Spectrum[7] = 12.35f;
        // The fiftieth harmonic is expected as its two-decimal text parsed back, so chiller 3's
        // 0.375 becomes 0.38.
        expected.Spectrum[50] = ParseFloatNumber(FloatToFixed(2, expected.Spectrum[50])).value_or(-1);
        EXPECT_EQ(system.Record, expected);
    }
    EXPECT_EQ(read->Systems[1].Record.Spectrum[50], 0.13f);
    EXPECT_EQ(read->Systems[0].Record.Spectrum[50], 0.38f);
}

// A value with more decimals than its list shows is written with the decimals it needs to read back as it is.
TEST_F(ProjectFileTest, SupplyValuesReadBackToTheBitWhateverTheirDecimals) {
    // These values carry more decimals than the usual two: 5.755 and 8.125 are written in full and
    // 3.1 with its one decimal, and all seven must read back bit for bit.
    TProjectRecord& record = project.Record;
    record.UtilityKva = 50000.5f;
    record.UtilityImpedance = 8.125f;
    record.UserImpedance = 5.755f;
    record.UserIsc = 12345.67f;
    record.ExistingVthd = 2.55f;
    record.ExistingIthd = 3.1f;
    record.ExistingIrms = 120.25f;
    ASSERT_TRUE(save());
    const QStringList lines = fileLines(savedFile());
    EXPECT_TRUE(lines.contains(QStringLiteral("5.755")));
    EXPECT_TRUE(lines.contains(QStringLiteral("8.125")));
    EXPECT_TRUE(lines.contains(QStringLiteral("3.1")));
    const std::optional<ProjectData> read = readSaved();
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Record, project.Record);
}

// A named text for every free-text field, and whether the file stays single-byte.
struct ScriptCase {
    const char* name;
    QString text;
    /// Every character of the text has a byte in Windows-1252, so the file is written in it.
    bool singleByte;
};

class ProjectScriptTest : public ProjectFileTest, public ::testing::WithParamInterface<ScriptCase> {};

// Every text a user can type comes back as typed, whatever its script. A project of Western European text
// only is written in Windows-1252, which the format's single-byte readers take; any other, in UTF-8 with its
// mark.
TEST_P(ProjectScriptTest, TextsReadBackAsTypedInTheEncodingTheyNeed) {
    const QString& text = GetParam().text;
    fillProject();
    // The name, the company, a system's identification and two-line notes all take the text, so
    // each place a text is written is covered.
    project.Record.ProjectName = text;
    project.Record.Company = text;
    addSystems({1});
    project.Systems[0].Record.SystemIdentification = text;
    project.Notes = text + QStringLiteral("\n") + text;
    ASSERT_TRUE(save());

    const QByteArray bytes = TestFolder::read(savedFile());
    // The mark is present exactly when the text needs more than Windows-1252.
    EXPECT_EQ(bytes.startsWith("\xEF\xBB\xBF"), !GetParam().singleByte);
    if (GetParam().singleByte) {
        // A single-byte file must equal the Windows-1252 encoding of its own decoded text, so no
        // byte is written that reads differently.
        EXPECT_EQ(bytes, ToWindows1252(fileText(savedFile())).value_or("(no single-byte text)"));
    }
    const std::optional<ProjectData> read = readSaved();
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Record.ProjectName, text);
    EXPECT_EQ(read->Record.Company, text);
    EXPECT_EQ(read->Systems.at(0).Record.SystemIdentification, text);
    EXPECT_EQ(read->Notes, text + QStringLiteral("\n") + text);
    EXPECT_TRUE(messages.messages().empty());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Scripts, ProjectScriptTest, ::testing::Values(
    ScriptCase{"Ascii",          QStringLiteral("Water plant 2"),                                                     true},
    ScriptCase{"French",         QStringLiteral(u"Usine \u00e9lectrique Nord \u2014 \u00e9tape 2 \u2014 Zo\u00eb\u2019s"),  true},
    ScriptCase{"Punctuation",    QStringLiteral(u"\u201cQuoted\u201d \u2018text\u2019 \u2026 \u00a9 \u00b1 \u00fc\u00df \u20ac \u2122"), true},
    ScriptCase{"UndefinedBytes", QStringLiteral(u"Kept \u0081\u008d\u008f\u0090\u009d as read"),                       true},
    ScriptCase{"Polish",         QStringLiteral(u"Zak\u0142ad \u0141\u00f3d\u017a \u017b\u00f3\u0142w"),                    false},
    ScriptCase{"Czech",          QStringLiteral(u"\u010cesk\u00e9 Bud\u011bjovice \u0159\u0161\u017e\u016f"),               false},
    ScriptCase{"Greek",          QStringLiteral(u"\u0397\u03bb\u03b5\u03ba\u03c4\u03c1\u03b9\u03ba\u03cc \u03a9"),          false},
    ScriptCase{"Cjk",            QStringLiteral(u"\u6771\u4eac\u5de5\u5834 \u53d8\u7535\u7ad9 \ud55c\uad6d"),               false},
    ScriptCase{"NarrowSpace",    QStringLiteral(u"Price 12\u202f000 \u20ac"),                                          false},
    ScriptCase{"BeyondThePlane", QStringLiteral(u"Beyond the basic plane \U0001D11E \U0001F50C"),                     false}),
    [](const ::testing::TestParamInfo<ScriptCase>& testCase) { return std::string(testCase.param.name); });
// clang-format on

struct OldFileCase {
    // A label for the test's name.
    const char* name;
    /// The file's byte-order mark, if any.
    QByteArray mark;
    // The raw bytes that serve as both the project name and the note.
    QByteArray line;
    // The text both fields must read as.
    QString shown;
};

class OldFileTest : public ProjectFileTest, public ::testing::WithParamInterface<OldFileCase> {};

// Files made where the format comes from are Windows-1252: the euro sign, curly quotes and dashes of the
// bytes 0x80-0x9F read as what they are and are written back as the same bytes. Earlier versions read them as
// control characters and wrote those into UTF-8 files; such a file reads as the characters they stood for.
TEST_P(OldFileTest, ReadsAndSavesItsCharacters) {
    // The file is the optional mark, a [PROJECT] section and a [NOTES] section, each holding the
    // case's line.
    const std::optional<ProjectData> read = this->read(GetParam().mark + "[PROJECT]\r\n" + GetParam().line +
                                                       "\r\n[NOTES]\r\n" + GetParam().line + "\r\n");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Record.ProjectName, GetParam().shown);
    EXPECT_EQ(read->Notes, GetParam().shown);

    // Saving what was read must give no mark, with both fields as the single-byte encoding of the
    // shown text.
    project = *read;
    ASSERT_TRUE(save());
    const QByteArray saved = TestFolder::read(savedFile());
    const QByteArray singleByte = ToWindows1252(GetParam().shown).value_or("(none)");
    EXPECT_FALSE(saved.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(saved.contains("[PROJECT]\r\n" + singleByte + "\r\n")) << saved.left(200).toStdString();
    EXPECT_TRUE(saved.contains("[NOTES]\r\n" + singleByte + "\r\n"));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, OldFileTest, ::testing::Values(
    OldFileCase{"Latin1Letters",  "", "Usine \xE9lectrique M\xFCnchen \xB0" "C",             QStringLiteral(u"Usine \u00e9lectrique M\u00fcnchen \u00b0C")},
    OldFileCase{"EuroAndQuotes",  "", "\x80 12,000 \x93quoted\x94 \x91it\x92s\x92",       QStringLiteral(u"\u20ac 12,000 \u201cquoted\u201d \u2018it\u2019s\u2019")},
    OldFileCase{"DashesAndMore",  "", "A\x96" "B\x97" "C\x85 \x95 \x99 \x8A\x9A\x8E\x9E\x9F\x8C\x9C\x83\x86\x87\x88\x89\x8B\x9B\x98\x82\x84",
                                  QStringLiteral(u"A\u2013B\u2014C\u2026 \u2022 \u2122 \u0160\u0161\u017d\u017e\u0178\u0152\u0153\u0192\u2020\u2021\u02c6\u2030\u2039\u203a\u02dc\u201a\u201e")},
    OldFileCase{"UndefinedBytes", "", "x\x81\x8D\x8F\x90\x9Dy",                             QStringLiteral(u"x\u0081\u008d\u008f\u0090\u009dy")},
    OldFileCase{"UTF8OfControls", "\xEF\xBB\xBF", "\xC2\x80 \xC2\x93ok\xC2\x94 \xC2\x96",    QStringLiteral(u"\u20ac \u201cok\u201d \u2013")}),
    [](const ::testing::TestParamInfo<OldFileCase>& testCase) { return std::string(testCase.param.name); });
// clang-format on

// A reopened project calculates with the powers it was saved with, in either unit.
TEST_F(ProjectFileTest, MotorPowersReadBackAsTheyWereTyped) {
    // Both units are run; in each, the typed power goes in the field of the project's unit and its
    // conversion in the other.
    for (const bool metricUnits : {true, false}) {
        SCOPED_TRACE(metricUnits ? "kW" : "HP");
        project = NewProjectData(metricUnits);
        addSystems({1, 2, 3});
        const float typed[] = {7.5f, 18.5f, 10.05f};
        for (std::size_t i = 0; i < 3; ++i) {
            TSystemRecord& system = project.Systems[i].Record;
            const float power = typed[i];
            system.PowerkW = metricUnits ? power : static_cast<float>(HpToKw(power));
            system.PowerHP = metricUnits ? static_cast<float>(KwToHp(power)) : power;
            system.PowerFactorOrEfficiency = 0.9125f;
        }
        ASSERT_TRUE(save());
        const std::optional<ProjectData> read = readSaved();
        ASSERT_TRUE(read);
        for (std::size_t i = 0; i < 3; ++i) {
            const TSystemRecord& saved = project.Systems[i].Record;
            // Both fields must come back as saved, whichever of the two was typed.
            EXPECT_EQ(read->Systems.at(i).Record.PowerHP, saved.PowerHP) << i;
            EXPECT_EQ(read->Systems.at(i).Record.PowerkW, saved.PowerkW) << i;
            // An efficiency with four decimals also comes back exactly.
            EXPECT_EQ(read->Systems.at(i).Record.PowerFactorOrEfficiency, 0.9125f) << i;
        }
    }
    EXPECT_TRUE(messages.messages().empty());
}

// In a project in kW the kW is the written HP converted, as typed; in HP it is the HP as held in 32 bits
// converted, as the system page converts it. 5.01 HP is a power where the two differ.
TEST_F(ProjectFileTest, TheKwOfAPowerFollowsTheUnitOfTheFile) {
    const QByteArray system = crlfLines({"[SYSTEM ITEM START]", "MHP=5.01", "[SYSTEM ITEM END]"});
    // HP to kW from the double 5.01 against from the float 5.01f; the assertion confirms the two
    // results differ, without which the test could not tell the cases apart.
    const auto writtenConverted = static_cast<float>(HpToKw(5.01));
    const auto storedConverted = static_cast<float>(HpToKw(static_cast<double>(5.01f)));
    ASSERT_NE(writtenConverted, storedConverted);
    const auto readPower = [this](const QByteArray& content) {
        const std::optional<ProjectData> read = this->read(content);
        return read && read->Systems.size() == 1 ? read->Systems[0].Record : TSystemRecord{};
    };
    // With KW before the block, the kW converts the written text; with HP, it converts the stored
    // float.
    EXPECT_EQ(readPower(crlfLines({"[POWER]", "KW"}) + system).PowerkW, writtenConverted);
    EXPECT_EQ(readPower(crlfLines({"[POWER]", "HP"}) + system).PowerkW, storedConverted);
    // A unit given after the block comes too late for it: the block was already converted as in
    // HP, and PowerHP is the float either way.
    const TSystemRecord unitAfter = readPower(system + crlfLines({"[POWER]", "KW"}));
    EXPECT_EQ(unitAfter.PowerkW, storedConverted) << "a unit said after the systems";
    EXPECT_EQ(unitAfter.PowerHP, 5.01f);
}

TEST_F(ProjectFileTest, NotesDoNotGrowFromSaveToSave) {
    // Each notes value, including empty text, trailing line breaks and blanks at the edges, must
    // read back unchanged and save a second time to the same bytes, so nothing is gained or lost
    // per round trip.
    for (const char* notes : {"", "one", "one\ntwo\n", "one\n\n", "  indented  "}) {
        SCOPED_TRACE(notes);
        project.Notes = QString::fromLatin1(notes);
        ASSERT_TRUE(save());
        const QByteArray first = TestFolder::read(savedFile());
        const std::optional<ProjectData> read = readSaved();
        ASSERT_TRUE(read);
        EXPECT_EQ(read->Notes, QString::fromLatin1(notes));
        // No note line is taken as the value of another section.
        EXPECT_EQ(read->Record.City.text(), QString());
        project.Notes = read->Notes;
        ASSERT_TRUE(save());
        EXPECT_EQ(TestFolder::read(savedFile()), first);
    }
}

TEST_F(ProjectFileTest, CarriageReturnsInNotesAreWrittenAsTheLineBreaksTheyReadBackAs) {
    // A CRLF, a lone CR and a final CR each become a single line break, because that is how the
    // reader splits lines.
    project.Notes = QStringLiteral("one\r\ntwo\rthree\r");
    ASSERT_TRUE(save());
    const std::optional<ProjectData> read = readSaved();
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Notes, QStringLiteral("one\ntwo\nthree\n"));
}

TEST_F(ProjectFileTest, SystemBlocksFollowTheProjectsOrderNotTheirNumbers) {
    // Blocks are written in the order of the vector, here 2 and then 1, not sorted by number.
    addSystems({2, 1});
    ASSERT_TRUE(save());
    const QStringList lines = fileLines(savedFile());
    EXPECT_EQ(lines.filter(QStringLiteral("APP=")), (QStringList{"APP=Chiller 2", "APP=Chiller 1"}));
}

TEST_F(ProjectFileTest, AFailedSaveNamesTheFileAndTheCauseAndKeepsTheOldFile) {
    // A plain file stands where the folder should be, so opening anything inside it fails with
    // ENOTDIR.
    const QString notAFolder = folder.write(QStringLiteral("plain"), "old");
    // WriteProjectFile returns the errno value; SaveProjectFile turns it into a single warning
    // naming the file and the cause.
    EXPECT_EQ(WriteProjectFile(project, notAFolder + QStringLiteral("/project.DRELMProj")), ENOTDIR);
    EXPECT_FALSE(SaveProjectFile(project, messages, notAFolder + QStringLiteral("/project.DRELMProj")));
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].type, MessageType::Warning);
    // CR characters break the message into paragraphs.
    const QString saveAs =
        QStringLiteral("\r\rNothing on the disk was changed, and the project keeps its changes. Save it "
                       "in another folder or on another disk with Save As.");
    EXPECT_EQ(messages.messages()[0].text,
              QStringLiteral(
                  "The project could not be saved as \"%1/project.DRELMProj\".\rThe folder \"%1\" does not "
                  "exist: a file stands in its place or in its path.")
                      .arg(notAFolder) +
                  saveAs);
    // The file that stood in the way keeps its bytes.
    EXPECT_EQ(TestFolder::read(notAFolder), QByteArray("old"));
}

TEST_F(ProjectFileTest, ASaveOntoAFullDiskKeepsTheOldFileAndReportsFailure) {
    const QString file = folder.write(QStringLiteral("project.DRELMProj"), "old");
    // Read after the block, so the limit is lifted again before the checks run.
    bool saved = true;
    {
        // The limit, scoped to this block, stops writing long before the project's end; the
        // message shows this as the "file too large" error.
        const test::FileSizeLimit limit(100);
        saved = save();
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(messages.texts(),
              std::vector<QString>{
                  QStringLiteral("The project could not be saved as \"") + file +
                  QStringLiteral("\".\rThe file would be larger than this disk or your account allows "
                                 "(file too large).\r\rNothing on the disk was changed, and the "
                                 "project keeps its changes. Save it in another folder or on another "
                                 "disk with Save As.")});
    // The old file is untouched and, by the listing below, nothing else is left in the folder, so
    // the save writes aside and replaces the target only on success.
    EXPECT_EQ(TestFolder::read(file), QByteArray("old"));
    // No temporary file stays behind.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("project.DRELMProj")});
}

TEST_F(ProjectFileTest, ReadingAMissingFileShowsTheSystemsMessage) {
    // The message is the system's own text for the error, alone, shown as a warning.
    EXPECT_FALSE(ReadProjectFile(messages, folder.path(QStringLiteral("missing"))));
    EXPECT_EQ(messages.texts(), std::vector<QString>{QStringLiteral("No such file or directory")});
    EXPECT_EQ(messages.messages()[0].type, MessageType::Warning);
}

// ---------------------------------------------------------------------------------------------------------
// Line errors

struct LineErrorCase {
    // A label, the lines appended after the four good ones, and the exact message expected.
    const char* name;
    QStringList lines;
    const char* message;
};

// The table shows a few of the limits: MHP of 0.4, 2000.5 or text fails; MEF must be above 0 and
// at most 1; NSY a whole number up to 250; harmonic orders 01 to 50 with percentages up to 100;
// and a project type of 2 or -1 fails.
class ProjectLineErrorTest : public ProjectFileTest, public ::testing::WithParamInterface<LineErrorCase> {};

// Nothing of a file with an error is read, however much of it was right: each case follows four good lines.
TEST_P(ProjectLineErrorTest, ShowsTheMessageOnceWithTheLineNumber) {
    EXPECT_FALSE(read(crlfLines(QStringList{"[CITY]", "Springfield", "[POWER]", "KW"} + GetParam().lines)));
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].text, QLatin1String(GetParam().message));
    EXPECT_EQ(messages.messages()[0].type, MessageType::Error);
    EXPECT_EQ(messages.messages()[0].buttons, MessageButtons::Ok);
}

// A minimal block with the given line third.
QStringList inBlock(const char* line) {
    return {"[SYSTEM ITEM START]", "APP=Fan", line, "[SYSTEM ITEM END]"};
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, ProjectLineErrorTest, ::testing::Values(
    LineErrorCase{"PowerTooLow",       inBlock("MHP=0.4"),         "MOTOR POWER ERROR : LINE 7 !"},
    LineErrorCase{"PowerTooHigh",      inBlock("MHP=2000.5"),      "MOTOR POWER ERROR : LINE 7 !"},
    LineErrorCase{"PowerNoNumber",     inBlock("MHP=75 HP"),       "MOTOR POWER ERROR : LINE 7 !"},
    LineErrorCase{"TypeTooHigh",       inBlock("ATP=12"),          "SYSTEM TYPE ERROR : LINE 7 !"},
    LineErrorCase{"TypeNoDigit",       inBlock("ATP=-1"),          "SYSTEM TYPE ERROR : LINE 7 !"},
    LineErrorCase{"EfficiencyAbove1",  inBlock("MEF=1.01"),        "MOTOR EFFICIENCY ERROR : LINE 7 !"},
    LineErrorCase{"EfficiencyText",    inBlock("MEF=high"),        "MOTOR EFFICIENCY ERROR : LINE 7 !"},
    LineErrorCase{"EfficiencyZero",    inBlock("MEF=0"),           "MOTOR EFFICIENCY ERROR : LINE 7 !"},
    LineErrorCase{"EfficiencyNegative", inBlock("MEF=-0.9"),       "MOTOR EFFICIENCY ERROR : LINE 7 !"},
    LineErrorCase{"QuantityTooHigh",   inBlock("NSY=251"),         "#SYSTEMS ERROR : LINE 7 !"},
    LineErrorCase{"QuantityFraction",  inBlock("NSY=1.5"),         "#SYSTEMS ERROR : LINE 7 !"},
    LineErrorCase{"QuantityNegative",  inBlock("NSY=-1"),          "#SYSTEMS ERROR : LINE 7 !"},
    LineErrorCase{"HarmonicOrder51",   inBlock("H51=5.0"),         "HARMONIC NUMBER OUT OF RANGE ERROR : LINE 7 !"},
    LineErrorCase{"HarmonicOrder00",   inBlock("H00=5.0"),         "HARMONIC NUMBER OUT OF RANGE ERROR : LINE 7 !"},
    LineErrorCase{"HarmonicAbove100",  inBlock("H05=100.01"),      "HARMONIC PERCENTAGE OUT OF RANGE ERROR : LINE 7 !"},
    LineErrorCase{"HarmonicHuge",      inBlock("H05=-1e39"),       "HARMONIC PERCENTAGE OUT OF RANGE ERROR : LINE 7 !"},
    LineErrorCase{"ProjectType2",      (QStringList{"[PROJECT-TYPE]", "2"}),  "PROJECT TYPE ERROR : LINE 6 !"},
    LineErrorCase{"ProjectTypeMinus",  (QStringList{"[PROJECT-TYPE]", "-1"}), "PROJECT TYPE ERROR : LINE 6 !"},
    // An error on the last line of the file fails the pass too.
    LineErrorCase{"LastLine",          (QStringList{"[SYSTEM ITEM START]", "MHP=0"}), "MOTOR POWER ERROR : LINE 6 !"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });
// clang-format on

TEST_F(ProjectFileTest, ABlockWithMoreThan55KeyLinesFailsAtItsEnd) {
    // APP, ATP, MHP, MEF, NSY and H01 to H50 make 55 key lines; the extra MEF is the 56th.
    QStringList lines{"[SYSTEM ITEM START]", "APP=Fan", "ATP=1", "MHP=10", "MEF=0.9", "NSY=1"};
    for (int h = 1; h <= 50; ++h)
        lines.append(QStringLiteral("H%1=1.00").arg(h, 2, 10, QChar(u'0')));
    lines.append(QStringLiteral("MEF=0.9"));
    lines.append(QStringLiteral("[SYSTEM ITEM END]"));
    EXPECT_FALSE(read(crlfLines(lines)));
    EXPECT_EQ(messages.texts(), std::vector<QString>{QStringLiteral("ITEM INFORMATION ERROR : LINE 58 !")});
}

TEST_F(ProjectFileTest, LineNumbersAboveFiveDigitsAreCutInTheMessage) {
    QByteArray content = "[SYSTEM ITEM START]\r\n" + QByteArray("\r\n").repeated(123454) + "MHP=0\r\n";
    EXPECT_FALSE(read(content));
    EXPECT_EQ(messages.texts(), std::vector<QString>{QStringLiteral("MOTOR POWER ERROR : LINE 12345 !")});
}

TEST_F(ProjectFileTest, AnOpenBlockAtTheEndIsAConfirmationMessage) {
    // The last block is opened and never closed, which fails the read with a confirmation-type
    // message rather than an error.
    EXPECT_FALSE(
        read(crlfLines({"[SYSTEM ITEM START]", "APP=Fan", "[SYSTEM ITEM END]", "[SYSTEM ITEM START]"})));
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].text, QStringLiteral("ITEM NOT CLOSED ERROR !"));
    EXPECT_EQ(messages.messages()[0].type, MessageType::Confirmation);
    EXPECT_EQ(messages.messages()[0].buttons, MessageButtons::Ok);
}

TEST_F(ProjectFileTest, AFileOfMoreSystemsThanTheProgramHoldsFailsAndSaysHowManyItHolds) {
    const QByteArray block = crlfLines({"[SYSTEM ITEM START]", "APP=Fan", "[SYSTEM ITEM END]"});
    // Exactly MaxSystems blocks read without a message, numbered 1 to MaxSystems.
    const std::optional<ProjectData> largest = read(block.repeated(MaxSystems));
    ASSERT_TRUE(largest);
    ASSERT_EQ(largest->Systems.size(), static_cast<std::size_t>(MaxSystems));
    EXPECT_EQ(largest->Systems.back().Number, MaxSystems);
    EXPECT_TRUE(messages.messages().empty());
    // The count goes on past the 251st block, to the end of the file.
    for (const auto& [blocks, said] : {std::pair{MaxSystems + 1, "251"}, std::pair{MaxSystems + 9, "259"}}) {
        messages.clear();
        // The message counts every block in the file, 251 or 259, names the file and states the
        // limit of 250.
        EXPECT_FALSE(read(block.repeated(blocks)));
        EXPECT_EQ(messages.texts(),
                  std::vector<QString>{
                      QStringLiteral("\"%1\" cannot be opened: it holds %2 systems, and the program "
                                     "holds up to 250 in a project.")
                          .arg(folder.path(QStringLiteral("read.DRELMProj")), QLatin1String(said))});
        EXPECT_EQ(messages.messages()[0].type, MessageType::Error);
    }
}

TEST_F(ProjectFileTest, TheCheckOfAFileSaysWhetherItOpensWithTheReadersMessage) {
    const QString good = folder.write(QStringLiteral("good.DRELMProj"),
                                      crlfLines({"[CITY]", "Shelbyville", "[POWER]", "HP", "[NOTES]", "note",
                                                 "[SYSTEM ITEM START]", "APP=Fan", "[SYSTEM ITEM END]"}));
    const QString bad = folder.write(QStringLiteral("bad.DRELMProj"),
                                     crlfLines({"[CITY]", "Shelbyville", "[SYSTEM ITEM START]", "ATP=99"}));

    EXPECT_TRUE(CheckProjectFile(messages, good));
    EXPECT_FALSE(CheckProjectFile(messages, bad));

    // The check shows only the bad file's message, the same one a read gives.
    EXPECT_EQ(messages.texts(), std::vector<QString>{QStringLiteral("SYSTEM TYPE ERROR : LINE 4 !")});
}

// ---------------------------------------------------------------------------------------------------------
// Section values

struct ValueCase {
    // A section keyword, its value line, the record field it sets, and the value that field must
    // hold.
    const char* section;
    const char* value;
    float TProjectRecord::*field;
    float expected;
};

class ProjectValueTest : public ProjectFileTest, public ::testing::WithParamInterface<ValueCase> {};

// Out-of-range values are clamped to the nearest limit and unreadable ones keep the field's start
// value, both without a message. By the table, [XK1] is held between 50 and 100000, a trailing
// blank makes a value unreadable while leading blanks are skipped, 1e39 is beyond a float and
// unreadable, and [FBS] rounds halves to the even neighbour and stops at 65.
TEST_P(ProjectValueTest, ClampsOrFallsBackToTheDefaultSilently) {
    const std::optional<ProjectData> read = this->read(crlfLines({GetParam().section, GetParam().value}));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Record.*GetParam().field, GetParam().expected);
    EXPECT_TRUE(messages.messages().empty());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, ProjectValueTest, ::testing::Values(
    ValueCase{"[XK1]",  "250000",  &TProjectRecord::UtilityKva,      100000},
    ValueCase{"[XK1]",  "20",      &TProjectRecord::UtilityKva,      50},
    ValueCase{"[XK1]",  "75000 ",  &TProjectRecord::UtilityKva,      50000},  // trailing blank: unreadable
    ValueCase{"[XK1]",  "  75000", &TProjectRecord::UtilityKva,      75000},
    ValueCase{"[XK1]",  "1e39",    &TProjectRecord::UtilityKva,      50000},
    ValueCase{"[XV1]",  "x",       &TProjectRecord::UtilityVoltage,  13800},
    ValueCase{"[XZ1]",  "0.001",   &TProjectRecord::UtilityImpedance, 0.01f},
    ValueCase{"[XS1]",  "500",     &TProjectRecord::UtilityIsc,      500},
    ValueCase{"[XK2]",  "abc",     &TProjectRecord::UserKva,         1500},
    ValueCase{"[XV2]",  "208",     &TProjectRecord::UserVoltage,     208},
    ValueCase{"[XZ2]",  "31",      &TProjectRecord::UserImpedance,   30},
    ValueCase{"[XS2]",  "?",       &TProjectRecord::UserIsc,         10000},
    ValueCase{"[FBS]",  "62.5",    &TProjectRecord::SourceFrequency, 62},      // halves to the even neighbour
    ValueCase{"[FBS]",  "63.5",    &TProjectRecord::SourceFrequency, 64},
    ValueCase{"[FBS]",  "99",      &TProjectRecord::SourceFrequency, 65},
    ValueCase{"[VTHD]", "80.5",    &TProjectRecord::ExistingVthd,    80},
    ValueCase{"[ITHD]", "4.5",     &TProjectRecord::ExistingIthd,    4.5f},
    ValueCase{"[XLDI]", "-5",      &TProjectRecord::ExistingIrms,    0}));
// clang-format on

TEST_F(ProjectFileTest, AFileWithoutSectionsGivesTheStartValues) {
    // Empty content reads as the record ClearProjectEdit gives, which has no project type (-1)
    // where a new project has 1.
    const std::optional<ProjectData> read = this->read("");
    ASSERT_TRUE(read);
    TProjectRecord expected;
    ClearProjectEdit(expected);
    EXPECT_EQ(read->Record, expected);
    EXPECT_TRUE(read->Notes.isEmpty());
    EXPECT_FALSE(read->MetricUnits);
    EXPECT_TRUE(read->Systems.empty());
    EXPECT_EQ(expected.ProjectType, -1);
    EXPECT_EQ(expected.UtilityKva, 50000.0f);
    EXPECT_EQ(expected.UserImpedance, 5.75f);
    EXPECT_EQ(expected.SourceFrequency, 60.0f);
    EXPECT_TRUE(expected.UtilityName.isEmpty());
}

TEST_F(ProjectFileTest, TextValuesAreTheRawLineCutToTheFieldAndLastOneWins) {
    // Each value line overwrites its field, so Contact ends as "[city]"; the empty line under
    // [UTL] leaves the name empty, and blanks around "[COMPANY]" still leave it a keyword.
    const std::optional<ProjectData> read =
        this->read(crlfLines({"[STATE]", "Texas", "[CONTACT]", "  first  ", "   ", "[city]", "[UTL]", "",
                              "  [COMPANY]  ", "Works"}));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Record.State, QStringLiteral("Te"));
    // A blank line is ignored; a keyword in other letters is a value of the current section.
    EXPECT_EQ(read->Record.Contact, QStringLiteral("[city]"));
    EXPECT_TRUE(read->Record.UtilityName.isEmpty());
    EXPECT_EQ(read->Record.Company, QStringLiteral("Works"));
}

TEST_F(ProjectFileTest, ProjectTypeAndTransformerModeTakeWholeNumbers) {
    // A failed read gives a default record, which the expectations below would then miss.
    const auto recordOf = [this](const QStringList& lines) {
        return read(crlfLines(lines)).value_or(ProjectData{}).Record;
    };
    // Halves round to the even neighbour, so 0.5 gives 0 and 1.5 gives 2; with no [PROJECT-TYPE]
    // line the type stays -1, and 1e300, beyond a float, gives 0.
    const TProjectRecord typed = recordOf({"[PROJECT-TYPE]", "0", "[XFMR]", "0.5"});
    EXPECT_EQ(typed.ProjectType, 0);
    EXPECT_EQ(typed.TransformerSpecMode, 0);
    const TProjectRecord untyped = recordOf({"[XFMR]", "1.5"});
    EXPECT_EQ(untyped.TransformerSpecMode, 2);
    EXPECT_EQ(untyped.ProjectType, -1);
    EXPECT_EQ(recordOf({"[XFMR]", "1e300"}).TransformerSpecMode, 0);
    EXPECT_TRUE(messages.messages().empty());
}

struct PowerCase {
    const char* name;
    QStringList lines;
    bool metric;
};

class ProjectPowerTest : public ProjectFileTest, public ::testing::WithParamInterface<PowerCase> {};

// Only "KW" in capitals under [POWER] makes the project metric; blank lines before it are skipped
// and blanks around it allowed, while "HP", "kw" or a KW under another section leave HP.
TEST_P(ProjectPowerTest, GivesTheProjectsUnit) {
    const std::optional<ProjectData> read = this->read(crlfLines(GetParam().lines));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->MetricUnits, GetParam().metric);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, ProjectPowerTest, ::testing::Values(
    PowerCase{"Kilowatt",   {"[POWER]", "", "KW", ""}, true},
    PowerCase{"Horsepower", {"[POWER]", "HP"},         false},
    PowerCase{"LowerCase",  {"[POWER]", "kw"},         false},
    PowerCase{"Missing",    {"[PROJECT]", "KW"},       false},
    PowerCase{"Blanks",     {"[POWER]", "  KW  "},     true}),
    [](const auto& testCase) { return std::string(testCase.param.name); });
// clang-format on

// ---------------------------------------------------------------------------------------------------------
// System blocks

TEST_F(ProjectFileTest, BlocksStartClearedAndTakeTheirKeyLines) {
    // The APP line before any block belongs to no system. Inside a block each key line fills its
    // field, and the empty second block reads as a cleared record with a quantity of one.
    const std::optional<ProjectData> read = this->read(crlfLines(
        {"APP=Before any block", "[SYSTEM ITEM START]", "APP=   Pump  ", "ATP=10", "MHP= 50", "MEF=0.9",
         "H05=5", "H07=5.0", "H11= 3.5", "[SYSTEM ITEM END]", "[SYSTEM ITEM START]", "[SYSTEM ITEM END]"}));
    ASSERT_TRUE(read);
    ASSERT_EQ(read->Systems.size(), 2u);
    EXPECT_EQ(read->Systems[0].Number, 1);
    EXPECT_EQ(read->Systems[1].Number, 2);
    const TSystemRecord& pump = read->Systems[0].Record;
    EXPECT_EQ(pump.SystemIdentification, QStringLiteral("   Pump")); // the key's value, blanks after "=" kept
    EXPECT_EQ(pump.ApplicationType, 10);
    EXPECT_EQ(pump.PowerHP, 50.0f);
    EXPECT_EQ(pump.PowerkW, 37.3f);
    EXPECT_EQ(pump.PowerFactorOrEfficiency, 0.9f);
    EXPECT_EQ(pump.Quantity, 1);       // no NSY= line
    EXPECT_EQ(pump.Spectrum[5], 0.0f); // "H05=5" is too short to count
    EXPECT_EQ(pump.Spectrum[7], 5.0f);
    EXPECT_EQ(pump.Spectrum[11], 3.5f);
    TSystemRecord empty;
    empty.Quantity = 1;
    EXPECT_EQ(read->Systems[1].Record, empty);
}

TEST_F(ProjectFileTest, KeyLinesBetweenBlocksAreDroppedByTheNextStart) {
    // Key lines after an end belong to no block, and the next start clears them, so the second
    // system keeps its own name and a quantity of 1.
    const std::optional<ProjectData> read =
        this->read(crlfLines({"[SYSTEM ITEM START]", "APP=One", "[SYSTEM ITEM END]", "APP=Stray", "NSY=9",
                              "[SYSTEM ITEM START]", "APP=Two", "[SYSTEM ITEM END]"}));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Systems.at(1).Record.SystemIdentification, QStringLiteral("Two"));
    EXPECT_EQ(read->Systems.at(1).Record.Quantity, 1);
}

// The first block keeps type 10; BYR= in the second turns its 11 into 1, and the third block's 0
// becomes 1 too, so the effect lasts to the end of the file.
TEST_F(ProjectFileTest, ByrMakesThisAndEveryLaterSystemASixPulseDrive) {
    const QByteArray content =
        crlfLines({"[SYSTEM ITEM START]", "ATP=10", "[SYSTEM ITEM END]", "[SYSTEM ITEM START]", "ATP=11",
                   "BYR=", "[SYSTEM ITEM END]", "[SYSTEM ITEM START]", "ATP=0", "[SYSTEM ITEM END]"});
    const std::optional<ProjectData> read = this->read(content);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->Systems.size(), 3u);
    EXPECT_EQ(read->Systems[0].Record.ApplicationType, 10);
    EXPECT_EQ(read->Systems[1].Record.ApplicationType, 1);
    EXPECT_EQ(read->Systems[2].Record.ApplicationType, 1);
}

// Note lines are kept with their blanks and empty lines; UNM= and NTS= lines inside a block are
// added to the notes as whole lines after the note section's own.
TEST_F(ProjectFileTest, NotesTakeEveryLineAsReadAndTheUserAndNoteKeys) {
    const std::optional<ProjectData> read =
        this->read(crlfLines({"[NOTES]", "  first  ", "", "last", "[SYSTEM ITEM START]", "UNM=Someone",
                              "NTS=A note", "[SYSTEM ITEM END]"}));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Notes, QStringLiteral("  first  \n\nlast\nUNM=Someone\nNTS=A note"));
}

// A lone CR also ends a line, the UTF-8 mark switches the decoding, and the last line needs no
// line end.
TEST_F(ProjectFileTest, ReadsAUtf8MarkAndCarriageReturnLineEnds) {
    const std::optional<ProjectData> read =
        this->read("\xEF\xBB\xBF[CITY]\rM\xC3\xBCnchen\r[SYSTEM ITEM START]\rMHP=10\r[SYSTEM ITEM END]");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Record.City, QStringLiteral(u"M\u00fcnchen"));
    ASSERT_EQ(read->Systems.size(), 1u);
    EXPECT_EQ(read->Systems[0].Record.PowerHP, 10.0f);
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(ProjectFileTest, RefusesFilesInUtf16OrFarTooLargeWithAWarning) {
    // Putting a zero byte after each character gives little-endian UTF-16; it is refused both with
    // its FF FE mark and without.
    QByteArray utf16;
    for (char c : QByteArray("[CITY]\r\nSpringfield\r\n"))
        utf16 += QByteArray(1, c) + '\0';
    // The spaces and the section after them make the file larger than ProjectFileSizeLimit.
    const QByteArray tooLarge = QByteArray(ProjectFileSizeLimit + 1 - 8, ' ') + "\r\n[CITY]\r\n";
    for (const QByteArray& content : {"\xFF\xFE" + utf16, utf16, tooLarge}) {
        messages.clear();
        EXPECT_FALSE(read(content));
        ASSERT_EQ(messages.messages().size(), 1u);
        EXPECT_EQ(messages.messages()[0].type, MessageType::Warning);
    }
}

TEST_F(ProjectFileTest, ALargestFileOfNotesLoads) {
    // 64-byte lines are added for as long as the file stays within ProjectFileSizeLimit, so this
    // is the largest file of notes the limit lets through.
    QByteArray notes = "[NOTES]\r\n";
    while (notes.size() + 64 <= ProjectFileSizeLimit)
        notes += QByteArray(62, 'n') + "\r\n";
    EXPECT_TRUE(read(notes));
    EXPECT_TRUE(messages.messages().empty());
}

#if defined(__SANITIZE_ADDRESS__)
// Set when built with the address sanitizer, detected by GCC's macro or Clang's feature test.
#define DRELM_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DRELM_ADDRESS_SANITIZER 1
#endif
#endif

// The read runs in a forked child whose address space is capped at what it maps now plus 48 MiB,
// which the note lines exceed; the reader must then fail with a message, not throw.
TEST_F(ProjectFileTest, RunningOutOfMemoryWhileReadingIsReported) {
#ifdef DRELM_ADDRESS_SANITIZER
    GTEST_SKIP() << "the address sanitizer reserves far more address space than a memory limit leaves";
#else
    // The first field of /proc/self/statm is the total program size in pages; times the page size
    // it gives bytes, and 0 if the file cannot be read.
    const auto mappedMemory = [] {
        QFile statm(QStringLiteral("/proc/self/statm"));
        if (!statm.open(QIODevice::ReadOnly))
            return std::size_t{0};
        return static_cast<std::size_t>(statm.readLine().split(' ').front().toULongLong()) *
               static_cast<std::size_t>(::getpagesize());
    };
    // Four million empty note lines, each a text of its own: some hundred megabytes.
    const QString file = folder.write(QStringLiteral("notes.DRELMProj"),
                                      "[NOTES]\n" + QByteArray(ProjectFileSizeLimit - 8, '\n'));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // 48 << 20 is 48 MiB.
        const rlim_t room = 48u << 20;
        const rlimit limit{mappedMemory() + room, RLIM_INFINITY};
        ::setrlimit(RLIMIT_AS, &limit);
        try {
            // Exit code 0 only when the read failed and its one message is the system's
            // out-of-memory text, 1 for any other outcome; _exit leaves the child without running
            // the test framework's cleanup.
            const bool read = ReadProjectFile(messages, file).has_value();
            const bool reported = messages.messages().size() == 1 &&
                                  messages.messages()[0].text == QStringLiteral("Cannot allocate memory");
            ::_exit(!read && reported ? 0 : 1);
        } catch (...) {
            ::_exit(2); // what would have ended the program
        }
    }
    int status = 0;
    // The parent waits for the child and passes only on a normal exit with code 0.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
#endif
}

// The byte 0x1A ends the read, so the block after it, whose MHP=0 would be an error, is never
// seen.
TEST_F(ProjectFileTest, CtrlZEndsTheFile) {
    const std::optional<ProjectData> read =
        this->read("[CITY]\r\nSpringfield\r\n\x1a[SYSTEM ITEM START]\r\nMHP=0\r\n");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Record.City, QStringLiteral("Springfield"));
    EXPECT_TRUE(messages.messages().empty());
}

} // namespace
} // namespace drelm::model
