#pragma once

// The open flag for a folder that is only named in the *at calls and
// examined, never read: on Linux O_PATH, which asks a FUSE or network disk
// nothing; elsewhere a plain open for reading.
extern const int pathOnlyFlag;
