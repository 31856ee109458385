#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>

#include "platform/copy.h"
#include "platform/copy_write_posix.h"
#include "platform/disk_kind.h"

// How a copy written whole takes its target's name, and its times there.

enum class Answer : uint8_t { Unknown, Yes, No };

// What a file system does with the names of copies, learnt by the first copy
// named there in a batch and taken as known by the later ones, so that none
// of them asks in vain: on a network disk every question is a round trip.
struct NamingWays {
  Answer noReplaceRename = Answer::Unknown;  // a rename that refuses a name taken
  Answer hardLinks = Answer::Unknown;        // a link to the temporary, which then goes
  // Else, or while unknown, the time is set again on the name: it stays
  // unknown until a source's time is far from now.
  Answer renameKeepsTime = Answer::Unknown;
  // What a copy beside the batch must know to name its file.
  bool Known(CopyTarget kind) const {
    return kind == CopyTarget::Partner || noReplaceRename == Answer::Yes ||
           (noReplaceRename == Answer::No && hardLinks != Answer::Unknown);
  }
};

// What stands at the target's name must be what the kind allows; size gets
// the partner's length.
CopyOutcome TargetAllowed(int folder, const std::string& name, CopyTarget kind, uint64_t& size);

// The temporary takes the target's name; a new file never replaces an entry
// that turned up meanwhile: by a rename that refuses one, else by a link
// that does (the temporary's name then goes), else by a look just before
// the rename. ways tells which the file system has, and learns it when it
// is not yet known. False with errno set.
bool PutInPlace(int folder, const std::string& temporary, const std::string& name, CopyTarget kind,
                NamingWays& ways);

// Written to a temporary that is flushed to its device, then named: on a
// disk whose file system flushes no group of files with one call. ways is
// learnt where it is not yet known.
CopyOutcome CopyFlushedAndNamed(int from, const struct stat& status, int folder,
                                const std::string& name, CopyTarget kind, NamingWays& ways,
                                const CopyProgress& progress);

// Named at once: flushed file by file; or on a disk without a device, where
// a new file may be written unnamed and named while open, since there, as on
// every local disk file system, a close reports no write error that the
// writes did not.
CopyOutcome CopyAndName(int from, const struct stat& status, int folder, const std::string& name,
                        CopyTarget kind, Flushing flushing, const TargetFolderFacts& facts,
                        NamingWays& ways, const CopyProgress& progress);
