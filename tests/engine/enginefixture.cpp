#include "enginefixture.h"

#include "model/parameterlists.h"
#include "model/units.h"

namespace drelm::test {

model::THarmonicSpectrum Spectrum(std::initializer_list<std::pair<int, float>> orders) {
    model::THarmonicSpectrum spectrum = model::FundamentalOnlySpectrum();
    for (const auto& [order, percent] : orders)
        spectrum[order] = percent;
    return spectrum;
}

model::TDriveRecord Drive(const char* name, float hp, std::int32_t type, float isc,
                          const model::THarmonicSpectrum& spectrum, float voltage) {
    model::TDriveRecord drive;
    drive.Model = QString::fromLatin1(name);
    drive.PowerHP = hp;
    drive.Voltage = voltage;
    drive.ApplicationType = type;
    drive.Isc = isc;
    drive.Spectrum = spectrum;
    return drive;
}

model::TSystemRecord SystemOf(std::int32_t type, float hp, float efficiency, std::uint16_t quantity) {
    model::TSystemRecord record;
    record.ApplicationType = type;
    record.PowerHP = hp;
    record.PowerkW = static_cast<float>(model::HpToKw(hp));
    record.PowerFactorOrEfficiency = efficiency;
    record.Quantity = quantity;
    return record;
}

EngineTest::EngineTest() {
    model::DefineParameterLists(globals->Parameters, messages);
    globals->ProjectType = 1;
    const std::pair<const char*, const char*> page[] = {
        {"A101", "50000"}, {"A102", "13800"}, {"A103", "8.00"},  {"A104", "10000"}, {"A105", "1500"},
        {"A106D", "480"},  {"A107", "5.75"},  {"A108", "10000"}, {"A111D", "60"},
    };
    for (const auto& [name, text] : page)
        editor[QString::fromLatin1(name)].text = QString::fromLatin1(text);
    editor[QStringLiteral("KVA_ISC")].comboIndex = 0;
    editor[QStringLiteral("AutoSearch")].checked = true;
}

int EngineTest::addSystem(const model::TSystemRecord& record) {
    globals->SystemRecords[++globals->SystemCount] = record;
    return globals->SystemCount;
}

int EngineTest::addDrive(const model::TDriveRecord& drive) {
    return globals->Drives.DriveTable.append(drive);
}

} // namespace drelm::test
