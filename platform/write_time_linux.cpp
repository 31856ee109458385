/*
 * Both functions share one statx call that asks for the modification time and forces a sync with
 * the server; they differ in the flag that settles the target.
 */
#include <fcntl.h>
#include <sys/stat.h>

#include "platform/write_time.h"

namespace {

bool Synced(int folder, const char* name, int flags, struct timespec& time) {
  struct statx kept;
  if (statx(folder, name, flags | AT_STATX_FORCE_SYNC, STATX_MTIME, &kept) != 0) return false;
  time = {.tv_sec = kept.stx_mtime.tv_sec, .tv_nsec = kept.stx_mtime.tv_nsec};
  return true;
}

}  // namespace

bool KeptWriteTime(int file, struct timespec& time) {
  // AT_EMPTY_PATH makes the descriptor itself the target.
  return Synced(file, "", AT_EMPTY_PATH, time);
}

bool KeptWriteTimeAt(int folder, const char* name, struct timespec& time) {
  return Synced(folder, name, AT_SYMLINK_NOFOLLOW, time);
}
