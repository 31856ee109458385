// windows.h first: the shell headers build on it.
#include <windows.h>

#include <shlobj.h>

#include "platform/documents.h"
#include "platform/wide_win32.h"

std::string DocumentsFolder() {
  wchar_t folder[MAX_PATH + 1] = {};
  if (SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, folder) != S_OK) {
    return {};
  }
  return Narrow(folder);
}
