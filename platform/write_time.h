#pragma once

#include <time.h>

// The last-write time as the file system keeps it, asked of the disk itself
// where a network disk would answer from what this machine holds: of the
// open file, or of name in folder (never through a link). False with errno set.
bool KeptWriteTime(int file, struct timespec& time);
bool KeptWriteTimeAt(int folder, const char* name, struct timespec& time);
