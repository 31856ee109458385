#include <gio/gio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/deletion.h"
#include "platform/drives_posix.h"
#include "platform/errors_posix.h"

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

}  // namespace

bool DeleteFileEntry(const TreePath& file, bool recycle) {
  std::string host = HostPathOrFail(FullPath(file));
  if (host.empty()) return false;
  struct stat status;
  if (lstat(host.c_str(), &status) != 0) {
    SetSystemError(errno);
    return false;
  }
  // Files only: a folder of the name is never removed with its contents.
  if (S_ISDIR(status.st_mode)) {
    SetSystemError(EISDIR);
    return false;
  }
  if (recycle) return MoveToTrash(host);
  if (unlink(host.c_str()) == 0) return true;
  SetSystemError(errno);
  return false;
}

bool DeletionCancelled() {
  return false;
}
