#include <limits.h>
#include <stdlib.h>

#include "platform/folder_path.h"

// No way from a descriptor to its path: the path it was opened by, which
// names the same folder unless it was moved since.
std::string PathOfOpenFolder(int, const std::string& host) {
  char place[PATH_MAX];
  if (realpath(host.c_str(), place) == nullptr || place[0] != '/') return "";
  return place;
}
