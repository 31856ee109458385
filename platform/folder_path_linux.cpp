/*
 * Asks the kernel for an open folder's path through its link in /proc/self/fd.
 */
#include <limits.h>
#include <unistd.h>

#include "platform/folder_path.h"

std::string PathOfOpenFolder(int folder, const std::string&) {
  std::string own = "/proc/self/fd/" + std::to_string(folder);
  char place[PATH_MAX];
  ssize_t length = readlink(own.c_str(), place, sizeof place);
  // readlink cuts a long path silently, so a completely filled buffer counts as failure.
  if (length <= 0 || length == static_cast<ssize_t>(sizeof place) || place[0] != '/') return "";
  return std::string(place, static_cast<size_t>(length));
}
