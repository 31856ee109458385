/*
 * Reads the kernel's mount table line by line and keeps the entries that parse, in the table's
 * order.
 */
#include <fstream>
#include <string>

#include "platform/mounts.h"

std::vector<MountInfo> ReadMountTable() {
  std::vector<MountInfo> mounts;
  // If the table cannot be opened, the first getline fails and the result is an empty list, not an
  // error.
  std::ifstream table("/proc/self/mountinfo");
  MountInfo mount;
  for (std::string line; std::getline(table, line);) {
    if (ParseMountInfoLine(line, mount)) mounts.push_back(mount);
  }
  return mounts;
}
