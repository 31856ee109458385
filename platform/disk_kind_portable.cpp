#include <unistd.h>

#include "platform/disk_kind.h"

// No kinds told: every copy is flushed file by file and named, one after
// the other, as onto a Linux file system of a kind not known.

bool FileSystemKind(int, int64_t&) {
  return false;
}

Flushing FlushingOf(const TargetFolderFacts&) {
  return Flushing::ByFile;
}

bool AnswersSlowly(const TargetFolderFacts&) {
  return false;
}

// The files and folders are flushed one by one already; what is left goes
// with everything else.
bool FlushFileSystem(int) {
  sync();
  return true;
}
