#pragma once

#include "modelsimulation.h"

#include <span>
#include <string>

namespace drelm::drivedb {

/// File of a voltage class, e.g. "DRIVES480.DRELM".
std::string DatabaseFileName(double voltageClass);
/// A model's drive sections, one per simulated key. No extended section gives them a distortion fit, so
/// the program shows the spectra as they are, interpolated between the keys.
std::string ModelSectionsText(const SimulatedModel& model);
/// A whole database file: a short header, then every model's sections in the given order.
std::string DatabaseFileText(double voltageClass, std::span<const SimulatedModel> models);

} // namespace drelm::drivedb
