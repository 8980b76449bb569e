/*
 * Hands the command line to RunProgram and returns its exit code.
 */
#include "app/program.h"

int main(int argc, char* argv[]) {
    return drelm::app::RunProgram(argc, argv);
}
