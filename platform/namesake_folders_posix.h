#pragma once

#include <string>
#include <vector>

#include "platform/status.h"

// The folders in parent that a case-insensitive disk takes for name: those
// whose pairing key is name's, in byte order. On failure, when parent cannot
// be listed, returns a Status with the system's text. A batch puts many
// files below the same folder, so the answer is kept while parent provably
// stays as it was listed.
Status FindNamesakeFolders(int parent, const std::string& name, std::vector<std::string>& found);
