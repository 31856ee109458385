#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/deletion.h"
#include "platform/drives_posix.h"
#include "platform/errors_posix.h"
#include "platform/folder_path.h"
#include "platform/trash_posix.h"
#include "platform/tree_folder_posix.h"

namespace {

// The names from "/" down to the folder that holds the file: the root's place
// as the system knows its descriptor, then the folders of relPath as they
// were opened.
Status PlaceOfFolder(const TreePath& file, std::vector<std::string>& names) {
  int root = -1;
  if (Status opened = PairRootFolder(file, false, root); !opened.ok()) return opened;
  std::string path = PathOfOpenFolder(root, HostPath(file.root));
  if (path.empty()) return Status::Failure("The place of the folder " + file.root + " is unknown");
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
  return Status();
}

Status DeleteInFolder(int folder, const std::string& name, const TreePath& file, bool recycle) {
  struct stat status;
  if (fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) return SystemFailure(errno);
  // Files only: a folder of the name is never removed with its contents, a
  // link never stands for what it leads to.
  if (!S_ISREG(status.st_mode)) {
    return NoRegularFileAt(status.st_mode);
  }
  if (recycle) {
    std::vector<std::string> place;
    if (Status found = PlaceOfFolder(file, place); !found.ok()) return found;
    return MoveToTrash(folder, name, status, place);
  }
  if (unlinkat(folder, name.c_str(), 0) != 0) return SystemFailure(errno);
  return Status();
}

}  // namespace

// No dialogue of the system's comes up here.
Status DeleteFileEntry(const TreePath& file, bool recycle, bool& cancelled) {
  cancelled = false;
  std::string name;
  int folder = -1;
  if (Status opened = OpenFileFolder(file, name, folder); !opened.ok()) return opened;
  Status deleted = DeleteInFolder(folder, name, file, recycle);
  close(folder);
  return deleted;
}
