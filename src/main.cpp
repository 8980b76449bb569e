#include "shell/app/program.h"

int main(int argc, char* argv[]) {
    return drelm::shell::app::RunProgram(argc, argv);
}
