#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "platform/copy.h"
#include "platform/copy_mode_posix.h"
#include "platform/copy_waiting_posix.h"
#include "platform/disk_kind.h"
#include "platform/interrupt.h"
#include "platform/tree_failures.h"
#include "platform/tree_folder_posix.h"

namespace {

CopyOutcome CopyIntoFolder(int& from, const struct stat& source, int folder,
                           const std::string& name, CopyTarget kind, const CopyProgress& progress) {
  struct stat status = source;
  status.st_mode =
      (source.st_mode & S_IFMT) | CopyMode(source, folder, name, kind == CopyTarget::Partner);
  TargetFolderFacts facts;
  if (Status examined = FactsOfFolder(folder, facts); !examined.ok()) return Failure(examined);
  const Flushing flushing = FlushingOf(facts);
  TargetDevice& device = DeviceOf(folder, static_cast<dev_t>(facts.identity.volume));
  if (device.known && device.readOnly) return Failure(EROFS);
  // A name too long for a local disk would fail only when the copy is named;
  // elsewhere the maximum is not always told in bytes, and the rename tells.
  if (flushing == Flushing::ByFileSystem && device.known && name.size() > device.nameMaximum) {
    return Failure(ENAMETOOLONG);
  }
  const uint64_t size = static_cast<uint64_t>(status.st_size);
  if (MayCopyBeside(flushing, facts, device, kind, size) && FitsWhole(device, size)) {
    return StartCopyBeside(from, status, folder, name, kind, device, InBlocks(size, device));
  }
  // A new file's name is refused by the rename or link itself; the look
  // beforehand spares writing a large file in vain, and a name that waits
  // is refused at once as far as it can be.
  const bool look =
      kind == CopyTarget::Partner || size > copyChunk || flushing == Flushing::ByFileSystem;
  uint64_t partnerSize = 0;
  if (look) {
    CopyOutcome allowed = TargetAllowed(folder, name, kind, partnerSize);
    if (!Done(allowed)) return allowed;
  }
  CopyOutcome room = CheckRoom(folder, device, size, partnerSize);
  if (!Done(room)) return room;
  const uint64_t partnerRoom = partnerSize == 0 ? 0 : InBlocks(partnerSize, device);
  CopyOutcome outcome =
      flushing == Flushing::ByFileSystem
          ? CopyToWait(from, status, folder, facts.identity, name, kind, facts, partnerRoom,
                       progress)
          : CopyAndName(from, status, folder, name, kind, flushing, facts, device.ways, progress);
  const CopyResult result = outcome.result;
  if (result == CopyResult::Copied || result == CopyResult::Waiting) {
    device.free -= std::min(device.free, InBlocks(size, device));
    if (result == CopyResult::Copied) device.free += partnerRoom;
    if (result == CopyResult::Waiting) device.heldByWaiting += partnerRoom;
  }
  return outcome;
}

bool IsMadeFor(const MadeFolder& made, const TreePath& target) {
  return made.root == target.root && made.rootIdentity == target.rootIdentity &&
         made.relPath == target.relPath;
}

// The folder made for target into folder, still the made folder's own
// (never to be closed), or -1 when the last one made was for another or none
// was. On failure returns the refusal that the copy must fail with.
Status MadeFolderFor(const TreePath& target, std::string& name, int& folder) {
  const MadeFolder& made = LastMadeFolder();
  folder = -1;
  if (!IsMadeFor(made, target)) {
    ForgetMadeFolder();
    return {};
  }
  if (!made.refusal.empty()) return Status::Failure(made.refusal);
  if (made.folder >= 0) name = made.name;
  folder = made.folder;
  return {};
}

}  // namespace

Status CreateTargetFolders(const TreePath& target) {
  ForgetMadeFolder();
  // A root gone or changed fails the copy itself, which is logged.
  int root = -1;
  if (!PairRootFolder(target, true, root).ok()) return {};
  MadeFolder& made = LastMadeFolder();
  WayFailure failure = WayFailure::Other;
  Status opened = MakeFolderBelow(root, target.relPath, made.name, failure, made.folder);
  if (!opened.ok() && failure == WayFailure::CannotMake) return opened;
  made.root = target.root;
  made.rootIdentity = target.rootIdentity;
  made.relPath = target.relPath;
  // Which of several folders is meant, or a folder that stands but cannot be
  // opened, is no folder that cannot be made: the copy fails on it, and is
  // logged.
  if (!opened.ok()) made.refusal = opened.message();
  return {};
}

CopyOutcome CopyFileFailSafe(const TreePath& source, const TreePath& target, CopyTarget kind,
                             const CopyProgress& progress) {
  std::string name;
  int made = -1;
  if (Status refused = MadeFolderFor(target, name, made); !refused.ok()) return Failure(refused);
  if (Interrupted()) return Interruption();
  // Not blocking, so that a fifo put in the file's place cannot hang the open.
  int from = -1;
  if (Status opened = OpenTreeFile(source, O_RDONLY | O_NONBLOCK, from); !opened.ok()) {
    return Failure(opened);
  }
  struct stat status;
  CopyOutcome outcome;
  int folder = made;
  if (fstat(from, &status) != 0) {
    outcome = Failure(errno);
  } else if (!S_ISREG(status.st_mode)) {
    outcome = Failure(NoRegularFileAt(status.st_mode));
  } else if (Status opened = made >= 0 ? Status() : OpenFileFolder(target, name, folder);
             !opened.ok()) {
    outcome = Failure(opened);
  } else {
    outcome = CopyIntoFolder(from, status, folder, name, kind, progress);
    if (folder != made) close(folder);
  }
  close(from);
  return outcome;
}
