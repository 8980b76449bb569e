# Warning flags for our own code only; third-party headers come in as system includes.
add_library(drelm_warnings INTERFACE)
add_library(drelm::warnings ALIAS drelm_warnings)
target_compile_options(drelm_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wfloat-conversion -Wnon-virtual-dtor
  -Wold-style-cast -Wcast-align -Wunused -Woverloaded-virtual -Werror)
