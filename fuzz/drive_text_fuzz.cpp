// Drive texts and host paths: a normal path is normal again and has no "." or
// ".." parts, a drive text never names a path above its drive's folder, a
// host path's drive text leads back to it, and mount points read back as the
// kernel escapes them. Input: the text, then after each NUL byte a drive's
// folder, its letter given by its first byte.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "platform/drive_text.h"

namespace {

// The search for "//" has to reject empty parts, because the loop lets them pass: Pieces gives an
// empty first piece for the leading slash and an empty last one for a trailing slash, which is
// allowed here.
bool IsNormal(const std::string& path) {
  if (path.empty() || path.front() != '/' || path.find("//") != std::string::npos) return false;
  if (path.find('\\') != std::string::npos) return false;
  for (const std::string& part : Pieces(path, '/')) {
    if (part == "." || part == "..") return false;
  }
  return true;
}

// A normal path without a trailing slash, as a map holds its folders.
std::string FolderOf(const std::string& text) {
  std::string folder = NormalHostPath(text);
  // "/a/" becomes "/a", but the root keeps its only slash.
  if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

// The added slash makes the match end at a whole part: "/a" holds "/a/b" but not "/ab". The root
// is a case of its own, since adding a slash to it would give "//".
bool Holds(const std::string& folder, const std::string& path) {
  return folder == "/" || path == folder || path.starts_with(folder + "/");
}

void CheckNormal(const std::string& text) {
  std::string normal = NormalHostPath(text);
  Check(IsNormal(normal), "a normal path has no empty, \".\" or \"..\" parts");
  Check(NormalHostPath(normal) == normal, "a normal path is normal again");
  // A closing backslash counts as a trailing slash too, and must come out as '/'.
  bool trailing = !text.empty() && (text.back() == '/' || text.back() == '\\');
  if (trailing) Check(normal.back() == '/', "a trailing slash is kept");
}

// Sorts the text by how it begins, and each kind has its own rule for the resulting path. The
// empty text is caught first, so the later branches can read text[0].
void CheckHostPath(const DriveMap& map, const std::string& text) {
  std::string path = HostPathOfText(map, text);
  std::string base = HostBaseOfText(map, text);
  if (text.empty() || text[0] == '\\') {
    Check(path.empty(), "a network path or a bare backslash names nothing");
  } else if (text[0] == '/') {
    // One backslash anywhere spoils a host path: "/a\b" must give an empty result.
    bool named = text.find('\\') == std::string::npos;
    Check(path == (named ? NormalHostPath(text) : ""), "a host path is taken as normal");
  } else if (IsDriveText(text)) {
    // Clearing bit 0x20 turns a small letter into a capital: 'c' (0x63) becomes 'C' (0x43), index
    // 2. This relies on IsDriveText accepting only texts that begin with a letter.
    const std::string& folder = map[static_cast<size_t>((text[0] & ~0x20) - 'A')];
    Check(base == folder, "a drive text's base is its drive's folder");
    // An empty map entry is a drive without a folder, and its texts must give an empty path.
    Check(folder.empty() ? path.empty() : Holds(folder, path) && IsNormal(path),
          "a drive text stays below its drive's folder");
  } else {
    Check(path.size() == text.size() && path.find('\\') == std::string::npos,
          "a relative text only turns its backslashes");
  }
  if (!base.empty() && !path.empty()) Check(Holds(base, path), "the base holds the path");
}

// Expects a path as FolderOf gives it, normal and without a trailing slash. An empty drive text is
// accepted only if no mapped folder holds the path; any other must convert back to exactly the
// same path.
void CheckDriveText(const DriveMap& map, const std::vector<std::string>& folders,
                    const std::string& path) {
  std::string text = DriveTextInMap(map, path);
  if (text.empty()) {
    for (const std::string& folder : map) {
      if (!folder.empty()) Check(!Holds(folder, path), "a held path has a drive");
    }
  } else {
    Check(IsDriveText(text) && text.size() >= 3 && text[2] == '\\', "a drive text has its root");
    Check(HostPathOfText(map, text) == path, "a drive text leads back to its path");
  }
  std::string mountPoint = MountPointOf(folders, path);
  if (!mountPoint.empty()) {
    Check(std::find(folders.begin(), folders.end(), mountPoint) != folders.end() &&
              Holds(mountPoint, path),
          "the mount point is one that holds the path");
  }
  // This also catches a missed mount point: a folder has at least its slash, so if one holds the
  // path an empty mountPoint is too short.
  for (const std::string& folder : folders) {
    if (Holds(folder, path))
      Check(folder.size() <= mountPoint.size(), "the longest mount point wins");
  }
}

// Uses the text twice: first as a whole line, which may be refused but must give absolute paths if
// accepted, then as a name inside a well-formed line, which must be accepted.
void CheckMountInfo(const std::string& text) {
  MountInfo mount;
  if (ParseMountInfoLine(text, mount)) {
    Check(mount.mountPoint.starts_with('/') && mount.root.starts_with('/'),
          "a mount point and its root are absolute");
  }
  std::string wanted = "/" + text;
  std::string escaped;
  for (char c : wanted) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\\') {
      // Room for the backslash, three octal digits and the closing NUL: a space (32) becomes \040.
      char octal[5];
      std::snprintf(octal, sizeof octal, "\\%03o", static_cast<unsigned char>(c));
      escaped += octal;
    } else {
      escaped += c;
    }
  }
  std::string line =
      "36 35 98:0 " + escaped + " " + escaped + " rw,noatime shared:1 - ext4 /dev/sda1 rw";
  Check(ParseMountInfoLine(line, mount) && mount.mountPoint == wanted && mount.root == wanted &&
            mount.id == 36,
        "an escaped mount point and root read back");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> pieces =
      Pieces(std::string_view(reinterpret_cast<const char*>(data), size), '\0');
  // Pieces gives at least one piece, so this is valid for empty input too.
  const std::string& text = pieces[0];
  DriveMap map;
  std::vector<std::string> folders;
  for (size_t i = 1; i < pieces.size(); ++i) {
    if (pieces[i].empty()) continue;
    std::string folder = FolderOf(pieces[i].substr(1));
    // Two pieces can fall on the same entry; the later folder then replaces the earlier in map,
    // while folders keeps both as mount points.
    map[static_cast<unsigned char>(pieces[i][0]) % map.size()] = folder;
    folders.push_back(folder);
  }
  CheckNormal(text);
  CheckHostPath(map, text);
  CheckDriveText(map, folders, FolderOf(text));
  CheckMountInfo(text);
  return 0;
}
