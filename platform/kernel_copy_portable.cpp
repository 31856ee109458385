#include <cerrno>

#include "platform/kernel_copy.h"

// No copy in the kernel: every copy goes through the buffer.
ssize_t CopyInKernel(int, int, size_t) {
  errno = ENOSYS;
  return -1;
}
