#pragma once

#include <cstdint>
#include <functional>

#include "platform/tree_path.h"

// What may stand at the target of a copy.
enum class CopyTarget {
  New,      // nothing: an entry of that name already there is a name clash
  Partner,  // the partner file, replaced in place under its own name
};

// Called while a copy runs with the bytes copied so far and the whole length.
using CopyProgress = std::function<void(uint64_t copied, uint64_t total)>;

// Creates the folders of target.relPath that are missing below target.root,
// where no folder that differs only in case stands for one, as on a
// case-insensitive disk; never the root itself, which must still be the folder of
// target.rootIdentity. False, with SystemErrorText set (errors.h), when a
// folder cannot be made or one on the way is a link. True without making
// anything when the root is gone or no longer that folder, when a folder
// missing as spelt could be any of several that differ from it only in case
// (a case-sensitive disk), or when a folder that stands on the way cannot be
// opened: the copy then fails on it and is logged like any failed copy. No
// depth of folders is too deep.
bool CreateTargetFolders(const TreePath& target);

// Copies contents, permission bits (never set-id or sticky bits; from a file
// system without Unix bits the usual ones, see copy_mode_posix.h) and the
// last-write time. The copy is written whole before it takes the target's
// name, so a failed copy never leaves a truncated file in place of the
// target: on a local disk a new file is written unnamed and then named;
// otherwise the copy goes to a temporary name in the target folder first, and
// the temporary is removed again. Fails before anything is
// written when a folder on the way below either root is a link, when a root
// is no longer the folder of its identity, when the source is no regular
// file, or when kind is Partner and the target is no regular file that an
// overwrite could replace. When kind is New and an entry of the target's name
// exists, it fails leaving the entry as it was and no temporary. progress,
// when set, is called as the copy goes on. False, with SystemErrorText set
// (errors.h), on any failure.
bool CopyFileFailSafe(const TreePath& source, const TreePath& target, CopyTarget kind,
                      const CopyProgress& progress = {});
