#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/unnamed_file.h"

// Directly with the right to, else through the descriptor's own entry in /proc.
bool MayNameUnnamedFiles() {
  static const bool may = geteuid() == 0 || access("/proc/self/fd", X_OK) == 0;
  return may;
}

int OpenUnnamedFile(int folder, mode_t mode) {
  return openat(folder, ".", O_WRONLY | O_TMPFILE | O_CLOEXEC, mode);
}

// Where the kernel wants a right for the direct call that the process lacks,
// through the descriptor's own entry in /proc.
bool NameUnnamed(int file, int folder, const std::string& name) {
  if (linkat(file, "", folder, name.c_str(), AT_EMPTY_PATH) == 0) return true;
  if (errno != ENOENT && errno != EPERM) return false;
  std::string own = "/proc/self/fd/" + std::to_string(file);
  return linkat(AT_FDCWD, own.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}
