#include "platform/mounts.h"

// No table of mounts to read: the callers' way for a table that lists none.
std::vector<MountInfo> ReadMountTable() {
  return {};
}
