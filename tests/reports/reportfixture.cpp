#include "reportfixture.h"

#include "engine/recalculate.h"

#include <QFile>

using namespace Qt::Literals::StringLiterals;

namespace drelm::test {

void FakeReportEditor::Transfer_Record_To_System(int n) {
    loadedSystem = n;
    log.push_back(u"Transfer_Record_To_System %1"_s.arg(n));
}

QByteArray FakeReportEditor::ChartSvg(reports::ReportChart chart, int system) {
    const int hue = (static_cast<int>(chart) * 60 + system * 17) % 360;
    return QStringLiteral(R"(<svg xmlns="http://www.w3.org/2000/svg" width="800" height="400" viewBox="0 0 800 400">)"
                          R"(<rect x="0" y="0" width="800" height="400" fill="#f4f4f4" stroke="#000000"/>)"
                          R"(<rect x="60" y="%1" width="60" height="%2" fill="%3"/>)"
                          R"(<rect x="200" y="300" width="60" height="60" fill="%3"/></svg>)")
        .arg(40 + system * 10)
        .arg(320 - system * 10)
        .arg(QColor::fromHsv(hue, 200, 200).name())
        .toUtf8();
}

bool FakeReportEditor::SaveChartSvg(reports::ReportChart chart, const QString& fileName) {
    log.push_back(u"SaveChartSvg %1 %2"_s.arg(static_cast<int>(chart)).arg(fileName.section(u'/', -1)));
    if (failSaving)
        return false;
    const bool total = chart == reports::ReportChart::TotalCurrentPcc2 || chart == reports::ReportChart::TotalVoltagePcc2;
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly) && file.write(ChartSvg(chart, total ? 0 : loadedSystem)) > 0;
}

ReportTest::ReportTest() {
    globals->ProjectActive = true;
    globals->Options.Pcc1Enabled = true;
    globals->Options.ShowTransformerLoad = true;
    globals->Options.ShowWelcomeMessage = true;
    const std::pair<const char*, const char*> captions[] = {
        {"lblStep5ContributionPcc1", "PCC1"},          {"lblStep5ContributionPcc2", "PCC2"},
        {"lblStep5PreExistingSystemIRms", "I (RMS):"}, {"lblStep5PreExistingSystemIRmsUnits", "A"},
        {"lblStep5PreExistingSystemIThd", "I (THD):"}, {"lblStep5PreExistingSystemIThdUnits", "%"},
        {"lblStep5PreExistingSystemVThd", "V (THD):"}, {"lblStep5PreExistingSystemVThdUnits", "%"},
        {"ProjectName", "Paper Mill Line 4"},          {"UtilityName", "North Valley Power"},
        {"ContactFor", "Dana Whitfield"},              {"Companyfor", "Northfield Paper"},
        {"CityFor", "Springfield"},                    {"StateFor", "OR"},
        {"ZipFor", "97477"},
    };
    for (const auto& [name, text] : captions)
        editor[QString::fromLatin1(name)].text = QString::fromLatin1(text);
    editor[u"pnlStep5Note"_s].visible = false;
    for (const char* option : {"PAGE_R2", "PAGE_R2B", "PAGE_R2C", "G1", "G2", "G3", "G4", "G5", "G6"})
        setOption(option, true);
    setup.CompanyInfo = u"Tamarel Drives\n12 Harbour Road\nPortside"_s;
    setup.PreparedBy = u"Sam Okafor"_s;
}

int ReportTest::addDriveSystem(const char* identification, float hp, std::uint16_t quantity) {
    addDrive(Drive("VFD-A", hp, 1, 10000, Spectrum({{5, 35}, {7, 20}, {11, 8}, {13, 5}})));
    model::TSystemRecord record = SystemOf(1, hp, 0.92f, quantity);
    record.SystemIdentification = QString::fromLatin1(identification);
    return addSystem(record);
}

void ReportTest::recalculate(std::vector<int> order) {
    if (order.empty()) {
        for (int n = 1; n <= globals->SystemCount; ++n)
            order.push_back(n);
    }
    for (int i = 1; i <= model::MaxSystems; ++i)
        globals->ReportSystemList[i] = i <= static_cast<int>(order.size()) ? order[static_cast<std::size_t>(i - 1)] : 0;
    globals->CurrentSystem = globals->SystemCount > 0 ? 1 : 0;
    engine::RecalculateProject(ctx);
    // The memo shows its lines as one text.
    editor[u"PREPFORMEMO"_s].text = editor[u"PREPFORMEMO"_s].lines.join(u'\n');
}

reports::EnergyReportContext ReportTest::context() {
    return {ctx, reportEditor, state, setup, pictures.path(), {}};
}

reports::PreparedReport ReportTest::prepare() {
    return reports::PrepareEnergyReport(context(), QDate(2026, 3, 14));
}

std::vector<QString> PageNames(const reports::PreparedReport& report) {
    std::vector<QString> names;
    for (const reports::PreparedPage& page : report.pages)
        names.push_back(page.templatePage);
    return names;
}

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
