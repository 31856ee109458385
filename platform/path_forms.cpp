/*
 * Judges and reshapes Windows path texts by their characters alone, without looking at the disk.
 * The checks split a path into names and test each for what the ordinary form would misread, or
 * measure its length in UTF-16 units. The two functions that return a path work on drive prefixes
 * and on literal paths, and give text back without testing that it exists.
 */
#include "platform/path_forms.h"

#include "platform/upper_case.h"
#include "platform/utf16.h"

namespace {

bool IsReservedDeviceName(std::string_view name) {
  // The stem ends at the first dot, not the last, so aux.tar.gz gives AUX; blanks before that dot
  // go too, so "con .txt" gives CON.
  std::string stem = UpperCased(name.substr(0, name.find('.')));
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"}) {
    if (stem == device) return true;
  }
  // COM0 to COM9 and LPT0 to LPT9, and the superscript digits Windows takes too.
  if (stem.size() < 4 || (stem.compare(0, 3, "COM") != 0 && stem.compare(0, 3, "LPT") != 0)) {
    return false;
  }
  // Compared as text because a superscript digit is two bytes in UTF-8; COM10 leaves "10", which
  // matches none of these.
  std::string_view digit = std::string_view(stem).substr(3);
  return (digit.size() == 1 && digit[0] >= '0' && digit[0] <= '9') || digit == "\xc2\xb9" ||
         digit == "\xc2\xb2" || digit == "\xc2\xb3";
}

bool IsMisreadName(std::string_view name) {
  // Doubled or trailing separators yield empty names, and . and .. are steps in the path; without
  // this line the dot test below would flag both.
  if (name.empty() || name == "." || name == "..") return false;
  return name.back() == '.' || name.back() == ' ' || IsReservedDeviceName(name);
}

}  // namespace

bool HasWildcard(std::string_view path) {
  return path.find_first_of("?*") != std::string_view::npos;
}

bool NeedsLiteralForm(std::string_view path) {
  // The drive or share prefix is no name.
  size_t start = path.size() >= 2 && path[1] == ':' ? 2 : 0;
  while (start < path.size()) {
    size_t end = path.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = path.size();
    if (IsMisreadName(path.substr(start, end - start))) return true;
    // Steps over the separator; after the last name this lies past the end of the path, which ends
    // the loop.
    start = end + 1;
  }
  return false;
}

bool IsTooLongForOrdinaryForm(std::string_view path) {
  return Utf16FromUtf8(path).size() >= ordinaryPathLimit;
}

std::string RootedOnItsDrive(std::string line) {
  auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  // The size test comes first so that line[2] is read only when it exists: "E:" and "E:Docs" are
  // drive relative, "E:/Work" is not.
  bool driveRelative = line.size() >= 2 && isLetter(line[0]) && line[1] == ':' &&
                       (line.size() == 2 || (line[2] != '\\' && line[2] != '/'));
  if (driveRelative) line.insert(2, 1, '\\');
  return line;
}

// Finds where the root ends, then cuts the last name from what lies below it. For
// \\?\UNC\server\share\Docs\sub the root's backslash is at 20, below is Docs\sub with its cut at
// 4, and the first 25 characters remain: \\?\UNC\server\share\Docs.
std::string ParentOfLiteralPath(std::string_view path) {
  constexpr std::string_view literal = "\\\\?\\";
  constexpr std::string_view share = "UNC\\";
  if (!path.starts_with(literal)) return {};
  // The root: the volume's name, or the server and the share, and a backslash.
  size_t rootEnd = path.find('\\', literal.size());
  if (path.substr(literal.size()).starts_with(share)) {
    size_t server = literal.size() + share.size();
    rootEnd = path.find('\\', server);
    // A share path needs a server name that is not empty and a backslash after it.
    if (rootEnd == std::string_view::npos || rootEnd == server) return {};
    rootEnd = path.find('\\', rootEnd + 1);
  }
  if (rootEnd == std::string_view::npos) return {};
  std::string_view below = path.substr(rootEnd + 1);
  while (!below.empty() && below.back() == '\\') below.remove_suffix(1);
  if (below.empty()) return {};
  size_t cut = below.rfind('\\');
  // With a single name below the root the cut counts as 0, so the root keeps its backslash:
  // \\?\C:\Data gives \\?\C:\.
  return std::string(path.substr(0, rootEnd + 1 + (cut == std::string_view::npos ? 0 : cut)));
}
