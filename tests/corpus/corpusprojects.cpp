/*
 * Defines the projects a corpus is recorded from: each has a name and a function that writes its
 * project file to a given path, and those made by written also say whether pictures are taken.
 * Most go from a ProjectSpec through writeSpec to the program's own project writer. The handMade
 * ones write their lines directly as Windows-1252 bytes with CR LF ends, and the random ones come
 * from a seeded generator. CorpusProjects gathers the groups in a fixed order: the tests'
 * fixtures, random sessions, application types, supply variants and hand-made files.
 */
#include "corpusprojects.h"

#include "model/parameterlists.h"
#include "model/projectfile.h"
#include "model/textfile.h"
#include "model/units.h"
#include "support/randomproject.h"
#include "support/projectbuilder.h"
#include "support/scriptedmessageservice.h"

#include <array>
#include <cstdint>
#include <QFile>
#include <QStringList>
#include <random>

namespace drelm::corpus {

namespace {

using namespace Qt::Literals::StringLiterals;

// One system of a ProjectSpec; type is an application type code.
struct SystemSpec {
    QString name;
    std::int32_t type = 1;
    /// In the project's power unit.
    float power = 50;
    int quantity = 1;
    /// 0 for the usual: 0.88 for a linear load, 0.95 for a drive.
    float efficiency = 0;
};

/// A project for the program's own writer.
struct ProjectSpec {
    QString projectName;
    bool metric = false;
    std::vector<SystemSpec> systems;
    /// The supply as the editor's fields hold it: those of the tests' fixtures unless changed.
    test::SupplyFields fields{0,         u"50000"_s, u"13800"_s, u"8.00"_s,  u"10000"_s,
                              u"1500"_s, u"480"_s,   u"5.75"_s,  u"12000"_s, u"60"_s,
                              u"0.0"_s,  u"0.0"_s,   u"0"_s,     QString()};
    /// The customer's texts beside the project's name.
    std::function<void(model::TProjectRecord&)> texts;
};

// Fills each system record with its power in both units, the given one as is and the other
// converted. A metric project of 37 kW stores 37 in PowerkW and KwToHp(37) in PowerHP. The project
// is then built from the supply fields and named, and the texts function runs last, so it can
// change any record field. The result is the writer's success.
bool writeSpec(const ProjectSpec& spec, const QString& fileName) {
    std::vector<model::TSystemRecord> systems;
    for (const SystemSpec& from : spec.systems) {
        model::TSystemRecord& system = systems.emplace_back();
        system.SystemIdentification = from.name;
        system.ApplicationType = from.type;
        system.PowerHP = spec.metric ? static_cast<float>(model::KwToHp(from.power)) : from.power;
        system.PowerkW = spec.metric ? from.power : static_cast<float>(model::HpToKw(from.power));
        system.PowerFactorOrEfficiency =
            from.efficiency != 0 ? from.efficiency : (from.type == model::apptype::Linear ? 0.88f : 0.95f);
        system.Quantity = static_cast<std::uint16_t>(from.quantity);
    }
    model::ProjectData project = test::ProjectOf(systems, spec.fields, spec.metric);
    project.Record.ProjectName = spec.projectName;
    if (spec.texts)
        spec.texts(project.Record);
    test::ScriptedMessageService messages;
    return model::SaveProjectFile(project, messages, fileName);
}

ProjectSpec spec(const QString& projectName, bool metric = false, std::vector<SystemSpec> systems = {},
                 std::function<void(model::TProjectRecord&)> texts = {}) {
    ProjectSpec made;
    made.projectName = projectName;
    made.metric = metric;
    made.systems = std::move(systems);
    made.texts = std::move(texts);
    return made;
}

// Pictures are taken only for projects of at most 20 systems, so mixed-250-systems gets none. The
// spec is captured by value, so each call writes the same file.
CorpusProject written(const QString& name, ProjectSpec spec) {
    const bool pictures = spec.systems.size() <= 20;
    return {name, [spec = std::move(spec)](const QString& fileName) { return writeSpec(spec, fileName); },
            pictures};
}

/// A project file as a person writes it by hand: the lines with CR LF line ends, in Windows-1252.
CorpusProject handMade(const QString& name, const QStringList& lines) {
    // The bytes are written only when every character has a Windows-1252 form; otherwise
    // ToWindows1252 yields nothing and the writer reports failure. Every line, the last one
    // included, ends in CR LF.
    return {name, [lines](const QString& fileName) {
                const std::optional<QByteArray> bytes =
                    model::ToWindows1252(lines.join(u"\r\n"_s) + u"\r\n"_s);
                QFile file(fileName);
                return bytes && file.open(QIODevice::WriteOnly) && file.write(*bytes) == bytes->size();
            }};
}

/// The lines of a hand-made project up to its systems: a 1500 kVA customer transformer at 480 V; the rest
/// the defaults.
QStringList handMadeHead(const QString& projectName, const QString& powerUnit) {
    // Entries 4 and 5 are the project-type heading and its value "1", which handMadeProjects
    // changes or removes.
    return {u"[PROJECT]"_s, projectName, u"[POWER]"_s,      powerUnit,   u"[PROJECT-TYPE]"_s,
            u"1"_s,         u"[UTL]"_s,  u"Valley Power"_s, u"[XFMR]"_s, u"0"_s,
            u"[XK2]"_s,     u"1500"_s,   u"[XV2]"_s,        u"480"_s};
}

// The power goes in as typed text, so "33.7" reaches the file unrounded; the efficiency follows
// the same choice by type as writeSpec.
QStringList systemBlock(const QString& name, int type, const QString& power, int quantity) {
    return {u"[SYSTEM ITEM START]"_s,
            u"APP="_s + name,
            u"ATP=%1"_s.arg(type),
            u"MHP="_s + power,
            type == model::apptype::Linear ? u"MEF=0.88"_s : u"MEF=0.95"_s,
            u"NSY=%1"_s.arg(quantity),
            u"[SYSTEM ITEM END]"_s};
}

/// n systems "<prefix> k" of the type.
std::vector<SystemSpec> systemsOfType(int count, std::int32_t type, float power,
                                      const QString& prefix = u"System"_s) {
    std::vector<SystemSpec> systems;
    for (int n = 1; n <= count; ++n)
        systems.push_back({u"%1 %2"_s.arg(prefix).arg(n), type, power});
    return systems;
}

/// One system of every application type code, 0 to 11, with powers the database has in the unit.
std::vector<SystemSpec> everyType(bool metric) {
    // Power cycles with type % 4 and quantity with 1 + type % 3, so type 5 gets 25 HP or 18.5 kW
    // and quantity 3.
    const std::array<float, 4> horsepower{10, 25, 50, 100};
    const std::array<float, 4> kilowatts{7.5f, 18.5f, 37, 75};
    std::vector<SystemSpec> systems;
    for (std::int32_t type = 0; type <= model::apptype::Highest; ++type)
        systems.push_back({u"Type %1"_s.arg(type), type,
                           (metric ? kilowatts : horsepower)[static_cast<std::size_t>(type) % 4],
                           1 + type % 3});
    return systems;
}

void fixtureProjects(std::vector<CorpusProject>& projects) {
    // The main window's tests: six-pulse pumps of 50 HP.
    projects.push_back(written(u"fixture-shell-paper-mill"_s,
                               spec(u"Paper mill"_s, false, systemsOfType(2, 1, 50, u"Pump"_s))));
    // The project name and contact hold characters beyond ASCII.
    projects.push_back(written(
        u"fixture-shell-usine"_s,
        spec(u"Usine \u00e9lectrique Nord \u2014 \u00e9tape 2"_s, false, systemsOfType(1, 1, 50, u"Pump"_s),
             [](model::TProjectRecord& record) {
                 record.Contact =
                     u"\u0141ucja \u010cech \u0394\u03ae\u03bc\u03b7\u03c4\u03c1\u03b1 \u738b\u82b3 \u20ac"_s;
             })));
    // The old project whose values a new one must not take.
    ProjectSpec old = spec(u"Old plant"_s, false, systemsOfType(3, 1, 50, u"Pump"_s));
    // These supply fields and notes differ from the defaults in fields, so a new project's values
    // can be told apart from this one's.
    old.fields.A111D = u"50"_s;
    old.fields.A101 = u"75000"_s;
    old.fields.A114 = u"4.0"_s;
    old.fields.A115 = u"8.0"_s;
    old.fields.A116 = u"300"_s;
    old.fields.Notes = u"Old notes"_s;
    projects.push_back(written(u"fixture-shell-old-plant"_s, old));
    // The report commands' project: names with markup, RTF control characters and letters beyond ASCII.
    std::vector<SystemSpec> awkward = systemsOfType(3, 1, 100);
    awkward[1].name = u"Pump <1> & {fan} \\ Gr\u00f6\u00dfe"_s;
    projects.push_back(written(u"fixture-report-awkward-names"_s,
                               spec(u"<b>Plant</b> & {\\rtf \u00d6lm\u00fchle}"_s, false, awkward)));
    // The report contents' table: kinds with their quantities, a pre-existing load or none.
    struct Contents {
        const char* name;
        bool metric;
        const char* vthd;
        const char* ithd;
        const char* irms;
        std::vector<std::int32_t> kinds;
    };
    const std::array<Contents, 3> contents{
        {{"fixture-report-hp-linear-six-twelve", false, "0.0", "0.0", "0", {0, 1, 10}},
         {"fixture-report-kw-preexisting-choke-eighteen", true, "2.5", "12.0", "350", {6, 11}},
         {"fixture-report-hp-preexisting-choke-linear", false, "1.5", "8.0", "120", {8, 0, 4}}}};
    // Each kind becomes "System n" of quantity n at 100 HP or 75 kW; the third row gives a type 8
    // system of quantity 1, a type 0 of 2 and a type 4 of 3.
    for (const Contents& c : contents) {
        ProjectSpec mill = spec(u"Mill"_s, c.metric);
        for (std::size_t n = 0; n < c.kinds.size(); ++n)
            mill.systems.push_back(
                {u"System %1"_s.arg(n + 1), c.kinds[n], c.metric ? 75.0f : 100.0f, static_cast<int>(n + 1)});
        mill.fields.A114 = QLatin1String(c.vthd);
        mill.fields.A115 = QLatin1String(c.ithd);
        mill.fields.A116 = QLatin1String(c.irms);
        mill.texts = [](model::TProjectRecord& record) { record.UtilityName = u"Valley Power"_s; };
        projects.push_back(written(QLatin1String(c.name), mill));
    }
    // Texts that look like the report template's expressions, markup and RTF, printed as typed.
    projects.push_back(written(u"fixture-report-typed-texts"_s,
                               spec(u"Pump [Date] [rev B] <i>&amp;{x}\\ 'St'"_s, false,
                                    systemsOfType(1, 1, 100), [](model::TProjectRecord& record) {
                                        record.UtilityName = u"Str\u00f6m & Co [Page#] <U> {\\rtf1}"_s;
                                        record.Contact = u"Jos\u00e9 \"Pepe\" O'Brien [x] <y>"_s;
                                        record.Company = u"S\u00f6hne & Co {R&D} \\ [ArrayDS]"_s;
                                    })));
}

void randomSessionProjects(std::vector<CorpusProject>& projects) {
    for (unsigned seed = 1; seed <= 16; ++seed)
        projects.push_back(
            {u"random-seed-%1"_s.arg(seed, 2, 10, QChar(u'0')), [seed](const QString& fileName) {
                 // The generator is seeded afresh in each call, so every recording of a seed
                 // writes the same file; the writer succeeds when it returns a non-empty text.
                 std::mt19937 random(seed);
                 return !test::WriteRandomProjectFile(random, fileName, static_cast<int>(seed)).isEmpty();
             }});
}

void kindProjects(std::vector<CorpusProject>& projects) {
    projects.push_back(written(u"every-type-hp"_s, spec(u"Every type HP"_s, false, everyType(false))));
    projects.push_back(written(u"every-type-kw"_s, spec(u"Every type kW"_s, true, everyType(true))));
    // Each type gets its own project, named with two digits ("type-00", "type-01" ...), holding a
    // 15 HP system of quantity 1 and a 200 HP system of quantity 3.
    for (std::int32_t type = 0; type <= model::apptype::Highest; ++type) {
        std::vector<SystemSpec> systems{{u"Small"_s, type, 15, 1}, {u"Large"_s, type, 200, 3}};
        projects.push_back(written(u"type-%1"_s.arg(type, 2, 10, QChar(u'0')),
                                   spec(u"Type %1"_s.arg(type), false, systems)));
    }
    // Small systems on a large customer transformer, so that the report is not refused for an overload.
    ProjectSpec mixed = spec(u"Two hundred and fifty"_s);
    const std::array<float, 4> powers{5, 7.5f, 10, 15};
    // MaxSystems systems whose type cycles through every code while power and quantity vary:
    // system 1 is type 0, 7.5 HP, quantity 2; system 2 is type 1, 10 HP, quantity 1.
    for (int n = 1; n <= model::MaxSystems; ++n)
        mixed.systems.push_back({u"System %1"_s.arg(n), (n - 1) % (model::apptype::Highest + 1),
                                 powers[static_cast<std::size_t>(n) % powers.size()], 1 + n % 2});
    mixed.fields.A101 = u"100000"_s;
    mixed.fields.A105 = u"20000"_s;
    projects.push_back(written(u"mixed-250-systems"_s, mixed));
}

void supplyProjects(std::vector<CorpusProject>& projects) {
    // Every variant has the same three systems, of 75, 40 and 150 HP and types 1, 0 and 10, and
    // differs only by its change to the supply fields and its name.
    const auto variant = [&projects](const char* name,
                                     const std::function<void(test::SupplyFields&)>& change) {
        ProjectSpec supply = spec(QLatin1String(name), false,
                                  {{u"Drive"_s, 1, 75}, {u"Lights"_s, 0, 40}, {u"Chiller"_s, 10, 150}});
        change(supply.fields);
        projects.push_back(written(QLatin1String(name), supply));
    };
    // This variant and preexisting-none keep the fields unchanged, so their files differ only in
    // the project name.
    variant("supply-kva-mode", [](test::SupplyFields&) {});
    variant("supply-isc-mode", [](test::SupplyFields& f) {
        f.KVA_ISC = 1;
        f.A104 = u"20000"_s;
        f.A108 = u"30000"_s;
    });
    variant("supply-50hz", [](test::SupplyFields& f) { f.A111D = u"50"_s; });
    variant("supply-60hz-208v", [](test::SupplyFields& f) {
        f.A106D = u"208"_s;
        f.A105 = u"750"_s;
    });
    variant("preexisting-none", [](test::SupplyFields&) {});
    variant("preexisting-150a", [](test::SupplyFields& f) {
        f.A114 = u"3.5"_s;
        f.A115 = u"12.0"_s;
        f.A116 = u"150"_s;
    });
    variant("preexisting-10000a", [](test::SupplyFields& f) {
        f.A114 = u"3.5"_s;
        f.A115 = u"12.0"_s;
        f.A116 = u"10000"_s;
        f.A105 = u"20000"_s;
    });
    const ProjectSpec quantities = spec(
        u"Quantities"_s, false, {{u"Two"_s, 1, 50, 2}, {u"Five"_s, 10, 100, 5}, {u"Forty"_s, 0, 10, 40}});
    projects.push_back(written(u"quantities-above-one"_s, quantities));
    ProjectSpec notes = spec(u"Notes"_s, true, {{u"Press"_s, 11, 90}});
    // Notes spanning several lines, one of them empty.
    notes.fields.Notes = u"First line\nSecond line \u00bd\n\nLast"_s;
    projects.push_back(written(u"kw-with-notes"_s, notes));
    // A project with no systems at all.
    projects.push_back(written(u"no-systems"_s, spec(u"Empty"_s)));
}

void handMadeProjects(std::vector<CorpusProject>& projects) {
    // Unnamed systems, the first a six-pulse drive, which the tree files after the linear load.
    projects.push_back(handMade(u"unnamed-six-pulse-then-linear"_s,
                                handMadeHead(u"Unnamed"_s, u"HP"_s) + systemBlock(QString(), 1, u"50"_s, 1) +
                                    systemBlock(QString(), 0, u"20"_s, 1)));
    projects.push_back(handMade(u"unnamed-after-named"_s, handMadeHead(u"Unnamed later"_s, u"HP"_s) +
                                                              systemBlock(u"Named"_s, 10, u"100"_s, 1) +
                                                              systemBlock(QString(), 11, u"150"_s, 2) +
                                                              systemBlock(QString(), 1, u"25"_s, 1)));
    // Motor powers no drive of the database has.
    projects.push_back(handMade(u"drive-not-in-database-hp"_s, handMadeHead(u"Odd power"_s, u"HP"_s) +
                                                                   systemBlock(u"Odd"_s, 1, u"33.7"_s, 1) +
                                                                   systemBlock(u"Usual"_s, 1, u"50"_s, 1)));
    projects.push_back(handMade(u"drive-not-in-database-kw"_s, handMadeHead(u"Odd power kW"_s, u"KW"_s) +
                                                                   systemBlock(u"Odd"_s, 10, u"4.1"_s, 2)));
    // A pre-existing load in a file whose project type takes none, and a file without a project type.
    QStringList typeZero = handMadeHead(u"Type 0"_s, u"HP"_s);
    // Index 5 is the project type's value, changed from 1 to 0, while pre-existing load lines
    // follow the head.
    typeZero[5] = u"0"_s;
    projects.push_back(
        handMade(u"project-type-0-with-load"_s,
                 typeZero + QStringList{u"[VTHD]"_s, u"4.0"_s, u"[ITHD]"_s, u"9.0"_s, u"[XLDI]"_s, u"200"_s} +
                     systemBlock(u"Fan"_s, 2, u"30"_s, 1)));
    QStringList noType = handMadeHead(u"No type"_s, u"HP"_s);
    // Removes the project-type heading and its value, entries 4 and 5, so the file has no project
    // type.
    noType.remove(4, 2);
    projects.push_back(handMade(u"no-project-type"_s, noType + systemBlock(u"Fan"_s, 3, u"30"_s, 1)));
}

} // namespace

// The groups are added in this order, which sets the order of the returned list.
std::vector<CorpusProject> CorpusProjects() {
    std::vector<CorpusProject> projects;
    fixtureProjects(projects);
    randomSessionProjects(projects);
    kindProjects(projects);
    supplyProjects(projects);
    handMadeProjects(projects);
    return projects;
}

} // namespace drelm::corpus
