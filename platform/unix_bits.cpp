#include "platform/unix_bits.h"

#include <string_view>

bool ParseMountInfoType(const std::string& line, std::string& device, std::string& type) {
  // Fields: id, parent id, major:minor, root, mount point, options, optional
  // fields up to a lone "-", then the type.
  size_t start = line.find(' ');
  if (start == std::string::npos) start = line.size();
  start = line.find(' ', start + 1);
  if (start == std::string::npos) return false;
  size_t end = line.find(' ', start + 1);
  if (end == std::string::npos) return false;
  device = line.substr(start + 1, end - start - 1);
  size_t separator = line.find(" - ", end);
  if (separator == std::string::npos || device.find(':') == std::string::npos) return false;
  size_t typeStart = separator + 3;
  size_t typeEnd = line.find(' ', typeStart);
  type = line.substr(typeStart,
                     typeEnd == std::string::npos ? std::string::npos : typeEnd - typeStart);
  return !type.empty();
}

bool KeepsNoUnixBits(const std::string& type) {
  constexpr std::string_view types[] = {
      "vfat",         "msdos",           "exfat",         "ntfs",
      "ntfs3",        "fuseblk",         "fuse.fusefat",  "fuse.exfat",
      "fuse.ntfs-3g", "fuseblk.ntfs-3g", "fuseblk.exfat", "fuse.ntfs",
  };
  for (std::string_view known : types) {
    if (type == known) return true;
  }
  return false;
}
