#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "platform/documents.h"
#include "platform/drive_text.h"
#include "platform/drives_posix.h"
#include "platform/files_posix.h"
#include "platform/user_dirs.h"

namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? "" : value;
}

// A settings file that is no regular file (a fifo would hang the start) or
// cannot be read sets nothing. It is the user's own, so a link to it counts.
std::string FileText(const std::string& path) {
  char real[PATH_MAX];
  std::string text;
  if (realpath(path.c_str(), real) == nullptr || !ReadHostFile(real, text).ok()) return "";
  return text;
}

// The host folder of the documents, empty when none can be named.
std::string DocumentsHostFolder() {
  std::string chosen = Environment("TWINFOLD_DOCUMENTS");
  if (!chosen.empty()) return chosen;
  std::string home = Environment("HOME");
  if (home.empty()) return "";
  std::string config = Environment("XDG_CONFIG_HOME");
  if (config.empty() || config[0] != '/') config = home + "/.config";
  std::string folder = DocumentsDirOfUserDirs(FileText(config + "/user-dirs.dirs"), home);
  return folder.empty() ? home + "/Documents" : folder;
}

}  // namespace

std::string DocumentsFolder() {
  std::string folder = DocumentsHostFolder();
  if (folder.empty()) return "";
  if (folder[0] != '/') {
    char working[PATH_MAX];
    if (getcwd(working, sizeof working) == nullptr) return "";
    folder = std::string(working) + "/" + folder;
  }
  std::string host = NormalHostPath(folder);
  if (host.size() > 1 && host.back() == '/') host.pop_back();
  // Outside the mapped drives its disk gets a letter, as an argument's does,
  // so that a namesake below it has a drive text.
  std::string text = DriveTextOfArgument(host);
  if (!IsDriveText(text)) return "";
  if (text.back() == '\\') text.pop_back();
  return text;
}
