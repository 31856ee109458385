#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// How Windows path texts (a drive letter, a colon, backslashes) stand for host
// paths on a system without drives: each letter may name a host folder.

// The host folder of each letter A to Z, absolute, without a trailing slash
// (but "/" itself); empty when the letter names none.
using DriveMap = std::array<std::string, 26>;

// The host path a text names, empty when it names nothing: a letter without a
// folder, a network path (two backslashes), a backslash with no drive. A text
// beginning with a slash is a host path already; one without a drive letter is
// relative to the working folder. "." and ".." never climb above the drive.
std::string HostPathOfText(const DriveMap& map, const std::string& text);
// The part of HostPathOfText that must exist already: the drive's folder, "/"
// for a host path, empty for a relative one.
std::string HostBaseOfText(const DriveMap& map, const std::string& text);

// True for a text that begins with a drive letter and a colon.
bool IsDriveText(const std::string& text);

// An absolute host path without "." or ".." parts or repeated slashes; a
// trailing slash is kept.
std::string NormalHostPath(const std::string& path);

// The drive text of an absolute, normal host path by the mapped folder that
// holds it (the longest wins); empty when none does.
std::string DriveTextInMap(const DriveMap& map, const std::string& hostPath);
// Gives the folder the first letter from E onward that names nothing yet.
// False when every one of them is taken.
bool MapToFreeLetter(DriveMap& map, const std::string& folder);

// One line of the kernel's mountinfo table.
struct MountInfo {
  uint64_t id = 0;         // the mount's plain id
  std::string device;      // "major:minor" of its file system
  std::string root;        // the folder of the file system that the mount shows
  std::string mountPoint;  // where it shows it
  // Its type after the lone "-" that ends the optional fields; a FUSE type
  // keeps its subtype ("fuse.fusefat"). Empty in a line without one.
  std::string type;
};
// The fields of one line, their octal escapes decoded; false for a line of
// another form.
bool ParseMountInfoLine(const std::string& line, MountInfo& mount);
// The longest of the mount points that holds the path; empty when none does.
std::string MountPointOf(const std::vector<std::string>& mountPoints, const std::string& path);
