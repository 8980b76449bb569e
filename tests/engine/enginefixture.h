#pragma once

#include "engine/enginecontext.h"
#include "fakeeditor.h"
#include "support/scriptedmessageservice.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <utility>

namespace drelm::test {

/// A harmonic spectrum in % given as (order, percent) pairs; order 1 is 100.
model::THarmonicSpectrum Spectrum(std::initializer_list<std::pair<int, float>> orders);

/// A drive entry of the database.
model::TDriveRecord Drive(const char* name, float hp, std::int32_t type, float isc,
                          const model::THarmonicSpectrum& spectrum, float voltage = 480.0f);

/// A system record with its power given in HP (kW follows at 0.746 kW per HP).
model::TSystemRecord SystemOf(std::int32_t type, float hp, float efficiency, std::uint16_t quantity = 1);

/// The engine over a fresh project state and a recording editor whose utility page shows the defaults:
/// utility 50000 kVA, 13800 V, 8 %Z; customer 1500 kVA, 480 V, 5.75 %Z; 60 Hz; kVA mode.
class EngineTest : public ::testing::Test {
protected:
    EngineTest();

    /// Appends a system record and returns its number.
    int addSystem(const model::TSystemRecord& record);
    /// Appends a drive entry and returns its number.
    int addDrive(const model::TDriveRecord& drive);
    float& parameter(int listNo) { return globals->Parameters.ParameterTable[listNo].Value; }
    QString label(const char* name) { return editor[QString::fromLatin1(name)].text; }

    std::unique_ptr<model::ProjectGlobals> globals = std::make_unique<model::ProjectGlobals>();
    std::unique_ptr<engine::HarmCalc> calc = std::make_unique<engine::HarmCalc>();
    FakeEditor editor;
    ScriptedMessageService messages;
    engine::EngineContext ctx{*globals, *calc, editor, editor, messages};
};

} // namespace drelm::test
