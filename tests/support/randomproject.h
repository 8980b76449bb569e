#pragma once

#include "model/projectdata.h"

#include <QString>
#include <random>

namespace drelm::test {

/// A project of any kind, drawn from `random`: `systemCount` systems of every type (a count below 0 draws 0
/// to 5), in HP or kW, each transformer mode, both frequencies, with or without a pre-existing load, with
/// texts of the single-byte world and of others; `n` numbers its names. `description` gets the line that
/// describes it for a session's log.
model::ProjectData RandomProject(std::mt19937& random, int n, int systemCount, QString& description);

/// Writes a random project (RandomProject) to a file, of project type 1, 0 or none. The line that describes
/// it for a session's log; empty when it could not be written.
QString WriteRandomProjectFile(std::mt19937& random, const QString& fileName, int n, int systemCount = -1);

} // namespace drelm::test
