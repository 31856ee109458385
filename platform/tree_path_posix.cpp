#include "platform/tree_path_posix.h"

#include <sys/stat.h>

#include "platform/drives_posix.h"

bool IsSameFile(const FolderIdentity& a, const FolderIdentity& b) {
  return a != FolderIdentity{} && a.volume == b.volume && a.file == b.file;
}

FolderIdentity IdentifyFolder(const std::string& folder) {
  std::string host;
  if (!HostPathOrFail(folder, host).ok()) return {};
  EntryStatus status;
  if (!StatusOfPath(host, status) || !S_ISDIR(status.mode)) return {};
  // A file number of 0 would read as "never taken"; no folder has it.
  return status.identity;
}
