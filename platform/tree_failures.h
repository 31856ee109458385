#pragma once

#include <string>

#include "platform/status.h"

// The failures of copies and of the walks below pair roots that the program
// tells in its own words: the same words on every target.

// The root is there, but no longer the folder the scan found.
Status RootChangedFailure(const std::string& root);
// A link stands on the path below a root, which no walk follows.
Status ThroughLinkFailure();

// What stands at a name that must be a regular file.
enum class NoRegularFile { Folder, Link, Other };
Status NoRegularFileFailure(NoRegularFile kind);

// The user interrupted the copy.
Status CopyInterruptedFailure();
// The copy's last-write time did not take.
Status TimeNotSetFailure();
