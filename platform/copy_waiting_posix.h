#pragma once

#include <sys/stat.h>

#include <string>

#include "platform/copy.h"
#include "platform/copy_device_posix.h"

// Copies that wait, whole, for their file system's flush and their names,
// and copies under way beside the batch onto a disk that answers slowly.

// Written whole into a temporary that waits for the group's flush.
CopyOutcome CopyToWait(int from, const struct stat& status, int folder,
                       const FolderIdentity& folderIdentity, const std::string& name,
                       CopyTarget kind, const TargetFolderFacts& facts, uint64_t partnerRoom,
                       const CopyProgress& progress);

// A small file onto a disk that answers slowly goes beside the batch, once
// the first copy named there has told what its file system does.
bool MayCopyBeside(Flushing flushing, const TargetFolderFacts& facts, const TargetDevice& device,
                   CopyTarget kind, uint64_t size);

// Hands the copy to a thread beside the batch, the source's descriptor with
// it; the room it may take is counted off at once.
CopyOutcome StartCopyBeside(int& from, const struct stat& status, int folder,
                            const std::string& name, CopyTarget kind, TargetDevice& device,
                            uint64_t room);
