#pragma once

#include <sys/stat.h>
#include <time.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/copy.h"
#include "platform/status.h"

// The copy's own steps on POSIX, written with their failures as values: a
// step that went well gives copied, one that failed its Failure. These
// write a copy's contents, bits and times to a temporary or unnamed file.

// Between two chunks the copy shows its progress and looks for an interruption.
inline constexpr size_t copyChunk = size_t{8} << 20;

// No second try mends a full or read-only disk, a file too large for it or
// a name too long for it, nor a call cut short by the interruption.
bool CannotBeMended(int errorNumber);

// A step that went well.
extern const CopyOutcome copied;

inline bool Done(const CopyOutcome& outcome) {
  return outcome.result == CopyResult::Copied;
}

// A step of the copy that failed with errno's value: whether a second try
// could mend it is told by the number.
CopyOutcome Failure(int errorNumber);

// A step that failed for a reason of its own, which a second try may mend.
CopyOutcome Failure(Status status);

// Nothing mends a copy the user interrupted.
CopyOutcome Interruption();

// The permission bits the creation mask would drop are set afterwards.
mode_t CreationMask();

// What a killed copy of the same file left: only a regular file of the
// temporary's name is one.
void RemoveLeftover(int folder, const std::string& temporary);

// The temporary, a new file in the target's folder, written whole; with
// flush, on the device too. One that fails is removed again; an entry of its
// name that is no leftover stays, and the copy fails on it. keptTime, when
// given, gets the last-write time as its file system keeps it.
CopyOutcome WriteTemporary(int from, const struct stat& status, int folder,
                           const std::string& temporary, bool flush, const CopyProgress& progress,
                           struct timespec* keptTime = nullptr);

// Set once linking an unnamed file was refused with its folder still there:
// this process cannot name such files, and every later copy takes a
// temporary name.
bool& UnnamedUnavailable();

// Whether a failed naming of an unnamed file means that it cannot be done here.
bool NamingUnavailable(int failure, int folder);

// A new file written without a name, on the device with no name to lose,
// and a killed copy leaves nothing behind: file gets the open file, written
// whole, or -1 where the file system or the process cannot (nothing is
// written then).
CopyOutcome WriteUnnamed(int from, const struct stat& status, int folder,
                         const CopyProgress& progress, int& file);
