/*
 * Gives each failure of a walk or a copy its fixed words, adding the root's path where the message
 * names it; errno is neither read nor set.
 */
#include "platform/tree_failures.h"

Status RootChangedFailure(const std::string& root) {
  return Status::Failure("The folder " + root + " is no longer the one that was scanned");
}

Status ThroughLinkFailure() {
  return Status::Failure("The path leads through a link");
}

// The kind is chosen by the caller, and nothing is looked up on disk here.
Status NoRegularFileFailure(NoRegularFile kind) {
  switch (kind) {
    case NoRegularFile::Folder:
      return Status::Failure("Is a directory");
    case NoRegularFile::Link:
      return Status::Failure("A link stands at the name");
    // Leaves the switch for the general message, which also serves a value outside the
    // enumeration.
    case NoRegularFile::Other:
      break;
  }
  return Status::Failure("No regular file stands at the name");
}

Status CopyInterruptedFailure() {
  return Status::Failure("The copy was interrupted");
}

Status TimeNotSetFailure() {
  return Status::Failure("The last-write time of the copy cannot be set");
}
