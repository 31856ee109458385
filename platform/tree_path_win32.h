#pragma once

#include <windows.h>

#include "platform/tree_path.h"

// The identity of the file or folder open as handle: its volume's serial and
// its 128-bit file id, or, where the system refuses that form, the 32-bit
// serial and the 64-bit file index. A zero identity when neither can be read.
FolderIdentity IdentityOfHandle(HANDLE handle);

// As IdentityOfHandle, for a folder: a zero identity also when the handle
// is no folder's.
FolderIdentity IdentityOfFolder(HANDLE handle);

// Opens the folder for its identity only, following a link at the path as
// the opening of a pair root does; INVALID_HANDLE_VALUE, with the thread's
// last error set, when it cannot be opened.
HANDLE OpenFolderToIdentify(const std::wstring& path);
