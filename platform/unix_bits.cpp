/*
 * Compares a file system type, whole and case-sensitively, with a fixed list; a type not on it
 * counts as keeping its bits.
 */
#include "platform/unix_bits.h"

#include <string_view>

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
