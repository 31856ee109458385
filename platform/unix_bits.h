#pragma once

#include <string>

// Which file systems keep no Unix permission bits of their own: the mount
// gives every file the same bits (FAT, exFAT, NTFS in the kernel or through
// FUSE), so a file's bits there say nothing about the file.

// The device ("major:minor") and the file system type of one line of the
// kernel's mountinfo table; a FUSE type keeps its subtype ("fuse.fusefat").
// False for a line of another form.
bool ParseMountInfoType(const std::string& line, std::string& device, std::string& type);

// True for a file system type of mountinfo that keeps no Unix bits. A FUSE
// file system is known by its subtype; a block device served through FUSE
// (fuseblk) is one of exFAT and NTFS.
bool KeepsNoUnixBits(const std::string& type);
