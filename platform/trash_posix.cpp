#include "platform/trash_posix.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>

#include "platform/errors_posix.h"
#include "platform/folder_place.h"
#include "platform/rename_new.h"
#include "platform/tree_path_posix.h"

namespace {

constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
constexpr size_t nameMaximum = 255;
constexpr char infoSuffix[] = ".trashinfo";
// Names tried in a trash that holds files of the same name.
constexpr int namesTried = 10000;

// A descriptor closed when it goes out of scope.
struct Descriptor {
  explicit Descriptor(int opened = -1) : fd(opened) {}
  Descriptor(Descriptor&& other) noexcept : fd(std::exchange(other.fd, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    std::swap(fd, other.fd);
    return *this;
  }
  ~Descriptor() {
    if (fd >= 0) close(fd);
  }
  int fd;
};

Status FailToUse(int errorNumber) {
  return Status::Failure(
      TrimSystemMessage(std::string("The trash cannot be used: ") + std::strerror(errorNumber)));
}

bool SameMount(const FolderIdentity& a, const FolderIdentity& b) {
  return a.volume == b.volume && a.mount == b.mount;
}

// The user's data folder, made with its parents where it is missing, as the
// trash rules allow; it is the user's own setting, so links on its path count.
Descriptor OpenDataFolder() {
  const char* data = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  std::string folder;
  if (data != nullptr && data[0] == '/') {
    folder = data;
  } else if (home != nullptr && home[0] == '/') {
    folder = std::string(home) + "/.local/share";
  } else {
    return Descriptor();
  }
  for (size_t end = 1; end <= folder.size(); ++end) {
    if (end < folder.size() && folder[end] != '/') continue;
    mkdir(folder.substr(0, end).c_str(), 0700);
  }
  return Descriptor(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

// A folder of the trash below parent, made private to the user where it is
// missing; never a link. On a volume the folder must also be the user's own,
// or another user could read what goes into it.
Descriptor OpenTrashFolder(int parent, const std::string& name, bool ownerChecked) {
  if (mkdirat(parent, name.c_str(), 0700) != 0 && errno != EEXIST) return Descriptor();
  Descriptor folder(openat(parent, name.c_str(), folderFlags));
  struct stat status;
  if (folder.fd >= 0 && ownerChecked &&
      (fstat(folder.fd, &status) != 0 || status.st_uid != getuid())) {
    errno = EACCES;
    return Descriptor();
  }
  return folder;
}

// The top of the mount that holds the folder, found by going up through ".."
// while the parent lies on the same mount: no path is trusted. steps gets the
// number of folders gone up.
Descriptor TopOfMount(int folder, const FolderIdentity& mount, size_t& steps) {
  steps = 0;
  Descriptor current(dup(folder));
  FolderIdentity currentIdentity = IdentityOfOpen(folder);
  while (current.fd >= 0) {
    Descriptor parent(openat(current.fd, "..", folderPlaceFlags));
    if (parent.fd < 0) return Descriptor();
    FolderIdentity parentIdentity = IdentityOfOpen(parent.fd);
    // The root of all has itself as its parent.
    if (!SameMount(parentIdentity, mount) || parentIdentity == currentIdentity) break;
    current = std::move(parent);
    currentIdentity = parentIdentity;
    ++steps;
  }
  return current;
}

// The trash at the top of a mount: the shared .Trash with its sticky bit,
// where there is one, else the user's own .Trash-$uid.
Descriptor OpenVolumeTrash(int top) {
  const std::string uid = std::to_string(getuid());
  struct stat shared;
  if (fstatat(top, ".Trash", &shared, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(shared.st_mode) &&
      (shared.st_mode & S_ISVTX) != 0) {
    Descriptor folder(openat(top, ".Trash", folderFlags));
    Descriptor own = folder.fd < 0 ? Descriptor() : OpenTrashFolder(folder.fd, uid, true);
    if (own.fd >= 0) return own;
  }
  return OpenTrashFolder(top, ".Trash-" + uid, true);
}

// Percent-encoded as a URI path: only unreserved bytes and "/" stay.
std::string Escaped(const std::string& path) {
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string escaped;
  for (char c : path) {
    auto byte = static_cast<unsigned char>(c);
    bool kept = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                (byte >= '0' && byte <= '9') || std::strchr("-._~/", c) != nullptr;
    if (kept) {
      escaped += c;
    } else {
      escaped += '%';
      escaped += digits[byte >> 4];
      escaped += digits[byte & 15];
    }
  }
  return escaped;
}

std::string InfoText(const std::string& path) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char date[32];
  std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
  return "[Trash Info]\nPath=" + Escaped(path) + "\nDeletionDate=" + date + "\n";
}

// The name in the trash for try number (from 1): the file's own, then with
// ".2", ".3", ...; cut at a character's start so that its info file's name
// fits in a folder entry.
std::string TrashName(const std::string& name, int number) {
  std::string suffix = number == 1 ? "" : "." + std::to_string(number);
  size_t room = nameMaximum - (sizeof infoSuffix - 1) - suffix.size();
  size_t length = std::min(name.size(), room);
  while (length > 0 && length < name.size() && (name[length] & 0xC0) == 0x80) --length;
  return name.substr(0, length) + suffix;
}

bool WriteAll(int file, const std::string& text) {
  for (size_t done = 0; done < text.size();) {
    ssize_t count = write(file, text.data() + done, text.size() - done);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    done += static_cast<size_t>(count);
  }
  return true;
}

// Writes the info file first, under a name free in both trash folders, then
// moves the file; the info goes again when the move fails.
Status MoveInto(int folder, const std::string& name, const struct stat& status, int files, int info,
                const std::string& path) {
  const std::string text = InfoText(path);
  for (int number = 1; number <= namesTried; ++number) {
    const std::string trashName = TrashName(name, number);
    const std::string infoName = trashName + infoSuffix;
    Descriptor record(
        openat(info, infoName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (record.fd < 0 && errno == EEXIST) continue;
    if (record.fd < 0) return FailToUse(errno);
    bool written = WriteAll(record.fd, text);
    int failure = errno;
    written = close(std::exchange(record.fd, -1)) == 0 && written;
    if (!written) {
      unlinkat(info, infoName.c_str(), 0);
      return FailToUse(failure);
    }
    if (RenameNew(folder, name, files, trashName) != 0) {
      failure = errno;
      unlinkat(info, infoName.c_str(), 0);
      if (failure == EEXIST) continue;
      return SystemFailure(failure);
    }
    // Only the file checked goes: whatever took its name in between goes back.
    struct stat moved;
    if (fstatat(files, trashName.c_str(), &moved, AT_SYMLINK_NOFOLLOW) == 0 &&
        moved.st_dev == status.st_dev && moved.st_ino == status.st_ino) {
      return Status();
    }
    if (RenameNew(files, trashName, folder, name) == 0) unlinkat(info, infoName.c_str(), 0);
    return Status::Failure("The file changed while it was moved to the trash");
  }
  return Status::Failure("The trash holds too many files of this name");
}

std::string Joined(const std::vector<std::string>& names, size_t from) {
  std::string path;
  for (size_t i = from; i < names.size(); ++i) path += (i > from ? "/" : "") + names[i];
  return path;
}

}  // namespace

Status MoveToTrash(int folder, const std::string& name, const struct stat& status,
                   const std::vector<std::string>& path) {
  FolderIdentity mount = IdentityOfOpen(folder);
  if (mount == FolderIdentity{}) return FailToUse(errno);
  std::vector<std::string> names = path;
  names.push_back(name);
  Descriptor data = OpenDataFolder();
  Descriptor trash;
  std::string recorded;
  if (data.fd >= 0 && SameMount(IdentityOfOpen(data.fd), mount)) {
    trash = OpenTrashFolder(data.fd, "Trash", false);
    recorded = "/" + Joined(names, 0);
  } else {
    size_t steps = 0;
    Descriptor top = TopOfMount(folder, mount, steps);
    if (top.fd < 0) return FailToUse(errno);
    // The place below the top, as the trash of a volume records it.
    if (steps > path.size())
      return Status::Failure("The trash cannot be used: the top of the disk is unknown");
    trash = OpenVolumeTrash(top.fd);
    recorded = Joined(names, path.size() - steps);
  }
  if (trash.fd < 0) return FailToUse(errno);
  Descriptor files = OpenTrashFolder(trash.fd, "files", false);
  Descriptor info = files.fd < 0 ? Descriptor() : OpenTrashFolder(trash.fd, "info", false);
  if (files.fd < 0 || info.fd < 0) return FailToUse(errno);
  if (!SameMount(IdentityOfOpen(files.fd), mount)) {
    return Status::Failure("The trash cannot be used: it lies on another disk than the file");
  }
  return MoveInto(folder, name, status, files.fd, info.fd, recorded);
}
