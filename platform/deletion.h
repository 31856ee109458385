#pragma once

#include "platform/status.h"
#include "platform/tree_path.h"

// Deletes one file, to the Recycle Bin when recycle is true, finally otherwise.
// A recycle that cannot be done fails; it never deletes for good instead. Only
// a regular file is deleted, checked at the moment of the call: a folder, a
// link or a reparse point of the name, a folder on the path below the root that
// is a link, or a root that is no longer the folder of its identity fails.
// On any failure returns a Status with the system's text or the program's
// words; cancelled tells whether it failed because the user cancelled a
// dialogue of the system's: trying again would only ask again.
Status DeleteFileEntry(const TreePath& file, bool recycle, bool& cancelled);
