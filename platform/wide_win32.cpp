#include "platform/wide_win32.h"

#include <windows.h>

#include "platform/path_forms.h"
#include "platform/utf16.h"

std::wstring Wide(std::string_view text) {
  std::u16string wide = Utf16FromUtf8(text);
  return std::wstring(wide.begin(), wide.end());
}

std::string Narrow(std::wstring_view text) {
  return Utf8FromUtf16(std::u16string(text.begin(), text.end()));
}

namespace {

// The literal form takes no . or .. and no forward slash; such a path keeps
// the ordinary form, whose rules resolve them.
bool CanBeLiteral(const std::string& path) {
  if (path.find('/') != std::string::npos) return false;
  for (size_t start = 0; start <= path.size();) {
    size_t end = path.find('\\', start);
    if (end == std::string::npos) end = path.size();
    std::string_view name(path.data() + start, end - start);
    if (name == "." || name == "..") return false;
    start = end + 1;
  }
  return true;
}

}  // namespace

std::wstring SystemPath(const std::string& path) {
  const bool drivePath = path.size() >= 3 && path[1] == ':' && path[2] == '\\';
  const bool sharePath =
      path.rfind("\\\\", 0) == 0 && path.rfind("\\\\?\\", 0) != 0 && path.rfind("\\\\.\\", 0) != 0;
  if ((!drivePath && !sharePath) || !CanBeLiteral(path) ||
      (!IsTooLongForOrdinaryForm(path) && !NeedsLiteralForm(path))) {
    return Wide(path);
  }
  // The literal form takes each backslash as written: doubled ones go.
  std::string single;
  for (size_t i = 0; i < path.size(); ++i) {
    if (i > 2 && path[i] == '\\' && path[i - 1] == '\\') continue;
    single += path[i];
  }
  return drivePath ? L"\\\\?\\" + Wide(single) : L"\\\\?\\UNC\\" + Wide(single.substr(2));
}
