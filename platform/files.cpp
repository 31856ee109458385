/*
 * Identifies root anew before writing one of the program's files; when it is not the folder the
 * caller recorded, nothing is written and the failure names root.
 */
#include "platform/files.h"

Status RootNotAsBegunFailure(const std::string& root) {
  return Status::Failure("The folder " + root + " is no longer the one the run began with");
}

Status WriteOwnTextFile(const std::string& root, const FolderIdentity& rootIdentity,
                        const std::string& path, const std::vector<std::string>& lines,
                        WriteMode mode) {
  if (!IsSameFolder(rootIdentity, IdentifyFolder(root))) return RootNotAsBegunFailure(root);
  return WriteTextFile(path, lines, mode);
}
