#pragma once

#include <cstdint>

#include "platform/tree_folder_posix.h"

// What the kind of a target's file system tells the copy.

// How what a copy wrote gets onto its device before the copy takes its name.
enum class Flushing {
  None,  // no device behind the file system (tmpfs): named at once
  // A local disk file system whose flush of the whole file system writes
  // everything to the device: copies wait, whole, and are named in groups
  // after one flush each.
  ByFileSystem,
  // Any other (FUSE, whose flush of the file system never reaches the
  // daemon; network and FAT disks; kinds not known): each file flushed on
  // its own, then named.
  ByFile,
};

// The kind of the file system of the open folder; false where it cannot be
// had, or the system tells no kinds.
bool FileSystemKind(int folder, int64_t& kind);
Flushing FlushingOf(const TargetFolderFacts& facts);
// Network file systems, and FUSE ones of no block device: each call waits
// for an answer from another machine or process, far longer than the work
// it asks for.
bool AnswersSlowly(const TargetFolderFacts& facts);
// Flushes the whole file system of the open file to its device; false with
// errno set.
bool FlushFileSystem(int descriptor);
