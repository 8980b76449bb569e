#pragma once

namespace drelm::app {

/// The program: hands its command line to a running instance, or starts up, shows the main window and runs
/// until it closes. The process's exit code.
int RunProgram(int argc, char* argv[]);

} // namespace drelm::app
