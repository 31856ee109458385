// windows.h first: the shell headers build on it.
#include <windows.h>

#include <shlobj.h>

#include "platform/documents.h"

std::string DocumentsFolder() {
  char folder[MAX_PATH + 1] = {};
  if (!SHGetSpecialFolderPathA(nullptr, folder, CSIDL_PERSONAL, FALSE)) return {};
  return folder;
}
