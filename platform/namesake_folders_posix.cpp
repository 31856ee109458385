#include "platform/namesake_folders_posix.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <string_view>

#include "platform/change_time_clock.h"
#include "platform/entry_kind.h"
#include "platform/errors_posix.h"
#include "platform/pairing_key.h"

namespace {

Status ListNamesakes(int parent, const std::string& name, std::vector<std::string>& found) {
  found.clear();
  int own = openat(parent, ".", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  DIR* listing = own < 0 ? nullptr : fdopendir(own);
  if (listing == nullptr) {
    int failure = errno;
    if (own >= 0) close(own);
    return SystemFailure(failure);
  }
  const std::string key = PairingKey(name);
  int failure = 0;
  for (;;) {
    errno = 0;
    const dirent* entry = readdir(listing);
    if (entry == nullptr) {
      failure = errno;
      break;
    }
    std::string_view entryName = entry->d_name;
    if (entryName == "." || entryName == ".." || PairingKey(entryName) != key) continue;
    if (IsFolderEntry(listing, *entry)) found.emplace_back(entryName);
  }
  closedir(listing);
  if (failure != 0) return SystemFailure(failure);
  std::sort(found.begin(), found.end());
  return Status();
}

// The last answer, with the parent's status change time as it was listed.
// Every entry made, removed or renamed in a folder moves that time on, and no
// one can set it back; a time not yet past when the listing began could
// still be taken again by a change in the same clock tick, so such a
// listing is not kept.
struct KeptAnswer {
  dev_t device = 0;
  ino_t file = 0;
  struct timespec changed {};
  std::string name;
  std::vector<std::string> found;
};

KeptAnswer& Kept() {
  static KeptAnswer kept;
  return kept;
}

bool SameTime(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool Before(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

}  // namespace

Status FindNamesakeFolders(int parent, const std::string& name, std::vector<std::string>& found) {
  KeptAnswer& kept = Kept();
  struct stat status;
  if (fstat(parent, &status) != 0) return SystemFailure(errno);
  if (kept.device == status.st_dev && kept.file == status.st_ino &&
      SameTime(kept.changed, status.st_ctim) && kept.name == name) {
    found = kept.found;
    return Status();
  }
  kept = {};
  struct timespec began {};
  const bool timed = ChangeTimeClockNow(began);
  if (Status listed = ListNamesakes(parent, name, found); !listed.ok()) return listed;
  if (timed && Before(status.st_ctim, began))
    kept = {status.st_dev, status.st_ino, status.st_ctim, name, found};
  return Status();
}
