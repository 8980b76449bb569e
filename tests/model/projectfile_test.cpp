#include "model/projectfile.h"
#include "model/numbertext.h"
#include "model/textfile.h"
#include "model/units.h"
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

/// Stands for the editor's notes field and for Program Setup with its settings value.
class FakeReaderHost final : public ProjectReaderHost {
public:
    void setNotes(const QString& text) override { notes = text; }
    void showPowerUnit(bool metric) override { shownUnits.push_back(metric); }
    void storePowerUnit(bool metric) override { storedUnits.push_back(metric); }

    QString notes = QStringLiteral("(never set)");
    std::vector<bool> shownUnits;
    std::vector<bool> storedUnits;
};

/// A saved file's text: UTF-8 after its byte-order mark, Windows-1252 without one.
QString fileText(const QString& fileName) {
    const QByteArray bytes = TestFolder::read(fileName);
    return bytes.startsWith("\xEF\xBB\xBF") ? QString::fromUtf8(bytes.mid(3)) : FromWindows1252(bytes);
}

QStringList fileLines(const QString& fileName) {
    QString text = fileText(fileName);
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n")));
    text.chop(2);
    return text.split(QStringLiteral("\r\n"));
}

class ProjectFileTest : public ::testing::Test {
protected:
    std::unique_ptr<ProjectGlobals> globals = std::make_unique<ProjectGlobals>();
    test::ScriptedMessageService messages;
    FakeReaderHost host;
    TestFolder folder;
    TProjectEditorFields fields;
    // Stands for the editor's tree; tests fill ReportSystemList themselves.
    std::function<void()> buildSystemOrder = [] {};

    ProjectFileTest() {
        globals->ProjectType = 1;
    }

    bool save(const QString& name = QStringLiteral("project.DRELMProj")) {
        return SaveProjectFile(*globals, fields, buildSystemOrder, messages, folder.path(name));
    }

    bool load(const QByteArray& content, std::uint16_t mode = ProjectLoadMode) {
        return LoadProjectFile(*globals, host, messages,
                               folder.write(QStringLiteral("read.DRELMProj"), content), mode);
    }

    void fillProject() {
        TProjectRecord& record = globals->ProjectRecord;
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
        fields = {1,      "50000", "13800", "8.00", "10000", "1500", "480",
                  "5.75", "12000", "50",    "2.5",  "3.0",   "120",  "Line one\nLine two"};
    }

    /// Systems 1..count; the tree shows them in the given order.
    void addSystems(std::initializer_list<int> treeOrder) {
        globals->SystemCount = static_cast<int>(treeOrder.size());
        int position = 1;
        for (int n : treeOrder)
            globals->ReportSystemList[position++] = n;
        for (int n = 1; n <= globals->SystemCount; ++n) {
            TSystemRecord& system = globals->SystemRecords[n];
            system.SystemIdentification = QStringLiteral("Chiller %1").arg(n);
            system.ApplicationType = n;
            system.PowerHP = 25.0f * static_cast<float>(n);
            system.PowerkW = 99; // not stored: the reader recomputes it
            system.PowerFactorOrEfficiency = 0.955f;
            system.Quantity = static_cast<std::uint16_t>(n + 1);
            system.CatalogNumber = QStringLiteral("not stored");
            system.DcLinkFlag = true;
            system.Spectrum = FundamentalOnlySpectrum();
            system.Spectrum[5] = 31.25f;
            system.Spectrum[7] = 12.345f;
            system.Spectrum[50] = 0.125f * static_cast<float>(n);
        }
    }
};

TEST_F(ProjectFileTest, WritesTheFormatLineByLine) {
    fillProject();
    globals->MetricUnits = true;
    addSystems({2, 1});
    globals->SystemRecords[2].ApplicationType = 1;
    globals->SystemRecords[2].PowerHP = 75;
    globals->SystemRecords[2].Quantity = 2;

    ASSERT_TRUE(save());

    const QStringList lines = fileLines(folder.path(QStringLiteral("project.DRELMProj")));
    const QStringList head{"[FILE INFO]", "", "FILE TYPE  : TAMAREL HARMONICS SYSTEMS FILE 1.1.0.0"};
    EXPECT_EQ(lines.mid(0, 3), head);
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("DATE       : ")));
    const QStringList project{"",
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
    EXPECT_EQ(lines.mid(4, project.size()), project);
    // Tree order: system 2 first. 75 HP, 95.5 %, two of them, 31.25 % fifth harmonic.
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
    const qsizetype block = 4 + project.size();
    EXPECT_EQ(lines.mid(block, firstBlock.size()), firstBlock);
    EXPECT_EQ(lines.mid(block + 55, 4),
              (QStringList{"H50=0.25", "[SYSTEM ITEM END]", "", "[SYSTEM ITEM START]"}));
    EXPECT_EQ(lines[block + 59], QStringLiteral("APP=Chiller 1"));
    EXPECT_EQ(lines.mid(block + 113), (QStringList{"H50=0.13", "[SYSTEM ITEM END]", ""}));
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(ProjectFileTest, WithoutSystemsTheFileEndsWithTheNotes) {
    fields.NotesDummy.clear();
    ASSERT_TRUE(save());
    const QByteArray bytes = TestFolder::read(folder.path(QStringLiteral("project.DRELMProj")));
    // Empty notes give one empty line.
    EXPECT_TRUE(bytes.endsWith("\r\n[NOTES]\r\n\r\n")) << bytes.right(40).toStdString();
}

TEST_F(ProjectFileTest, ReadsBackWhatItWrote) {
    fillProject();
    addSystems({3, 1, 2});
    ASSERT_TRUE(save());
    const QString file = folder.path(QStringLiteral("project.DRELMProj"));

    ASSERT_TRUE(LoadProjectFile(*globals, host, messages, file, ProjectCheckMode));
    ASSERT_TRUE(LoadProjectFile(*globals, host, messages, file, ProjectLoadMode));

    EXPECT_TRUE(messages.messages().empty());
    TProjectRecord expected = globals->ProjectRecord;
    expected.ProjectType = 1;
    expected.TransformerSpecMode = 1;
    expected.UtilityKva = 50000;
    expected.UtilityVoltage = 13800;
    expected.UtilityImpedance = 8;
    expected.UtilityIsc = 10000;
    expected.UserKva = 1500;
    expected.UserVoltage = 480;
    expected.UserImpedance = 5.75f;
    expected.UserIsc = 12000;
    expected.SourceFrequency = 50;
    expected.ExistingVthd = 2.5f;
    expected.ExistingIthd = 3;
    expected.ExistingIrms = 120;
    EXPECT_EQ(globals->ProjectEdit, expected);
    EXPECT_EQ(host.notes, QStringLiteral("Line one\nLine two"));
    ASSERT_EQ(globals->SystemCount, 3);
    const int treeOrder[] = {3, 1, 2};
    for (int n = 1; n <= 3; ++n) {
        const TSystemRecord& read = globals->SystemRecords[n];
        SCOPED_TRACE(n);
        EXPECT_EQ(read.SystemIdentification, QStringLiteral("Chiller %1").arg(treeOrder[n - 1]));
        EXPECT_EQ(read.ApplicationType, treeOrder[n - 1]);
        EXPECT_EQ(read.PowerHP, 25.0f * static_cast<float>(treeOrder[n - 1]));
        EXPECT_EQ(read.PowerkW, static_cast<float>(HpToKw(static_cast<double>(read.PowerHP))));
        EXPECT_EQ(read.Quantity, treeOrder[n - 1] + 1);
        EXPECT_TRUE(read.CatalogNumber.isEmpty());
        EXPECT_FALSE(read.DcLinkFlag);
    }
    // Spectra come back with the two decimals they were written with.
    EXPECT_EQ(globals->SystemRecords[1].Spectrum[7], 12.35f);
    EXPECT_EQ(globals->SystemRecords[1].Spectrum[50], 0.38f);
    EXPECT_EQ(globals->SystemRecords[2].Spectrum[5], 31.25f);
}

struct ScriptCase {
    const char* name;
    QString text;
    /// Every character of the text has a byte in Windows-1252, so the file is written in it.
    bool singleByte;
};

class ProjectScriptTest : public ProjectFileTest, public ::testing::WithParamInterface<ScriptCase> {};

// Every text a user can type comes back as typed, whatever its script. A project of Western European text only
// is written in Windows-1252, which the format's single-byte readers take; any other, in UTF-8 with its mark.
TEST_P(ProjectScriptTest, TextsReadBackAsTypedInTheEncodingTheyNeed) {
    const QString& text = GetParam().text;
    fillProject();
    globals->ProjectRecord.ProjectName = text;
    globals->ProjectRecord.Company = text;
    addSystems({1});
    globals->SystemRecords[1].SystemIdentification = text;
    fields.NotesDummy = text + QStringLiteral("\n") + text;
    ASSERT_TRUE(save());
    const QString file = folder.path(QStringLiteral("project.DRELMProj"));

    const QByteArray bytes = TestFolder::read(file);
    EXPECT_EQ(bytes.startsWith("\xEF\xBB\xBF"), !GetParam().singleByte);
    if (GetParam().singleByte) {
        EXPECT_EQ(bytes, ToWindows1252(fileText(file)).value_or("(no single-byte text)"));
    }
    ASSERT_TRUE(LoadProjectFile(*globals, host, messages, file, ProjectLoadMode));
    EXPECT_EQ(globals->ProjectEdit.ProjectName, text);
    EXPECT_EQ(globals->ProjectEdit.Company, text);
    EXPECT_EQ(globals->SystemRecords[1].SystemIdentification, text);
    EXPECT_EQ(host.notes, text + QStringLiteral("\n") + text);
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
    const char* name;
    /// The file's byte-order mark, if any.
    QByteArray mark;
    QByteArray line;
    QString shown;
};

class OldFileTest : public ProjectFileTest, public ::testing::WithParamInterface<OldFileCase> {};

// Files made where the format comes from are Windows-1252: the euro sign, curly quotes and dashes of the bytes
// 0x80-0x9F read as what they are and are written back as the same bytes. Earlier versions read them as
// control characters and wrote those into UTF-8 files; such a file reads as the characters they stood for.
TEST_P(OldFileTest, ReadsAndSavesItsCharacters) {
    ASSERT_TRUE(load(GetParam().mark + "[PROJECT]\r\n" + GetParam().line + "\r\n[NOTES]\r\n" + GetParam().line + "\r\n"));
    EXPECT_EQ(globals->ProjectEdit.ProjectName, GetParam().shown);
    EXPECT_EQ(host.notes, GetParam().shown);

    globals->ProjectRecord = globals->ProjectEdit;
    fields.NotesDummy = host.notes;
    ASSERT_TRUE(save());
    const QByteArray saved = TestFolder::read(folder.path(QStringLiteral("project.DRELMProj")));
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
    for (const bool metricUnits : {true, false}) {
        SCOPED_TRACE(metricUnits ? "kW" : "HP");
        globals->MetricUnits = metricUnits;
        addSystems({1, 2, 3});
        const float typed[] = {7.5f, 18.5f, 10.05f};
        for (int n = 1; n <= 3; ++n) {
            TSystemRecord& system = globals->SystemRecords[n];
            const float power = typed[n - 1];
            system.PowerkW = metricUnits ? power : static_cast<float>(HpToKw(power));
            system.PowerHP = metricUnits ? static_cast<float>(KwToHp(power)) : power;
            system.PowerFactorOrEfficiency = 0.9125f;
        }
        const auto saved = globals->SystemRecords;
        ASSERT_TRUE(save());
        ASSERT_TRUE(LoadProjectFile(*globals, host, messages, folder.path(QStringLiteral("project.DRELMProj")),
                                    ProjectLoadMode));
        for (int n = 1; n <= 3; ++n) {
            EXPECT_EQ(globals->SystemRecords[n].PowerHP, saved[n].PowerHP) << n;
            EXPECT_EQ(globals->SystemRecords[n].PowerkW, saved[n].PowerkW) << n;
            EXPECT_EQ(globals->SystemRecords[n].PowerFactorOrEfficiency, 0.9125f) << n;
        }
    }
    EXPECT_TRUE(messages.messages().empty());
}

// In a project in kW the kW is the written HP converted, as typed; in HP it is the HP as held in 32 bits
// converted, as the system page converts it. 5.01 HP is a power where the two differ.
TEST_F(ProjectFileTest, TheKwOfAPowerFollowsTheUnitOfTheFile) {
    const QByteArray system = crlfLines({"[SYSTEM ITEM START]", "MHP=5.01", "[SYSTEM ITEM END]"});
    const auto writtenConverted = static_cast<float>(HpToKw(5.01));
    const auto storedConverted = static_cast<float>(HpToKw(static_cast<double>(5.01f)));
    ASSERT_NE(writtenConverted, storedConverted);
    ASSERT_TRUE(load(crlfLines({"[POWER]", "KW"}) + system));
    EXPECT_EQ(globals->SystemRecords[1].PowerkW, writtenConverted);
    ASSERT_TRUE(load(crlfLines({"[POWER]", "HP"}) + system));
    EXPECT_EQ(globals->SystemRecords[1].PowerkW, storedConverted);
    ASSERT_TRUE(load(system + crlfLines({"[POWER]", "KW"})));
    EXPECT_EQ(globals->SystemRecords[1].PowerkW, storedConverted) << "a unit said after the systems";
    EXPECT_EQ(globals->SystemRecords[1].PowerHP, 5.01f);
}

TEST_F(ProjectFileTest, NotesDoNotGrowFromSaveToSave) {
    const QString file = folder.path(QStringLiteral("project.DRELMProj"));
    for (const char* notes : {"", "one", "one\ntwo\n", "one\n\n", "  indented  "}) {
        SCOPED_TRACE(notes);
        fields.NotesDummy = QString::fromLatin1(notes);
        ASSERT_TRUE(save());
        const QByteArray first = TestFolder::read(file);
        ASSERT_TRUE(LoadProjectFile(*globals, host, messages, file, ProjectLoadMode));
        fields.NotesDummy = host.notes;
        ASSERT_TRUE(save());
        EXPECT_EQ(TestFolder::read(file), first);
        EXPECT_EQ(host.notes, QString::fromLatin1(notes));
        EXPECT_EQ(globals->ProjectEdit.City.text(), QString());
    }
}

TEST_F(ProjectFileTest, CarriageReturnsInNotesAreWrittenAsTheLineBreaksTheyReadBackAs) {
    fields.NotesDummy = QStringLiteral("one\r\ntwo\rthree\r");
    ASSERT_TRUE(save());
    ASSERT_TRUE(LoadProjectFile(*globals, host, messages, folder.path(QStringLiteral("project.DRELMProj")),
                                ProjectLoadMode));
    EXPECT_EQ(host.notes, QStringLiteral("one\ntwo\nthree\n"));
}

TEST_F(ProjectFileTest, SystemBlocksFollowTheTreeThatBuildSystemOrderGives) {
    addSystems({1, 2});
    buildSystemOrder = [this] {
        globals->ReportSystemList[1] = 2;
        globals->ReportSystemList[2] = 1;
    };
    ASSERT_TRUE(save());
    const QStringList lines = fileLines(folder.path(QStringLiteral("project.DRELMProj")));
    EXPECT_EQ(lines.filter(QStringLiteral("APP=")), (QStringList{"APP=Chiller 2", "APP=Chiller 1"}));
}

TEST_F(ProjectFileTest, AFailedSaveNamesTheFileAndTheCauseAndKeepsTheOldFile) {
    const QString notAFolder = folder.write(QStringLiteral("plain"), "old");
    EXPECT_FALSE(SaveProjectFile(*globals, fields, buildSystemOrder, messages,
                                 notAFolder + QStringLiteral("/project.DRELMProj")));
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].type, MessageType::Warning);
    const QString saveAs = QStringLiteral("\r\rNothing on the disk was changed, and the project keeps its changes. Save it "
                                          "in another folder or on another disk with Save As.");
    EXPECT_EQ(messages.messages()[0].text,
              QStringLiteral("The project could not be saved as \"%1/project.DRELMProj\".\rThe folder \"%1\" does not "
                             "exist: a file stands in its place or in its path.")
                      .arg(notAFolder) +
                  saveAs);
    EXPECT_EQ(TestFolder::read(notAFolder), QByteArray("old"));
}

TEST_F(ProjectFileTest, ASaveOntoAFullDiskKeepsTheOldFileAndReportsFailure) {
    const QString file = folder.write(QStringLiteral("project.DRELMProj"), "old");
    bool saved = true;
    {
        const test::FileSizeLimit limit(100);
        saved = save();
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(messages.texts(),
              std::vector<QString>{QStringLiteral("The project could not be saved as \"") + file +
                                   QStringLiteral("\".\rThe file would be larger than this disk or your account allows "
                                                  "(file too large).\r\rNothing on the disk was changed, and the "
                                                  "project keeps its changes. Save it in another folder or on another "
                                                  "disk with Save As.")});
    EXPECT_EQ(TestFolder::read(file), QByteArray("old"));
    // No temporary file stays behind.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("project.DRELMProj")});
}

TEST_F(ProjectFileTest, ReadingAMissingFileShowsTheSystemsMessageAndEmptiesTheNotes) {
    globals->SystemCount = 4;
    EXPECT_FALSE(
        LoadProjectFile(*globals, host, messages, folder.path(QStringLiteral("missing")), ProjectLoadMode));
    EXPECT_EQ(messages.texts(), std::vector<QString>{QStringLiteral("No such file or directory")});
    EXPECT_EQ(messages.messages()[0].type, MessageType::Warning);
    EXPECT_TRUE(host.notes.isEmpty());
    EXPECT_EQ(globals->SystemCount, 4);
    EXPECT_TRUE(host.shownUnits.empty());
}

// ---------------------------------------------------------------------------------------------------------
// Line errors

struct LineErrorCase {
    const char* name;
    QStringList lines;
    const char* message;
};

class ProjectLineErrorTest : public ProjectFileTest, public ::testing::WithParamInterface<LineErrorCase> {};

TEST_P(ProjectLineErrorTest, ShowsTheMessageOnceWithTheLineNumber) {
    globals->SystemCount = 7;
    globals->MetricUnits = true;
    EXPECT_FALSE(load(crlfLines(GetParam().lines)));
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].text, QLatin1String(GetParam().message));
    EXPECT_EQ(messages.messages()[0].type, MessageType::Error);
    EXPECT_EQ(messages.messages()[0].buttons, MessageButtons::Ok);
    // A failed pass leaves the project's count, Program Setup and the settings alone.
    EXPECT_EQ(globals->SystemCount, 7);
    EXPECT_TRUE(host.shownUnits.empty());
    EXPECT_TRUE(host.storedUnits.empty());
}

QStringList inBlock(const char* line) {
    return {"[SYSTEM ITEM START]", "APP=Fan", line, "[SYSTEM ITEM END]"};
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, ProjectLineErrorTest, ::testing::Values(
    LineErrorCase{"PowerTooLow",       inBlock("MHP=0.4"),         "MOTOR POWER ERROR : LINE 3 !"},
    LineErrorCase{"PowerTooHigh",      inBlock("MHP=2000.5"),      "MOTOR POWER ERROR : LINE 3 !"},
    LineErrorCase{"PowerNoNumber",     inBlock("MHP=75 HP"),       "MOTOR POWER ERROR : LINE 3 !"},
    LineErrorCase{"TypeTooHigh",       inBlock("ATP=12"),          "SYSTEM TYPE ERROR : LINE 3 !"},
    LineErrorCase{"TypeNoDigit",       inBlock("ATP=-1"),          "SYSTEM TYPE ERROR : LINE 3 !"},
    LineErrorCase{"EfficiencyAbove1",  inBlock("MEF=1.01"),        "MOTOR EFFICIENCY ERROR : LINE 3 !"},
    LineErrorCase{"EfficiencyText",    inBlock("MEF=high"),        "MOTOR EFFICIENCY ERROR : LINE 3 !"},
    LineErrorCase{"EfficiencyZero",    inBlock("MEF=0"),           "MOTOR EFFICIENCY ERROR : LINE 3 !"},
    LineErrorCase{"EfficiencyNegative", inBlock("MEF=-0.9"),       "MOTOR EFFICIENCY ERROR : LINE 3 !"},
    LineErrorCase{"QuantityTooHigh",   inBlock("NSY=251"),         "#SYSTEMS ERROR : LINE 3 !"},
    LineErrorCase{"QuantityFraction",  inBlock("NSY=1.5"),         "#SYSTEMS ERROR : LINE 3 !"},
    LineErrorCase{"QuantityNegative",  inBlock("NSY=-1"),          "#SYSTEMS ERROR : LINE 3 !"},
    LineErrorCase{"HarmonicOrder51",   inBlock("H51=5.0"),         "HARMONIC NUMBER OUT OF RANGE ERROR : LINE 3 !"},
    LineErrorCase{"HarmonicOrder00",   inBlock("H00=5.0"),         "HARMONIC NUMBER OUT OF RANGE ERROR : LINE 3 !"},
    LineErrorCase{"HarmonicAbove100",  inBlock("H05=100.01"),      "HARMONIC PERCENTAGE OUT OF RANGE ERROR : LINE 3 !"},
    LineErrorCase{"HarmonicHuge",      inBlock("H05=-1e39"),       "HARMONIC PERCENTAGE OUT OF RANGE ERROR : LINE 3 !"},
    LineErrorCase{"ProjectType2",      (QStringList{"[PROJECT-TYPE]", "2"}),  "PROJECT TYPE ERROR : LINE 2 !"},
    LineErrorCase{"ProjectTypeMinus",  (QStringList{"[PROJECT-TYPE]", "-1"}), "PROJECT TYPE ERROR : LINE 2 !"},
    // An error on the last line of the file fails the pass too.
    LineErrorCase{"LastLine",          (QStringList{"[SYSTEM ITEM START]", "MHP=0"}), "MOTOR POWER ERROR : LINE 2 !"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });
// clang-format on

TEST_F(ProjectFileTest, ABlockWithMoreThan55KeyLinesFailsAtItsEnd) {
    QStringList lines{"[SYSTEM ITEM START]", "APP=Fan", "ATP=1", "MHP=10", "MEF=0.9", "NSY=1"};
    for (int h = 1; h <= 50; ++h)
        lines.append(QStringLiteral("H%1=1.00").arg(h, 2, 10, QChar(u'0')));
    lines.append(QStringLiteral("MEF=0.9"));
    lines.append(QStringLiteral("[SYSTEM ITEM END]"));
    EXPECT_FALSE(load(crlfLines(lines)));
    EXPECT_EQ(messages.texts(), std::vector<QString>{QStringLiteral("ITEM INFORMATION ERROR : LINE 58 !")});
}

TEST_F(ProjectFileTest, LineNumbersAboveFiveDigitsAreCutInTheMessage) {
    QByteArray content = "[SYSTEM ITEM START]\r\n" + QByteArray("\r\n").repeated(123454) + "MHP=0\r\n";
    EXPECT_FALSE(load(content));
    EXPECT_EQ(messages.texts(), std::vector<QString>{QStringLiteral("MOTOR POWER ERROR : LINE 12345 !")});
}

TEST_F(ProjectFileTest, AnOpenBlockAtTheEndIsAConfirmationMessage) {
    EXPECT_FALSE(
        load(crlfLines({"[SYSTEM ITEM START]", "APP=Fan", "[SYSTEM ITEM END]", "[SYSTEM ITEM START]"})));
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].text, QStringLiteral("ITEM NOT CLOSED ERROR !"));
    EXPECT_EQ(messages.messages()[0].type, MessageType::Confirmation);
    EXPECT_EQ(messages.messages()[0].buttons, MessageButtons::Ok);
}

TEST_F(ProjectFileTest, AFileOfMoreSystemsThanTheProgramHoldsFailsAndSaysHowManyItHolds) {
    const QByteArray block = crlfLines({"[SYSTEM ITEM START]", "APP=Fan", "[SYSTEM ITEM END]"});
    globals->SystemCount = 9;
    EXPECT_TRUE(load(block.repeated(MaxSystems)));
    EXPECT_EQ(globals->SystemCount, MaxSystems);
    EXPECT_TRUE(messages.messages().empty());
    // The count goes on past the 251st block, to the end of the file.
    for (const auto& [blocks, said] : {std::pair{MaxSystems + 1, "251"}, std::pair{MaxSystems + 9, "259"}}) {
        messages.clear();
        EXPECT_FALSE(load(block.repeated(blocks)));
        EXPECT_EQ(messages.texts(),
                  std::vector<QString>{
                      QStringLiteral("\"%1\" cannot be opened: it holds %2 systems, and the program "
                                     "holds up to 250 in a project.")
                          .arg(folder.path(QStringLiteral("read.DRELMProj")), QLatin1String(said))});
        EXPECT_EQ(messages.messages()[0].type, MessageType::Error);
        EXPECT_EQ(globals->SystemCount, MaxSystems);
    }
}

TEST_F(ProjectFileTest, TheCheckOfAFileLeavesTheOpenProjectAsItWas) {
    globals->ProjectEdit.City = QStringLiteral("Springfield");
    globals->MetricUnits = true;
    globals->SystemRecords[1].SystemIdentification = QStringLiteral("Open project's pump");
    const QString good = folder.write(QStringLiteral("good.DRELMProj"),
                                      crlfLines({"[CITY]", "Shelbyville", "[POWER]", "HP", "[NOTES]", "note",
                                                 "[SYSTEM ITEM START]", "APP=Fan", "[SYSTEM ITEM END]"}));
    const QString bad = folder.write(QStringLiteral("bad.DRELMProj"),
                                     crlfLines({"[CITY]", "Shelbyville", "[SYSTEM ITEM START]", "ATP=99"}));

    EXPECT_TRUE(CheckProjectFile(messages, good));
    EXPECT_FALSE(CheckProjectFile(messages, bad));

    EXPECT_EQ(messages.texts(), std::vector<QString>{QStringLiteral("SYSTEM TYPE ERROR : LINE 4 !")});
    EXPECT_EQ(globals->ProjectEdit.City, QStringLiteral("Springfield"));
    EXPECT_TRUE(globals->MetricUnits);
    EXPECT_EQ(globals->SystemRecords[1].SystemIdentification, QStringLiteral("Open project's pump"));
    EXPECT_EQ(host.notes, QStringLiteral("(never set)"));
}

TEST_F(ProjectFileTest, AFailedPassKeepsWhatItReadBeforeTheFailingLine) {
    globals->SystemRecords[1].SystemIdentification = QStringLiteral("old");
    EXPECT_FALSE(load(
        crlfLines({"[CITY]", "Springfield", "[POWER]", "KW", "[NOTES]", "note", "[SYSTEM ITEM START]",
                   "APP=Pump", "[SYSTEM ITEM END]", "[SYSTEM ITEM START]", "ATP=99", "[SYSTEM ITEM END]"})));
    EXPECT_EQ(globals->ProjectEdit.City, QStringLiteral("Springfield"));
    EXPECT_TRUE(globals->MetricUnits);
    EXPECT_EQ(host.notes, QStringLiteral("note"));
    EXPECT_EQ(globals->SystemRecords[1].SystemIdentification, QStringLiteral("Pump"));
}

// ---------------------------------------------------------------------------------------------------------
// Section values

struct ValueCase {
    const char* section;
    const char* value;
    float TProjectRecord::*field;
    float expected;
};

class ProjectValueTest : public ProjectFileTest, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(ProjectValueTest, ClampsOrFallsBackToTheDefaultSilently) {
    ASSERT_TRUE(load(crlfLines({GetParam().section, GetParam().value})));
    EXPECT_EQ(globals->ProjectEdit.*GetParam().field, GetParam().expected);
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
    globals->ProjectEdit.City = QStringLiteral("from the last project");
    ASSERT_TRUE(load(""));
    TProjectRecord expected;
    ClearProjectEdit(expected);
    EXPECT_EQ(globals->ProjectEdit, expected);
    EXPECT_EQ(expected.ProjectType, -1);
    EXPECT_EQ(expected.UtilityKva, 50000.0f);
    EXPECT_EQ(expected.UserImpedance, 5.75f);
    EXPECT_EQ(expected.SourceFrequency, 60.0f);
    EXPECT_TRUE(expected.UtilityName.isEmpty());
}

TEST_F(ProjectFileTest, TextValuesAreTheRawLineCutToTheFieldAndLastOneWins) {
    ASSERT_TRUE(load(crlfLines({"[STATE]", "Texas", "[CONTACT]", "  first  ", "   ", "[city]", "[UTL]", "",
                                "  [COMPANY]  ", "Works"})));
    EXPECT_EQ(globals->ProjectEdit.State, QStringLiteral("Te"));
    // A blank line is ignored; a keyword in other letters is a value of the current section.
    EXPECT_EQ(globals->ProjectEdit.Contact, QStringLiteral("[city]"));
    EXPECT_TRUE(globals->ProjectEdit.UtilityName.isEmpty());
    EXPECT_EQ(globals->ProjectEdit.Company, QStringLiteral("Works"));
}

TEST_F(ProjectFileTest, ProjectTypeAndTransformerModeTakeWholeNumbers) {
    ASSERT_TRUE(load(crlfLines({"[PROJECT-TYPE]", "0", "[XFMR]", "0.5"})));
    EXPECT_EQ(globals->ProjectEdit.ProjectType, 0);
    EXPECT_EQ(globals->ProjectEdit.TransformerSpecMode, 0);
    ASSERT_TRUE(load(crlfLines({"[XFMR]", "1.5"})));
    EXPECT_EQ(globals->ProjectEdit.TransformerSpecMode, 2);
    EXPECT_EQ(globals->ProjectEdit.ProjectType, -1);
    ASSERT_TRUE(load(crlfLines({"[XFMR]", "1e300"})));
    EXPECT_EQ(globals->ProjectEdit.TransformerSpecMode, 0);
}

struct PowerCase {
    const char* name;
    QStringList lines;
    bool metric;
};

class ProjectPowerTest : public ProjectFileTest, public ::testing::WithParamInterface<PowerCase> {};

TEST_P(ProjectPowerTest, SetsTheUnitProgramSetupAndTheSetting) {
    globals->MetricUnits = !GetParam().metric;
    ASSERT_TRUE(load(crlfLines(GetParam().lines), ProjectCheckMode));
    EXPECT_EQ(globals->MetricUnits, GetParam().metric);
    EXPECT_EQ(host.shownUnits, std::vector<bool>{GetParam().metric});
    EXPECT_EQ(host.storedUnits, std::vector<bool>{GetParam().metric});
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
    ASSERT_TRUE(load(crlfLines({"APP=Before any block", "[SYSTEM ITEM START]", "APP=   Pump  ", "ATP=10",
                                "MHP= 50", "MEF=0.9", "H05=5", "H07=5.0", "H11= 3.5", "[SYSTEM ITEM END]",
                                "[SYSTEM ITEM START]", "[SYSTEM ITEM END]"})));
    ASSERT_EQ(globals->SystemCount, 2);
    const TSystemRecord& pump = globals->SystemRecords[1];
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
    EXPECT_EQ(globals->SystemRecords[2], empty);
}

TEST_F(ProjectFileTest, KeyLinesBetweenBlocksAreDroppedByTheNextStart) {
    ASSERT_TRUE(load(crlfLines({"[SYSTEM ITEM START]", "APP=One", "[SYSTEM ITEM END]", "APP=Stray", "NSY=9",
                                "[SYSTEM ITEM START]", "APP=Two", "[SYSTEM ITEM END]"})));
    EXPECT_EQ(globals->SystemRecords[2].SystemIdentification, QStringLiteral("Two"));
    EXPECT_EQ(globals->SystemRecords[2].Quantity, 1);
}

TEST_F(ProjectFileTest, ByrMakesThisAndEveryLaterSystemASixPulseDrive) {
    const QByteArray content =
        crlfLines({"[SYSTEM ITEM START]", "ATP=10", "[SYSTEM ITEM END]", "[SYSTEM ITEM START]", "ATP=11",
                   "BYR=", "[SYSTEM ITEM END]", "[SYSTEM ITEM START]", "ATP=0", "[SYSTEM ITEM END]"});
    ASSERT_TRUE(load(content));
    EXPECT_EQ(globals->SystemRecords[1].ApplicationType, 10);
    EXPECT_EQ(globals->SystemRecords[2].ApplicationType, 1);
    EXPECT_EQ(globals->SystemRecords[3].ApplicationType, 1);
}

TEST_F(ProjectFileTest, TheCheckModeStoresNoSystems) {
    globals->SystemCount = 5;
    globals->SystemRecords[1].SystemIdentification = QStringLiteral("kept");
    ASSERT_TRUE(load(crlfLines({"[SYSTEM ITEM START]", "APP=Fan", "[SYSTEM ITEM END]"}), ProjectCheckMode));
    EXPECT_EQ(globals->SystemCount, 5);
    EXPECT_EQ(globals->SystemRecords[1].SystemIdentification, QStringLiteral("kept"));
}

TEST_F(ProjectFileTest, NotesTakeEveryLineAsReadAndTheUserAndNoteKeys) {
    ASSERT_TRUE(load(crlfLines({"[NOTES]", "  first  ", "", "last", "[SYSTEM ITEM START]", "UNM=Someone",
                                "NTS=A note", "[SYSTEM ITEM END]"})));
    EXPECT_EQ(host.notes, QStringLiteral("  first  \n\nlast\nUNM=Someone\nNTS=A note"));
}

TEST_F(ProjectFileTest, ReadsAUtf8MarkAndCarriageReturnLineEnds) {
    ASSERT_TRUE(load("\xEF\xBB\xBF[CITY]\rM\xC3\xBCnchen\r[SYSTEM ITEM START]\rMHP=10\r[SYSTEM ITEM END]"));
    EXPECT_EQ(globals->ProjectEdit.City, QStringLiteral(u"M\u00fcnchen"));
    EXPECT_EQ(globals->SystemCount, 1);
    EXPECT_EQ(globals->SystemRecords[1].PowerHP, 10.0f);
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(ProjectFileTest, RefusesFilesInUtf16OrFarTooLargeWithAWarning) {
    QByteArray utf16;
    for (char c : QByteArray("[CITY]\r\nSpringfield\r\n"))
        utf16 += QByteArray(1, c) + '\0';
    const QByteArray tooLarge = QByteArray(ProjectFileSizeLimit + 1 - 8, ' ') + "\r\n[CITY]\r\n";
    for (const QByteArray& content : {"\xFF\xFE" + utf16, utf16, tooLarge}) {
        messages.clear();
        globals->SystemCount = 3;
        EXPECT_FALSE(load(content));
        ASSERT_EQ(messages.messages().size(), 1u);
        EXPECT_EQ(messages.messages()[0].type, MessageType::Warning);
        EXPECT_EQ(globals->SystemCount, 3);
    }
    EXPECT_EQ(host.notes, QString());
}

TEST_F(ProjectFileTest, ALargestFileOfNotesLoads) {
    QByteArray notes = "[NOTES]\r\n";
    while (notes.size() + 64 <= ProjectFileSizeLimit)
        notes += QByteArray(62, 'n') + "\r\n";
    EXPECT_TRUE(load(notes));
    EXPECT_TRUE(messages.messages().empty());
}

#if defined(__SANITIZE_ADDRESS__)
#define DRELM_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DRELM_ADDRESS_SANITIZER 1
#endif
#endif

TEST_F(ProjectFileTest, RunningOutOfMemoryWhileReadingIsReported) {
#ifdef DRELM_ADDRESS_SANITIZER
    GTEST_SKIP() << "the address sanitizer reserves far more address space than a memory limit leaves";
#else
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
        const rlim_t room = 48u << 20;
        const rlimit limit{mappedMemory() + room, RLIM_INFINITY};
        ::setrlimit(RLIMIT_AS, &limit);
        try {
            const bool read = LoadProjectFile(*globals, host, messages, file, ProjectLoadMode);
            const bool reported = messages.messages().size() == 1 &&
                                  messages.messages()[0].text == QStringLiteral("Cannot allocate memory");
            ::_exit(!read && reported ? 0 : 1);
        } catch (...) {
            ::_exit(2); // what would have ended the program
        }
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
#endif
}

TEST_F(ProjectFileTest, CtrlZEndsTheFile) {
    ASSERT_TRUE(load("[CITY]\r\nSpringfield\r\n\x1a[SYSTEM ITEM START]\r\nMHP=0\r\n"));
    EXPECT_EQ(globals->ProjectEdit.City, QStringLiteral("Springfield"));
    EXPECT_TRUE(messages.messages().empty());
}

} // namespace
} // namespace drelm::model
