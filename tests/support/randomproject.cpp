/*
 * Draws varied projects from a seeded std::mt19937 for tests that write, read or show many
 * projects. Every choice comes from the same generator in a fixed order, so a seed reproduces the
 * project and its description. WriteRandomProjectFile writes one with the model's writer. It then
 * rewrites the project-type block to one of three forms.
 */
#include "randomproject.h"

#include "model/projectfile.h"
#include "model/units.h"
#include "projectbuilder.h"

#include <array>
#include <QFile>
#include <vector>

namespace drelm::test {

using namespace Qt::Literals::StringLiterals;

model::ProjectData RandomProject(std::mt19937& random, int n, int systemCount, QString& description) {
    // A uniform index in 0 … count−1; every list drawn from here is non-empty.
    const auto pickEarly = [&random](std::size_t count) {
        return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
    };
    // Metric units with chance 1 in 3.
    model::ProjectData project = model::NewProjectData(pickEarly(3) == 0);
    // Four equally likely names, including non-Latin-1 text and an empty name.
    const std::vector<QString> names{u"Mill %1"_s.arg(n),
                                     u"Caf\u00e9 \u201cNord\u201d %1 \u2013 \u20ac"_s.arg(n),
                                     u"\u0141\u00f3d\u017a \u0394 %1"_s.arg(n), QString()};
    project.Record.ProjectName = names[pickEarly(names.size())];
    project.Record.Contact = pickEarly(2) ? u"Zo\u00eb M\u00fcller"_s : QString();
    project.Record.Company = pickEarly(2) ? u"Plant & Co"_s : QString();
    project.Record.City = u"Lyon"_s;
    // A negative count draws 0 to 5 systems.
    if (systemCount < 0)
        systemCount = static_cast<int>(pickEarly(6));
    const std::vector<std::int32_t> types{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    const std::vector<float> horsepower{5, 7.5f, 10, 25, 40, 50, 75, 100, 150, 200, 333.33f};
    const std::vector<float> kilowatts{3, 5.5f, 7.5f, 18.5f, 37, 55, 90, 132};
    for (int k = 1; k <= systemCount; ++k) {
        model::TSystemRecord system;
        // Names alternate "Pump 1", "Fan 2", "Pump 3" ….
        system.SystemIdentification = u"%1 %2"_s.arg(k % 2 ? u"Pump"_s : u"Fan"_s).arg(k);
        system.ApplicationType = types[pickEarly(types.size())];
        // The unit system drives which power is drawn; the other is converted from it, so both
        // fields agree.
        if (project.MetricUnits) {
            system.PowerkW = kilowatts[pickEarly(kilowatts.size())];
            system.PowerHP = static_cast<float>(model::KwToHp(system.PowerkW));
        } else {
            system.PowerHP = horsepower[pickEarly(horsepower.size())];
            system.PowerkW = static_cast<float>(model::HpToKw(system.PowerHP));
        }
        // Type 0 gets 0.88, every other type 0.95.
        system.PowerFactorOrEfficiency = system.ApplicationType == 0 ? 0.88f : 0.95f;
        // Quantity 1 to 4.
        system.Quantity = static_cast<std::uint16_t>(1 + pickEarly(4));
        project.Systems.push_back({k, system});
    }
    const std::vector<std::pair<QString, QString>> voltages{
        {u"480"_s, u"1500"_s}, {u"208"_s, u"750"_s}, {u"240"_s, u"1000"_s}, {u"230"_s, u"2000"_s}};
    // Customer voltage and kVA are drawn as a pair, e.g. 208 V with 750 kVA.
    const auto& [voltage, kva] = voltages[pickEarly(voltages.size())];
    // With chance 1 in 3 all four utility values take the alternative set.
    const bool customPcc1 = pickEarly(3) == 0;
    const bool preExisting = pickEarly(2) == 0;
    // Values follow SupplyFields' member order; a braced list is evaluated left to right, so the
    // draws happen in that order for a given seed. The frequency is 60 with chance 2 in 3.
    const SupplyFields fields{static_cast<int>(pickEarly(2)),
                                             customPcc1 ? u"25000"_s : u"50000"_s,
                                             customPcc1 ? u"4160"_s : u"13800"_s,
                                             customPcc1 ? u"6.50"_s : u"8.00"_s,
                                             customPcc1 ? u"20000"_s : u"10000"_s,
                                             kva,
                                             voltage,
                                             pickEarly(2) ? u"5.75"_s : u"6.20"_s,
                                             pickEarly(2) ? u"12000"_s : u"30000"_s,
                                             pickEarly(3) ? u"60"_s : u"50"_s,
                                             preExisting ? u"3.5"_s : u"0.0"_s,
                                             preExisting ? u"12.0"_s : u"0.0"_s,
                                             preExisting ? (pickEarly(2) ? u"150"_s : u"10000"_s) : u"0"_s,
                                             pickEarly(2) ? u"Check the \u00bd-load case"_s : QString()};
    SetSupply(project, fields);
    // E.g. "\"Mill 3\", 2 systems, HP, pre-existing load 0, PCC1 50000".
    description = u"\"%1\", %2 systems, %3, pre-existing load %4, PCC1 %5"_s.arg(project.Record.ProjectName.text())
                      .arg(systemCount)
                      .arg(project.MetricUnits ? u"kW"_s : u"HP"_s, fields.A116, fields.A101);
    return project;
}

QString WriteRandomProjectFile(std::mt19937& random, const QString& fileName, int n, int systemCount) {
    QString description;
    const model::ProjectData project = RandomProject(random, n, systemCount, description);
    // The block the writer emits with type 1 is replaced by the drawn one: kept, changed to 0, or
    // removed; content without that block is left as written.
    const std::array<const char*, 3> typeLines{"[PROJECT-TYPE]\r\n1\r\n", "[PROJECT-TYPE]\r\n0\r\n", ""};
    // Drawn after the project, so the project's draws do not depend on this choice.
    const char* typeLine = typeLines[std::uniform_int_distribution<std::size_t>(0, typeLines.size() - 1)(random)];
    QFile file(fileName);
    // A non-zero result from the writer counts as failure.
    if (model::WriteProjectFile(project, fileName) != 0 || !file.open(QIODevice::ReadOnly))
        return {};
    QByteArray content = file.readAll();
    file.close();
    content.replace(QByteArray(typeLines[0]), QByteArray(typeLine));
    // The file is truncated and rewritten; a short write gives an empty result.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
        return {};
    // simplified() turns the CR-LF pairs into spaces, e.g. "[PROJECT-TYPE] 1", and an empty block
    // into "".
    return u"file %1: %2, type line \"%3\""_s.arg(fileName, description, QString::fromLatin1(typeLine).simplified());
}

} // namespace drelm::test
