/*
 * Translates between drive texts and host paths through a DriveMap, and reads mount table lines.
 * It works on the text alone and asks the disk nothing, so links are not followed and ".." just
 * removes the part before it. Towards the host, a text is split into parts and joined again below
 * its letter's folder; the way back looks for the longest mapped folder that holds the path. That
 * search and the one for mount points share one comparison by characters, so both need paths
 * already in normal form. MapToFreeLetter alone changes the map.
 */
#include "platform/drive_text.h"

#include <algorithm>
#include <charconv>
#include <cstddef>

namespace {

// A path field of the mountinfo table with its octal escapes decoded.
std::string DecodedPath(const std::string& field) {
  std::string path;
  for (size_t i = 0; i < field.size(); ++i) {
    // An escape needs three octal digits after the backslash, so a cut one such as "\04" at the
    // end stays as it is. "\040" gives 0 * 64 + 4 * 8 + 0 = 32, a blank.
    bool octal = field[i] == '\\' && i + 3 < field.size();
    for (size_t k = 1; octal && k <= 3; ++k) octal = field[i + k] >= '0' && field[i + k] <= '7';
    if (!octal) {
      path += field[i];
      continue;
    }
    int value = (field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0');
    path += static_cast<char>(value);
    i += 3;
  }
  return path;
}

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

bool IsLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Clearing bit 0x20 makes a small letter a capital: 'e' and 'E' both give 4. Only letters give a
// valid index, so callers check IsDriveText first.
size_t LetterIndex(char c) {
  return static_cast<size_t>((c & ~0x20) - 'A');
}

// Splits at backslashes and slashes, drops empty and "." parts and lets ".."
// take back the part before it, never more than there are.
std::vector<std::string> PathParts(const std::string& text, size_t from) {
  std::vector<std::string> parts;
  size_t start = from;
  while (start <= text.size()) {
    size_t end = start;
    while (end < text.size() && !IsSeparator(text[end])) ++end;
    std::string part = text.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  return parts;
}

// The trailing slash is added only after a part, so "E:\" gives the drive's folder without one.
std::string JoinBelow(const std::string& base, const std::vector<std::string>& parts,
                      bool trailingSlash) {
  std::string path = base;
  for (const std::string& part : parts) {
    if (!path.empty() && path.back() != '/') path += '/';
    path += part;
  }
  if (trailingSlash && !parts.empty()) path += '/';
  return path;
}

bool EndsInSeparator(const std::string& text) {
  return !text.empty() && IsSeparator(text.back());
}

// True when the folder is the path or holds it.
bool Holds(const std::string& folder, const std::string& path) {
  if (path.compare(0, folder.size(), folder) != 0) return false;
  // The match must end at a part's border: "/home/ann" holds "/home/ann/x" but not "/home/annex".
  // "/" already ends in its slash and needs no such check.
  return path.size() == folder.size() || folder == "/" || path[folder.size()] == '/';
}

}  // namespace

bool IsDriveText(const std::string& text) {
  return text.size() >= 2 && IsLetter(text[0]) && text[1] == ':';
}

std::string HostBaseOfText(const DriveMap& map, const std::string& text) {
  if (text.empty()) return "";
  if (text[0] == '/') return "/";
  if (IsDriveText(text)) return map[LetterIndex(text[0])];
  return "";
}

std::string HostPathOfText(const DriveMap& map, const std::string& text) {
  if (text.empty() || text[0] == '\\') return "";
  // A host folder whose name holds a backslash has no Windows text: it names
  // nothing rather than another folder.
  if (text[0] == '/') return text.find('\\') == std::string::npos ? NormalHostPath(text) : "";
  if (!IsDriveText(text)) {
    // Only the separators change here; ".." parts stay, as the folder they start from is not
    // known.
    std::string relative = text;
    for (char& c : relative) c = c == '\\' ? '/' : c;
    return relative;
  }
  const std::string& folder = map[LetterIndex(text[0])];
  if (folder.empty()) return "";
  // Splitting starts after the colon, so "E:Docs" means the same as "E:\Docs".
  return JoinBelow(folder, PathParts(text, 2), EndsInSeparator(text));
}

std::string NormalHostPath(const std::string& path) {
  return JoinBelow("/", PathParts(path, 0), EndsInSeparator(path));
}

std::string DriveTextInMap(const DriveMap& map, const std::string& hostPath) {
  size_t best = map.size();
  for (size_t i = 0; i < map.size(); ++i) {
    if (map[i].empty() || !Holds(map[i], hostPath)) continue;
    // With two letters for the same folder the earlier one wins, as only a longer folder replaces
    // the best.
    if (best == map.size() || map[i].size() > map[best].size()) best = i;
  }
  if (best == map.size()) return "";
  std::string text;
  text += static_cast<char>('A' + best);
  text += ":\\";
  // Skips the slash after the folder. For the folder itself this lies past the end, the loop adds
  // nothing, and the text stays "C:\".
  size_t restStart = map[best] == "/" ? 1 : map[best].size() + 1;
  for (size_t i = restStart; i < hostPath.size(); ++i)
    text += hostPath[i] == '/' ? '\\' : hostPath[i];
  return text;
}

bool MapToFreeLetter(DriveMap& map, const std::string& folder) {
  for (size_t i = LetterIndex('E'); i < map.size(); ++i) {
    if (!map[i].empty()) continue;
    map[i] = folder;
    return true;
  }
  return false;
}

bool ParseMountInfoLine(const std::string& line, MountInfo& mount) {
  // Fields: id, parent id, major:minor, root, mount point, ...
  std::vector<std::string> fields;
  for (size_t start = 0; fields.size() < 5 && start <= line.size();) {
    size_t end = std::min(line.find(' ', start), line.size());
    fields.push_back(line.substr(start, end - start));
    start = end + 1;
  }
  if (fields.size() < 5 || fields[3].empty() || fields[3][0] != '/' || fields[4].empty() ||
      fields[4][0] != '/') {
    return false;
  }
  const char* idEnd = fields[0].data() + fields[0].size();
  auto [parsed, failure] = std::from_chars(fields[0].data(), idEnd, mount.id);
  // The whole field must be a number that fits the id: "12x" stops early and a too large one
  // reports an error.
  if (failure != std::errc() || parsed != idEnd) return false;
  mount.device = fields[2];
  mount.root = DecodedPath(fields[3]);
  mount.mountPoint = DecodedPath(fields[4]);
  // The caller may pass the same mount for several lines, so a type left from an earlier one must
  // go.
  mount.type.clear();
  // Blanks inside paths are escaped in the table, so the first lone "-" is the separator and no
  // part of a name.
  if (size_t separator = line.find(" - "); separator != std::string::npos) {
    size_t typeStart = separator + 3;
    mount.type = line.substr(typeStart, line.find(' ', typeStart) - typeStart);
  }
  return true;
}

std::string MountPointOf(const std::vector<std::string>& mountPoints, const std::string& path) {
  std::string best;
  for (const std::string& mountPoint : mountPoints) {
    if (Holds(mountPoint, path) && (best.empty() || mountPoint.size() > best.size()))
      best = mountPoint;
  }
  return best;
}
