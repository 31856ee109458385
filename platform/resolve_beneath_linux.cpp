/*
 * Makes the openat2 call directly by its number, repeats it after passing disturbances, and gives
 * its descriptor or -1 with errno.
 */
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "platform/resolve_beneath.h"

int OpenBeneath(int root, const std::string& path, int flags) {
  // Zeroed throughout, as the kernel refuses a mode other than 0 when no file is to be created.
  open_how how{};
  how.flags = static_cast<uint64_t>(flags | O_CLOEXEC);
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
  for (;;) {
    long opened = syscall(SYS_openat2, root, path.c_str(), &how, sizeof how);
    if (opened >= 0) return static_cast<int>(opened);
    // EAGAIN can come from a rename or mount elsewhere during the walk, so the same call may
    // succeed next time.
    if (errno != EAGAIN && errno != EINTR) break;
  }
  // A sandbox that refuses the call is like a kernel without it.
  if (errno == EPERM || errno == E2BIG) errno = ENOSYS;
  return -1;
}
