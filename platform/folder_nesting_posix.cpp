#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

#include "platform/drive_text.h"
#include "platform/drives_posix.h"
#include "platform/folder_nesting.h"

namespace {

// Only a place in the tree: no right to read the folder is needed, as none
// is to look at it.
constexpr int placeFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;

// The folder of a host path of any length, opened one name at a time from
// "/" or the working folder, links followed as one open of the whole path
// would follow them unless noLinks is set. -1 when it cannot be opened.
int OpenHostFolder(const std::string& host, bool noLinks = false) {
  int folder = open(host.starts_with('/') ? "/" : ".", placeFlags);
  size_t from = 0;
  while (folder >= 0 && from < host.size()) {
    size_t end = host.find('/', from);
    if (end == std::string::npos) end = host.size();
    if (end > from) {
      std::string name = host.substr(from, end - from);
      int below = openat(folder, name.c_str(), placeFlags | (noLinks ? O_NOFOLLOW : 0));
      close(folder);
      folder = below;
    }
    from = end + 1;
  }
  return folder;
}

// A folder as one file system and one mount show it: the mount's plain id,
// as the mountinfo table names it, and whether the folder is the mount's root.
struct Place {
  dev_t device = 0;
  ino_t inode = 0;
  uint64_t mount = 0;
  bool mountRoot = false;
  bool SameFolder(const Place& other) const {
    return device == other.device && inode == other.inode;
  }
  auto Key() const { return std::tuple(device, inode, mount); }
};

bool PlaceOf(int folder, Place& place) {
  struct statx status;
  if (statx(folder, "", AT_EMPTY_PATH, STATX_INO | STATX_MNT_ID, &status) != 0) return false;
  place.device = makedev(status.stx_dev_major, status.stx_dev_minor);
  place.inode = status.stx_ino;
  place.mount = (status.stx_mask & STATX_MNT_ID) != 0 ? status.stx_mnt_id : 0;
  place.mountRoot = (status.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0 &&
                    (status.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
  return true;
}

std::vector<MountInfo> ReadMounts() {
  std::vector<MountInfo> mounts;
  std::ifstream table("/proc/self/mountinfo");
  MountInfo mount;
  for (std::string line; std::getline(table, line);) {
    if (ParseMountInfoLine(line, mount)) mounts.push_back(mount);
  }
  return mounts;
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
void AddSameFolderElsewhere(const Place& place, std::vector<MountInfo>& mounts, bool& mountsRead,
                            std::vector<int>& pending) {
  if (!mountsRead) mounts = ReadMounts();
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
    Place found;
    // What the table says is only a lead: the folder must be the same.
    if (same >= 0 && PlaceOf(same, found) && found.SameFolder(place) && found.mount == other.id) {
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
  Place outerPlace;
  int folder = OpenHostFolder(outerHost);
  bool known = folder >= 0 && PlaceOf(folder, outerPlace);
  if (folder >= 0) close(folder);
  if (!known) return false;
  // Up from inner through each "..", by identity, so that a link or a second
  // mount of the same folder counts, and no path of inner is ever spelt out,
  // so none is too long. At the root of a mount that shows a folder inside
  // its file system, the way goes on up from that folder as well.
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
    Place place;
    if (PlaceOf(folder, place) && seen.insert(place.Key()).second) {
      within = place.SameFolder(outerPlace);
      int parent = within ? -1 : openat(folder, "..", placeFlags);
      Place parentPlace;
      // The root of all is its own parent.
      if (parent >= 0 && PlaceOf(parent, parentPlace) && parentPlace.Key() != place.Key()) {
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
