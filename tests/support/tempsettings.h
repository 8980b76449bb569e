#pragma once

#include <QString>

namespace drelm::test {

/// Removes the settings file of the test run, so that a test starts from defaults.
void ClearTestSettings();

/// The configuration folder every test run uses instead of the user's own.
QString TestConfigFolder();

} // namespace drelm::test
