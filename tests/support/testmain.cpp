#include "testmain.h"

int main(int argc, char* argv[]) { return drelm::test::RunAllTestsUnder<QApplication>(argc, argv); }
