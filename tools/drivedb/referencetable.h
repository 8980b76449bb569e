#pragma once

#include <string>

namespace drelm::drivedb {

/// The documentation's reference table in Markdown: a 100 HP, 480 V drive of every application type at a
/// short-circuit ratio of 100 (THD and the 5th, 7th, 11th and 13th), the THD at ratios 10, 100 and 1000,
/// and what the model's fit gives the program at a ratio of 100.
std::string ReferenceTable();

} // namespace drelm::drivedb
