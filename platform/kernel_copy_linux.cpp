/*
 * Hands the copy to copy_file_range; the null offsets make it read and advance both descriptors'
 * own file positions, so repeated calls continue where the last one stopped.
 */
#include "platform/kernel_copy.h"

#include <unistd.h>

ssize_t CopyInKernel(int from, int to, size_t most) {
  return copy_file_range(from, nullptr, to, nullptr, most, 0);
}
