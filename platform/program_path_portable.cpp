#include "platform/program_path.h"

// No portable way to the program's own file: the help names the manual
// without its place, as when the kernel cannot tell it.
std::string ProgramPath() {
  return "";
}
