/*
 * Builds the project that report tests prepare. The constructor turns on PCC1, transformer load
 * and the welcome message and fills the project record and setup texts. addDriveSystem puts a
 * drive in the test's drive table and a matching numbered system in the project, and calculate
 * runs the engine over them. prepare calculates first and then prepares the report with a fixed
 * date, so printed dates stay the same. The free helpers read back page names, objects and texts.
 */
#include "reportfixture.h"

using namespace Qt::Literals::StringLiterals;

namespace drelm::test {

ReportTest::ReportTest() {
    options.Pcc1Enabled = true;
    options.ShowTransformerLoad = true;
    options.ShowWelcomeMessage = true;
    model::TProjectRecord& record = project.Record;
    record.ProjectName = u"Paper Mill Line 4"_s;
    record.UtilityName = u"North Valley Power"_s;
    record.Contact = u"Dana Whitfield"_s;
    record.Company = u"Northfield Paper"_s;
    record.City = u"Springfield"_s;
    record.State = u"OR"_s;
    record.Zip = u"97477"_s;
    setup.CompanyInfo = u"Tamarel Drives\n12 Harbour Road\nPortside"_s;
    setup.PreparedBy = u"Sam Okafor"_s;
}

int ReportTest::addDriveSystem(const char* identification, float hp, std::uint16_t quantity) {
    // Each call appends another drive entry with the same name and harmonic spectrum, whatever the
    // horsepower.
    drives.append(Drive("VFD-A", hp, 1, 10000, Spectrum({{5, 35}, {7, 20}, {11, 8}, {13, 5}})));
    model::TSystemRecord record = SystemOf(1, hp, 0.92f, quantity);
    record.SystemIdentification = QString::fromLatin1(identification);
    return addSystem(record);
}

int ReportTest::addSystem(const model::TSystemRecord& record) {
    // Numbers run from 1 in insertion order: the first system gets 1, the third gets 3.
    const int number = static_cast<int>(project.Systems.size()) + 1;
    project.Systems.push_back({number, record});
    return number;
}

void ReportTest::calculate() {
    results = engine::CalculateProject(project, {drives, driveIndex}, {});
}

reports::EnergyReportInput ReportTest::input() const {
    return {project, results, options, separators, choices, chartMarks, setup, {}};
}

reports::PreparedReport ReportTest::prepare() {
    calculate();
    return reports::PrepareEnergyReport(input(), QDate(2026, 3, 14));
}

std::vector<QString> PageNames(const reports::PreparedReport& report) {
    std::vector<QString> names;
    for (const reports::PreparedPage& page : report.pages)
        names.push_back(page.templatePage);
    return names;
}

// Returns the first object with that name; the pointer stays valid only as long as the page does.
const reports::PreparedObject* FindObject(const reports::PreparedPage& page, const QString& name) {
    for (const reports::PreparedObject& object : page.objects) {
        if (object.name == name)
            return &object;
    }
    return nullptr;
}

QStringList PageTexts(const reports::PreparedPage& page) {
    QStringList texts;
    for (const reports::PreparedObject& object : page.objects) {
        if (object.kind == reports::ObjectKind::Text)
            texts << object.text;
    }
    return texts;
}

} // namespace drelm::test
