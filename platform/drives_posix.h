#pragma once

#include <string>

#include "platform/status.h"

// The drive map of the POSIX files of this folder, read once from the
// environment.

// The host folder that a drive letter (A to Z) stands for now; empty when
// none is mapped to it.
std::string DriveFolder(char letter);
// The host path of a Windows text; empty when it names nothing.
std::string HostPath(const std::string& text);
// The host path of a text that an operation is to use. A text that names
// nothing fails as a missing file would: returns a Status with the system's
// text of ENOENT, and host empty.
Status HostPathOrFail(const std::string& text, std::string& host);
// The host folder that must exist for the text's path to be made: the
// drive's folder, "/", or empty for a path relative to the working folder.
std::string HostBase(const std::string& text);
// The drive text of an absolute host path inside a mapped drive (the longest
// match, by the path as written, else by its real path); empty when none holds it.
std::string DriveTextOfHostPath(const std::string& hostPath);
// As DriveTextOfHostPath, but a path outside every mapped drive maps the
// mount point that holds it to the first free letter from E on; the host
// path itself when no letter is free.
std::string DriveTextOfArgument(const std::string& hostPath);
