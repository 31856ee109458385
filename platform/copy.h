#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/status.h"
#include "platform/tree_path.h"

// What may stand at the target of a copy.
enum class CopyTarget {
  New,      // nothing: an entry of that name already there is a name clash
  Partner,  // the partner file, replaced in place under its own name
};

// Called while a copy runs with the bytes copied so far and the whole length.
using CopyProgress = std::function<void(uint64_t copied, uint64_t total)>;

// How a copy went.
enum class CopyResult {
  Copied,  // under the target's name, its contents on the device before the name
  // Whole in a temporary beside the target, waiting to be flushed to the
  // device with others and named by NameWaitingCopies; or, onto a disk that
  // answers slowly (a network or FUSE disk), under way beside the batch
  // with other such copies. A waiting copy that fails is given back by
  // FailedWaitingCopies or NameWaitingCopies.
  Waiting,
  // It fits only in the room that the partners of waiting copies still hold:
  // name the waiting copies, then copy it again.
  NeedsWaitingNamed,
  Failed,         // a second try may succeed
  FailedForGood,  // no second try can mend it: no room, a read-only disk, a name too long
};

// A copy's result with its failure, when Failed or FailedForGood: the
// system's text, or the program's own words (tree_failures.h, copy_room.h).
struct CopyOutcome {
  CopyResult result = CopyResult::Copied;
  Status status;
};

// Creates the folders of target.relPath that are missing below target.root,
// where no folder that differs only in case stands for one, as on a
// case-insensitive disk; never the root itself, which must still be the folder of
// target.rootIdentity. On failure returns a Status with the system's text
// (a link: ThroughLinkFailure), when a folder cannot be made or one on the
// way is a link, or a file stands at a folder's name. Success without making
// anything when the root is gone or no longer that folder, when a folder
// missing as spelt could be any of several that differ from it only in case
// (a case-sensitive disk), or when a folder that stands on the path cannot be
// opened: the copy then fails on it and is logged like any failed copy. No
// depth of folders is too deep.
Status CreateTargetFolders(const TreePath& target);

// Copies contents, permission bits (never set-id or sticky bits; from a file
// system without Unix bits the usual ones, see copy_mode_posix.h) and the
// last-write time. The copy is written whole, and flushed to its device,
// before it takes the target's name, so that neither a failed copy nor a
// power cut ever leaves a truncated file, or a new time over contents not
// yet written, in place of the target: the copy goes to a temporary in the
// target folder (on a local disk a new file is written unnamed), and a
// temporary that is not named is removed again. Fails before anything is
// written when a folder on the path below either root is a link, when a root
// was no longer the folder of its identity when the batch first opened it
// (the batch holds it from then on), when the source is no regular
// file, when kind is Partner and the target is no regular file that an
// overwrite could replace, or when the target's disk has too little free
// room for it. When kind is New and an entry of the target's name exists, it
// fails leaving the entry as it was and no temporary. progress, when set, is
// called as the copy goes on, unless it runs beside the batch.
CopyOutcome CopyFileFailSafe(const TreePath& source, const TreePath& target, CopyTarget kind,
                             const CopyProgress& progress = {});

// True when the copies waiting hold so many files or so much data that they
// should be named before another copy is made.
bool WaitingCopiesAreMany();

// A waiting copy that could not be named or failed: its place among the
// copies that waited since the last NameWaitingCopies (0 the first made) and
// the message.
struct UnnamedCopy {
  size_t place = 0;
  std::string message;
};

// The waiting copies that failed beside the batch since the last call, each
// given back once, in order, and only once every copy made before it is
// done: so the failures come in the order of the copies. Waits for nothing.
std::vector<UnnamedCopy> FailedWaitingCopies();

// Waits for the copies under way beside the batch; flushes every other
// waiting copy to its device, all of a device with one call, then gives each
// its target's name, in the order they were made; one that fails is tried
// once more where that can mend it. Gives back those that failed or could
// not be named and were not given back yet, in order; their temporaries are
// gone. Nothing waits afterwards.
std::vector<UnnamedCopy> NameWaitingCopies();

// For a batch that ends without naming its waiting copies: waits for those
// under way beside it, removes the temporaries of the others, unnamed, and
// gives back, in order, every one that is not copied and was not given back
// yet.
std::vector<UnnamedCopy> DropWaitingCopies();

// Flushes to their devices what the copies since the last call wrote beside
// their contents: names, times and the folders made. On failure, when a
// device reports one, returns a Status with the system's text.
Status FlushCopies();
