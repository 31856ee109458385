#include <fcntl.h>
#include <gio/gio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/deletion.h"
#include "platform/drives_posix.h"
#include "platform/errors_posix.h"
#include "platform/tree_folder_posix.h"

namespace {

// The trash lies in the user's data folder, which GIO does not make when it
// is missing; the trash rules allow making it, private to the user.
void CreateDataFolder() {
  std::string folder = g_get_user_data_dir();
  for (size_t end = 1; end <= folder.size(); ++end) {
    if (end < folder.size() && folder[end] != '/') continue;
    mkdir(folder.substr(0, end).c_str(), 0700);
  }
}

bool SameEntry(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The trash takes a path, so the path must lead to the very folder and file
// that were checked: nothing on the way was swapped for a link meanwhile.
bool PathLeadsTo(const std::string& host, int folder, const struct stat& file) {
  struct stat checkedFolder, pathFolder, pathFile;
  std::string parent = host.substr(0, host.rfind('/'));
  return fstat(folder, &checkedFolder) == 0 &&
         stat(parent.empty() ? "/" : parent.c_str(), &pathFolder) == 0 &&
         SameEntry(checkedFolder, pathFolder) && lstat(host.c_str(), &pathFile) == 0 &&
         SameEntry(file, pathFile);
}

bool MoveToTrash(const std::string& host) {
  CreateDataFolder();
  GFile* file = g_file_new_for_path(host.c_str());
  GError* error = nullptr;
  bool trashed = g_file_trash(file, nullptr, &error);
  g_object_unref(file);
  if (!trashed) {
    SetSystemErrorText(error != nullptr ? error->message
                                        : "The file could not be moved to the trash");
    g_clear_error(&error);
  }
  return trashed;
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
    SetNoRegularFileError(status.st_mode);
    return false;
  }
  if (recycle) {
    std::string host = HostPathOrFail(FullPath(file));
    if (host.empty()) return false;
    if (!PathLeadsTo(host, folder, status)) {
      SetSystemErrorText("The file's folder changed since it was checked");
      return false;
    }
    return MoveToTrash(host);
  }
  if (unlinkat(folder, name.c_str(), 0) == 0) return true;
  SetSystemError(errno);
  return false;
}

}  // namespace

bool DeleteFileEntry(const TreePath& file, bool recycle) {
  std::string name;
  int folder = OpenFileFolder(file, name);
  if (folder < 0) return false;
  bool deleted = DeleteInFolder(folder, name, file, recycle);
  close(folder);
  return deleted;
}

bool DeletionCancelled() {
  return false;
}
