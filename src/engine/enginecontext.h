#pragma once

#include "editorcontrols.h"
#include "editoroperations.h"
#include "harmcalc.h"
#include "model/messageservice.h"
#include "model/projectglobals.h"

namespace drelm::engine {

/// Everything a calculation reads and writes: the project state, the engine's results, the editor it shows
/// them on and the message boxes it reports failures with.
struct EngineContext {
    model::ProjectGlobals& globals;
    HarmCalc& calc;
    EditorControls& controls;
    EditorOperations& operations;
    model::MessageService& messages;

    const model::TDriveTable& driveTable() const noexcept { return globals.Drives.DriveTable; }
};

} // namespace drelm::engine
