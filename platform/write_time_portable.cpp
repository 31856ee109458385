#include <fcntl.h>
#include <sys/stat.h>

#include "platform/write_time.h"

// As the status tells it: no way to ask past what this machine holds.

bool KeptWriteTime(int file, struct timespec& time) {
  struct stat status;
  if (fstat(file, &status) != 0) return false;
  time = status.st_mtim;
  return true;
}

bool KeptWriteTimeAt(int folder, const char* name, struct timespec& time) {
  struct stat status;
  if (fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) != 0) return false;
  time = status.st_mtim;
  return true;
}
