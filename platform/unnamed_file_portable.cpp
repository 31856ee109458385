#include <cerrno>

#include "platform/unnamed_file.h"

// No unnamed files: every copy writes a named temporary, as on a Linux file
// system without them.

bool MayNameUnnamedFiles() {
  return false;
}

int OpenUnnamedFile(int, mode_t) {
  errno = EOPNOTSUPP;
  return -1;
}

bool NameUnnamed(int, int, const std::string&) {
  errno = EOPNOTSUPP;
  return false;
}
