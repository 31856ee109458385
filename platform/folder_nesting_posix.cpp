#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <set>
#include <tuple>
#include <vector>

#include "platform/drive_text.h"
#include "platform/drives_posix.h"
#include "platform/folder_nesting.h"
#include "platform/folder_place.h"
#include "platform/mounts.h"

namespace {

// The folder of a host path of any length, opened one name at a time from
// "/" or the working folder, links followed as one open of the whole path
// would follow them unless noLinks is set. -1 when it cannot be opened.
int OpenHostFolder(const std::string& host, bool noLinks = false) {
  int folder = open(host.starts_with('/') ? "/" : ".", folderPlaceFlags);
  size_t from = 0;
  while (folder >= 0 && from < host.size()) {
    size_t end = host.find('/', from);
    if (end == std::string::npos) end = host.size();
    if (end > from) {
      std::string name = host.substr(from, end - from);
      int below = openat(folder, name.c_str(), folderPlaceFlags | (noLinks ? O_NOFOLLOW : 0));
      close(folder);
      folder = below;
    }
    from = end + 1;
  }
  return folder;
}

// True when the folder path lies below the folder above, both absolute.
bool LiesBelow(const std::string& path, const std::string& above) {
  if (above == "/") return path.size() > 1;
  return path.size() > above.size() && path.starts_with(above) && path[above.size()] == '/';
}

// A mount may show a folder deep inside its file system (a bind mount): its
// ".." leads to where the mount stands, not to the folder's parent in the
// file system. The same folder as other mounts of that file system show it,
// where their own ".." leads on to those parents.
void AddSameFolderElsewhere(const FolderPlace& place, std::vector<MountInfo>& mounts,
                            bool& mountsRead, std::vector<int>& pending) {
  if (!mountsRead) mounts = ReadMountTable();
  mountsRead = true;
  const MountInfo* own = nullptr;
  for (const MountInfo& mount : mounts) {
    if (mount.id == place.mount) own = &mount;
  }
  if (own == nullptr || own->root == "/") return;
  for (const MountInfo& other : mounts) {
    if (other.device != own->device || !LiesBelow(own->root, other.root)) continue;
    std::string below = own->root.substr(other.root == "/" ? 0 : other.root.size());
    int same = OpenHostFolder(other.mountPoint + below, true);
    FolderPlace found;
    // What the table says is only a lead: the folder must be the same.
    if (same >= 0 && PlaceOfOpenFolder(same, found) && found.SameFolder(place) &&
        found.mount == other.id) {
      pending.push_back(same);
    } else if (same >= 0) {
      close(same);
    }
  }
}

}  // namespace

bool IsFolderWithin(const std::string& inner, const std::string& outer) {
  std::string innerHost = HostPath(inner);
  std::string outerHost = HostPath(outer);
  if (innerHost.empty() || outerHost.empty()) return false;
  FolderPlace outerPlace;
  int folder = OpenHostFolder(outerHost);
  bool known = folder >= 0 && PlaceOfOpenFolder(folder, outerPlace);
  if (folder >= 0) close(folder);
  if (!known) return false;
  // Up from inner through each "..", by identity, so that a link or a second
  // mount of the same folder counts, and no path of inner is ever spelt out,
  // so none is too long. At the root of a mount that shows a folder inside
  // its file system, the walk up goes on from that folder as well.
  folder = OpenHostFolder(innerHost);
  if (folder < 0) return false;
  std::vector<int> pending = {folder};
  std::set<std::tuple<dev_t, ino_t, uint64_t>> seen;
  std::vector<MountInfo> mounts;
  bool mountsRead = false;
  bool within = false;
  while (!pending.empty() && !within) {
    folder = pending.back();
    pending.pop_back();
    FolderPlace place;
    if (PlaceOfOpenFolder(folder, place) && seen.insert(place.Key()).second) {
      within = place.SameFolder(outerPlace);
      int parent = within ? -1 : openat(folder, "..", folderPlaceFlags);
      FolderPlace parentPlace;
      // The root of all is its own parent.
      if (parent >= 0 && PlaceOfOpenFolder(parent, parentPlace) &&
          parentPlace.Key() != place.Key()) {
        pending.push_back(parent);
      } else if (parent >= 0) {
        close(parent);
      }
      if (!within && place.mountRoot) {
        AddSameFolderElsewhere(place, mounts, mountsRead, pending);
      }
    }
    close(folder);
  }
  for (int left : pending) close(left);
  return within;
}
