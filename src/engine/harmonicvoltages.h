#pragma once

#include "harmcalc.h"
#include "model/projectglobals.h"

namespace drelm::engine {

/// Fills the voltage spectra of a slot from its currents: order 1 the supply's phase voltage (100 %), each
/// harmonic the drop its current causes across the customer transformer's inductance, referred to PCC1
/// through the squared voltage ratio. Returns each PCC's voltage distortion in %.
PccArray<float> FillHarmonicVoltages(const model::ProjectGlobals& globals, const HarmCalc& calc,
                                     TSpectraSlot& slot);

} // namespace drelm::engine
