#pragma once

#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/status.h"

// Moves the regular file name of the open folder, as checked in status, into
// the freedesktop.org trash of the same mount: the home trash when the user's
// data folder lies on that mount, else the trash at the top of the mount
// ($topdir/.Trash/$uid or $topdir/.Trash-$uid). The move is a rename from the
// folder's descriptor, so it takes the very file checked; every trash folder
// is opened without following a link. path is the folder's place below "/",
// one name after the other, for the record of where the file was. On
// failure, when no trash can be used, returns a Status with the system's text
// or the program's words: the file stays where it was and nothing is deleted
// for good instead.
Status MoveToTrash(int folder, const std::string& name, const struct stat& status,
                   const std::vector<std::string>& path);
