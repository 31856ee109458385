#pragma once

#include <sys/types.h>

#include <cstddef>

// Copies up to most bytes from the file position of from to that of to
// without passing them through this process, where the system can. The
// count copied, 0 at the source's end; -1 with errno set, ENOSYS where the
// system has no such copy, on which the caller copies through a buffer.
ssize_t CopyInKernel(int from, int to, size_t most);
