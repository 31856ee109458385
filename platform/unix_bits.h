#pragma once

#include <string>

// Which file systems keep no Unix permission bits of their own: the mount
// gives every file the same bits (FAT, exFAT, NTFS in the kernel or through
// FUSE), so a file's bits there say nothing about the file.

// True for a file system type of mountinfo that keeps no Unix bits. A FUSE
// file system is known by its subtype; a block device served through FUSE
// (fuseblk) is one of exFAT and NTFS.
bool KeepsNoUnixBits(const std::string& type);
