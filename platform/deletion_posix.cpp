#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string>
#include <vector>

#include "platform/deletion.h"
#include "platform/errors_posix.h"
#include "platform/trash_posix.h"
#include "platform/tree_folder_posix.h"

namespace {

// The names from "/" down to the folder that holds the file: the root's place
// as the kernel knows its descriptor, then the folders of relPath as they
// were opened.
bool PlaceOfFolder(const TreePath& file, std::vector<std::string>& names) {
  int root = -1;
  if (Status opened = PairRootFolder(file, false, root); !opened.ok()) {
    SetSystemErrorText(opened.message());
    return false;
  }
  std::string own = "/proc/self/fd/" + std::to_string(root);
  char place[PATH_MAX];
  ssize_t length = readlink(own.c_str(), place, sizeof place);
  if (length <= 0 || length == static_cast<ssize_t>(sizeof place) || place[0] != '/') {
    SetSystemErrorText("The place of the folder " + file.root + " is unknown");
    return false;
  }
  std::string path(place, static_cast<size_t>(length));
  path += '/';
  names.clear();
  for (size_t from = 0, end; from < path.size(); from = end + 1) {
    end = path.find('/', from);
    if (end > from) names.push_back(path.substr(from, end - from));
  }
  std::string rest = file.relPath;
  for (size_t from = 0, end; from < rest.size(); from = end + 1) {
    end = rest.find('\\', from);
    if (end == std::string::npos) break;  // the file's own name
    if (end > from) names.push_back(rest.substr(from, end - from));
  }
  return true;
}

bool DeleteInFolder(int folder, const std::string& name, const TreePath& file, bool recycle) {
  struct stat status;
  if (fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
    SetSystemError(errno);
    return false;
  }
  // Files only: a folder of the name is never removed with its contents, a
  // link never stands for what it leads to.
  if (!S_ISREG(status.st_mode)) {
    SetSystemErrorText(NoRegularFileAt(status.st_mode).message());
    return false;
  }
  if (recycle) {
    std::vector<std::string> place;
    return PlaceOfFolder(file, place) && MoveToTrash(folder, name, status, place);
  }
  if (unlinkat(folder, name.c_str(), 0) == 0) return true;
  SetSystemError(errno);
  return false;
}

}  // namespace

bool DeleteFileEntry(const TreePath& file, bool recycle) {
  std::string name;
  int folder = -1;
  if (Status opened = OpenFileFolder(file, name, folder); !opened.ok()) {
    SetSystemErrorText(opened.message());
    return false;
  }
  bool deleted = DeleteInFolder(folder, name, file, recycle);
  close(folder);
  return deleted;
}

bool DeletionCancelled() {
  return false;
}
