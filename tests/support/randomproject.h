#pragma once

#include <QString>
#include <random>

namespace drelm::test {

/// Writes a project file of any kind, drawn from `random`: 0 to 5 systems of every type, in HP or kW, each
/// transformer mode, both frequencies, with or without a pre-existing load, of project type 1, 0 or none,
/// with texts of the single-byte world and of others; `n` numbers its names. The line that describes it for a
/// session's log; empty when it could not be written.
QString WriteRandomProjectFile(std::mt19937& random, const QString& fileName, int n);

} // namespace drelm::test
