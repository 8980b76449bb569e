#include "app/failurehandler.h"
#include "support/testmain.h"

// The shell's tests run under the program's own application object, so that failures thrown in event
// handlers take the program's road.
int main(int argc, char* argv[]) {
    return drelm::test::RunAllTestsUnder<drelm::app::DrelmApplication>(argc, argv);
}
