#pragma once

#include <windows.h>

#include "platform/tree_path.h"

// The identity of the folder open as handle; a zero identity, with
// SystemErrorText set, when it cannot be read or the handle is no folder's.
FolderIdentity IdentityOfFolder(HANDLE handle);
