#include <cerrno>

#include "platform/resolve_beneath.h"

// No such call: every way below a root is walked folder by folder, as on a
// Linux kernel without it.
int OpenBeneath(int, const std::string&, int) {
  errno = ENOSYS;
  return -1;
}
